// zarvel-render run as a process: output, layout, checks and exit codes, and
// the same pixels as the window's own preview.
#include "Flechas_orden.h"
#include "Form1.h"
#include "Vista_previa.h"
#include "ayuda.h"
#include "salidas/sarif.h"
#include "disposicion.h"
#include "hoja_de_contactos.h"
#include "salida_png.h"
#include "presentacion/composicion.h"
#include "dialogos_grabados.h"
#include "como_usuario.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QListWidget>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QRadioButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>
#include <QScopeGuard>
#include <dirent.h>
#include <filesystem>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace zarvel;

namespace {
// a.skin of these lines beside four small bitmaps: a short band (corta),
// a full one (banda), a tall icon (alto) and a tiny battery (diminuta).
QString Skin_entre_bitmaps_de_prueba(const QTemporaryDir &d, const QByteArray &lineas)
{
    // The sizes sit on either side of the limits the checks report. 200 is 40 columns short of the
    // 240 x 26 taskbar, 240 x 26 fits it exactly, 40 rows are more than the 26 an icon can show,
    // and 5 rows are fewer than the 11 a battery colour column needs. The messages expected in
    // avisos_de_revision_data quote these numbers, so the two change together.
    Crear_bmp(d.filePath("corta.bmp"), 200, 26, Qt::blue);
    Crear_bmp(d.filePath("banda.bmp"), 240, 26, Qt::blue);
    Crear_bmp(d.filePath("alto.bmp"), 20, 40, Qt::red);
    Crear_bmp(d.filePath("diminuta.bmp"), 6, 5, Qt::green);
    const QString s = d.filePath("a.skin");
    Escribir(s, lineas);
    return s;
}

// The one name fills both places of the pattern, since arg replaces every %1: "full" gives
// examples/skins/full/full.skin under the project's source folder. The examples are read where
// they stand, so a test that changes one works on a copy.
QString Ejemplo(const char *nombre)
{
    return Fuente_del_proyecto() + QStringLiteral("/examples/skins/%1/%1.skin").arg(QLatin1String(nombre));
}

// Given to --at so that a drawn clock never depends on when the tests run. It is the same instant
// as the QDateTime(QDate(2004, 3, 7), QTime(9, 5)) that other tests hand to the window or to the
// composer; change one without the others and the pictures differ by their clocks.
const QString a_las = QStringLiteral("2004-03-07T09:05");
}  // namespace

// zarvel-render's stdout, run on a pseudo-terminal (script) or into a
// pipe; a terminal's line ends read back as LF.
QByteArray Salida_en(bool terminal, const QStringList &orden,
                     const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (terminal) {
        // script -c takes the whole command as one string for a shell, so the program and every
        // argument go in single quotes. Spaces and most signs pass unchanged, but an argument that
        // itself holds a single quote would end its quoting early.
        QString linea = QStringLiteral("'%1'").arg(ZARVEL_RENDER);
        for (const QString &a : orden)
            linea += QStringLiteral(" '%1'").arg(a);
        // The typescript file is /dev/null, because what is wanted is script's own stdout. On the
        // pseudo-terminal the program's stderr arrives there too, mixed with its stdout, while the
        // pipe branch returns stdout alone; callers that count lines must allow for that.
        p.start("script", {"-qfec", linea, "/dev/null"});
    } else {
        p.start(ZARVEL_RENDER, orden);
    }
    p.waitForFinished(60000);
    // The terminal driver turns each LF into CR LF. Undoing it lets one expected text serve both
    // ways of running.
    return p.readAllStandardOutput().replace("\r\n", "\n");
}

// Qt Test runs each private slot as a test, in the order they are declared, and a slot named
// X_data fills the table of rows for X. The member dir lives as long as the object, so files
// written there by one test are still there for the next. Tests that list a folder's contents, or
// hand a whole folder to the program, make a QTemporaryDir of their own.
class Tst_render : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
private slots:
    void initTestCase() { Preparar_entorno(); }

    // The test body looks in args just for --clock, --show and --order, and then works a fixed set
    // of controls for each. A row with other values needs the window's side extended as well, or
    // the two pictures will be of different settings.
    void igual_que_la_ventana_data()
    {
        QTest::addColumn<QString>("skin");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("full") << "full" << QStringList{};
        QTest::newRow("solid, reloj estandar") << "solid" << QStringList{"--clock", "standard", "--time", "--date"};
        QTest::newRow("strip, todo") << "strip" << QStringList{"--show", "notifications,custom1,custom2,battery,home"};
        QTest::newRow("full, estados y orden")
            << "full" << QStringList{"--close-state", "2", "--volume-state", "1", "--order", "10,9,8,7,6,5,4,3,2,1"};
    }
    // Renders the skin with the program, brings a real Form1 to the same settings through its
    // widgets, and compares the two pictures pixel by pixel. Both sides must show the same skin,
    // options, order, states and time for the comparison to mean anything.
    void igual_que_la_ventana()
    {
        QFETCH(QString, skin);
        QFETCH(QStringList, args);
        // The tag's first character enters the name as its number, because QString::number takes
        // the char as an int: 'f' is 102, so the row "full" writes full102.png. The last row also
        // begins with 'f' and writes over that file, which does no harm since each row renders
        // before it reads.
        const QString png = dir.filePath(skin + QString::number(QTest::currentDataTag()[0]) + ".png");
        const Ejecucion r = Ejecutar(QStringList{Ejemplo(skin.toLatin1()), "-o", png, "--at", a_las} + args);
        QCOMPARE(r.codigo, 0);
        // QImage's == is false for two images of different formats even when they look alike, so
        // the decoded PNG is first brought to one known format.
        const QImage img = QImage(png).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(img.size(), QSize(240, 320));

        // The same skin and options through the window's own controls.
        Dialogos_grabados d;
        // A folder that stands in for the program's own: the language file and a ZRV.ini naming
        // the skin to open. Form1 is given this path, so the settings of the machine running the
        // tests play no part.
        QTemporaryDir programa;
        QDir().mkpath(programa.filePath("ZRV_Languages"));
        QFile::copy(Fuente_del_proyecto() + "/data/ZRV_Languages/ZRV_Lng_ES.txt",
                    programa.filePath("ZRV_Languages/ZRV_Lng_ES.txt"));
        Escribir(programa.filePath("ZRV.ini"),
                 "LastSkin=" + Ejemplo(skin.toLatin1()).toUtf8() + "\r\nLanguage=ZRV_Lng_ES.txt\r\n");
        // The window gets its time from this function, fixed at the instant a_las gives the
        // program. Both programa and d are declared before f, so they are destroyed after it and
        // the window never outlives what it was given.
        Form1 f(programa.path(), &d, [] { return QDateTime(QDate(2004, 3, 7), QTime(9, 5)); });
        if (args.contains("--clock")) {
            Control<QRadioButton>(f, "opc_relojestandar")->setChecked(true);
            Control<QCheckBox>(f, "opc_mostrarhora")->setChecked(true);
            Control<QCheckBox>(f, "opc_mostrarfecha")->setChecked(true);
        }
        if (args.contains("--show"))
            for (QCheckBox *c : {Control<QCheckBox>(f, "opc_notify"), Control<QCheckBox>(f, "opc_custom1"),
                                 Control<QCheckBox>(f, "opc_custom2"), Control<QCheckBox>(f, "opc_bateria"),
                                 Control<QCheckBox>(f, "opc_home")})
                c->setChecked(true);
        f.show();  // activation loads LastSkin
        // Waits for the title to name the skin, the sign that loading is over. Reordering and
        // clicking before that would act on pieces not yet in place.
        QTRY_COMPARE(f.windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta (%1)").arg(skin));
        if (args.contains("--order")) {
            // Pass i carries the last row up to row i, one click at a time. With three rows 1,2,3
            // the first pass gives 3,1,2 and the second 3,2,1. With ten rows that is 9 + 8 + ... +
            // 1 = 45 clicks, ending at the 10,9,...,1 given to --order. The row is selected anew
            // before each click, so the result does not depend on the selection following the
            // moved item.
            for (int i = 0; i < 9; ++i)
                for (int s = 9; s > i; --s) {  // bubble row s up to i: reverse order
                    Control<QListWidget>(f, "List1")->setCurrentRow(s);
                    Control<Flechas_orden>(f, "UpDown1")->arriba->click();
                }
            // The states are reached by clicking, as a user would: two clicks on the close button
            // for --close-state 2 and one on the volume for --volume-state 1. This also shows that
            // the window steps through its states in the order the options number them.
            Clic_en(f, Id_pieza::pic_close_t);
            Clic_en(f, Id_pieza::pic_close_t);
            Clic_en(f, Id_pieza::pic_volumen_t);
        }
        QVERIFY(d.errores.isEmpty());
        // The 240 x 320 screen starts at pixel (1, 1) of the preview's picture, so the first row
        // and column are left out before comparing.
        const QImage ventana = Vista(f)->imagen().copy(1, 1, 240, 320);
        QCOMPARE(img, ventana);
    }

    // Renders the same skin at scale 1 and 3 and checks that the larger picture is the smaller one
    // with each pixel repeated in a 3 x 3 block, not a smoothed enlargement.
    void escala()
    {
        const QString png1 = dir.filePath("e1.png"), png3 = dir.filePath("e3.png");
        QCOMPARE(Ejecutar({Ejemplo("full"), "-o", png1, "--at", a_las}).codigo, 0);
        QCOMPARE(Ejecutar({Ejemplo("full"), "-o", png3, "--scale", "3", "--at", a_las}).codigo, 0);
        const QImage a(png1), b(png3);
        QCOMPARE(b.size(), QSize(720, 960));
        // For a point q the sample is (3x + 2, 3y + 1), inside q's block but away from its top
        // left corner, so blending or a shifted block would show. The corner (239, 319) is read at
        // (719, 958), still within 720 x 960.
        for (QPoint q : {QPoint(0, 0), QPoint(120, 13), QPoint(239, 319), QPoint(230, 10)})
            QCOMPARE(b.pixel(q.x() * 3 + 2, q.y() * 3 + 1), a.pixel(q));
    }

    void disposicion_escrita_como_qt()
    {
        // The layout written directly is, byte for byte, what Qt's JSON
        // writer makes of the layout object: each example, and names with
        // quotes, escapes, control characters and text beyond ASCII.
        QTemporaryDir d;
        // The literal is cut after \x01 because a hex escape takes every hex digit that follows:
        // joined to the e it would be the single character 0x1E. The last character lies beyond
        // the basic plane and is a surrogate pair in a QString, so the direct writer has to carry
        // both halves through to UTF-8.
        const QString raro = d.filePath(QString::fromUtf8("a\"b\\c\td\x01" "e\x7f\u00e9\U0001F600"));
        Crear_bmp(raro + "/logo.bmp", 30, 20, Qt::red);
        // The font's name holds a backslash and a quote as well, so that escaping is exercised in
        // a value read from the skin and not just in the paths.
        Escribir(raro + QString::fromUtf8("/t\u00edtulo \"x\".skin"), "LOGO=logo.bmp\r\nTITLEFONT=T\\a\"h,9,FFFFFF,T\r\n");
        QStringList skins{raro + QString::fromUtf8("/t\u00edtulo \"x\".skin")};
        for (const char *e : {"full", "solid", "strip"})
            skins << Ejemplo(e);
        for (const QString &skin : std::as_const(skins)) {
            const Carga c = Cargar_y_componer(skin, Opciones_de_diseno(), Escena_inicial(), {},
                                              QDateTime(QDate(2004, 3, 7), QTime(9, 5)));
            QVERIFY(c.abierto);
            // toJson ends its text with a line feed that the direct writer leaves off, so one byte
            // is cut before comparing.
            const QByteArray qt = QJsonDocument(Disposicion(c)).toJson(QJsonDocument::Indented).chopped(1);
            QCOMPARE(Disposicion_indentada(c, 0), qt);
            // The second argument is how far the text is pushed right when it is placed inside a
            // larger document. Every line but the first moves, since the first continues a line
            // already begun: a field at 4 spaces comes out at 12 when the argument is 8.
            QCOMPARE(Disposicion_indentada(c, 8), QByteArray(qt).replace('\n', "\n        "));
            // Read back, every field gives the same layout again: a field
            // the writers have and the reader lacks shows here.
            const std::optional<Carga> leida = Carga_de_disposicion(Disposicion(c));
            QVERIFY(leida);
            QCOMPARE(Disposicion(*leida), Disposicion(c));
        }
    }

    // Runs the program with no output option, which prints the layout as JSON, and checks its
    // shape: how many pieces, slots, options and colours there are, and a few values of each sort.
    // Adding a piece, an element or an option to the program changes these counts.
    void disposicion()
    {
        const Ejecucion r = Ejecutar({Ejemplo("full"), "--at", a_las});
        QCOMPARE(r.codigo, 0);
        QJsonParseError err;
        const QJsonObject j = QJsonDocument::fromJson(r.salida, &err).object();
        QCOMPARE(err.error, QJsonParseError::NoError);
        QCOMPARE(j["caption"].toString(), QStringLiteral("Zarvel Preview - v0.3beta (full)"));
        QVERIFY(j["sin_skin"].isBool() && !j["sin_skin"].toBool());
        QVERIFY(j["borde_derecho"].isDouble());
        const QJsonArray piezas = j["pieces"].toArray();
        // The order of the pieces is part of what is checked: pantallappc comes first and
        // pic_close_t last, and the lines below reach them by their positions 0 and 18.
        QCOMPARE(piezas.size(), 19);
        QCOMPARE(piezas[0].toObject()["name"].toString(), QStringLiteral("pantallappc"));
        QCOMPARE(piezas[18].toObject()["name"].toString(), QStringLiteral("pic_close_t"));
        for (const QJsonValue &v : piezas) {
            const QJsonObject p = v.toObject();
            for (const char *k : {"left", "top", "width", "height"})
                QVERIFY(p[QLatin1String(k)].isDouble());
            QVERIFY(p["visible"].isBool());
            // Comparing the two answers tests both directions: each lbl_ piece has a caption, and
            // no other piece has one.
            QCOMPARE(p.contains("caption"), p["name"].toString().startsWith(QLatin1String("lbl_")));
        }
        const QJsonObject cerrar = piezas[18].toObject();
        // The right edge is checked rather than left and width apart, so the test holds whatever
        // width the close button's bitmap has.
        QCOMPARE(cerrar["left"].toDouble() + cerrar["width"].toDouble(), 257.0);
        QCOMPARE(j["slots"].toObject().size(), 17);
        QCOMPARE(j["slots"].toObject()["TASKBAR"].toString(), QStringLiteral("~~~~#GRADIENT#~~~~"));
        QVERIFY(j["slots"].toObject()["LOGO"].toString().endsWith(QLatin1String("/icons/start.bmp")));
        QCOMPARE(j["options"].toObject().size(), 15);
        QVERIFY(j["options"].toObject()["opc_relojpequeno"].toObject()["value"].toBool());
        QCOMPARE(j["order"].toArray().size(), 10);
        QCOMPARE(j["states"].toObject()["estado_cerrar"].toInt(), 0);
        const QJsonObject titulo = j["fonts"].toObject()["fuente_titulo"].toObject();
        QCOMPARE(titulo["nombre"].toString(), QStringLiteral("Tahoma"));
        // 4043309055 is 0xF0FFFFFF, the skin's FFFFFF with F0 in front. It is larger than the
        // greatest int, 2147483647, so it is read as a double; toInt would give its default of 0.
        QCOMPARE(titulo["color"].toDouble(), 4043309055.0);
        QVERIFY(titulo["negrita"].toBool() && titulo["sombra"].toBool());
        QCOMPARE(j["colores_bateria"].toArray().size(), 11);
        QCOMPARE(j["colores_memoria"].toArray().size(), 11);
    }

    // Pins the whole text of a check: the form of each line, the order of the lines, the column
    // pointed at and the exit status. A line about a key points at column 1, and one about an
    // image at its value, which is column 6 after "LOGO=" and 7 after "CLOSE=".
    void revision()
    {
        // gcc's form, which editors jump from: SKIN:LINE:COL: severity:
        // message [code], SKIN as given.
        const QString s = dir.filePath("r.skin");
        Escribir(s, "# ok\r\nSHADOWS=YES\r\nLOGO=missing.bmp\r\nBGMODE=SOLID\r\nCLOSE=gone.bmp\r\nLOGO=x\r\n");
        const Ejecucion r = Ejecutar({s, "--check"});
        QCOMPARE(r.codigo, 3);
        const QStringList lineas = QString::fromUtf8(r.salida).trimmed().split(QLatin1Char('\n'));
        QCOMPARE(lineas,
                 (QStringList{
                     s + ":2:1: error: unknown key: SHADOWS=YES [unknown-key]",
                     s + ":3:6: error: image LOGO: " + dir.filePath("missing.bmp") + ": file not found [bitmap-not-found]",
                     s + ":5:7: error: image CLOSE: " + dir.filePath("gone.bmp") + ": file not found [bitmap-not-found]",
                     s + ":6:6: error: image LOGO: " + dir.filePath("x") + ": file not found [bitmap-not-found]",
                     s
                         + ":6:1: warning: LOGO is given again (first at line 3): none of its bitmaps loaded; give "
                           "each key once [key-repeated]",
                 }));
        QCOMPARE(Ejecutar({Ejemplo("full"), "--check"}).codigo, 0);
        const QString png = dir.filePath("c.png");
        // A check that finds problems still writes the picture asked for: exit 3 tells of the
        // skin, not of the output.
        QCOMPARE(Ejecutar({s, "--check", "-o", png}).codigo, 3);
        QVERIFY(QFileInfo::exists(png));
        // Relative as given: the lines name it so.
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(ZARVEL_RENDER), {"--check", "r.skin"});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY(p.readAllStandardOutput().startsWith("r.skin:2:1: error: unknown key: "));
    }

    void codigos_de_problema_data()
    {
        // Skin lines and the code of each problem a check reports for them,
        // as "LINE code", in the order a check lists them.
        QTest::addColumn<QByteArray>("lineas");
        QTest::addColumn<QStringList>("codigos");
        // LOGOO is near enough to a known key to bring its note, which takes the same line and
        // comes straight after the error. "LOGO = x" is told as a key with spaces, since the space
        // before the equals sign belongs to the key.
        QTest::newRow("lineas saltadas") << QByteArray("BGMODE=SOLID\nLOGOO=x\nno equals\nLOGO = x")
                                         << QStringList{"2 unknown-key", "2 did-you-mean", "3 no-equals",
                                                        "4 key-with-spaces"};
        // "sub" is the folder the test makes beside the skin. It exists but is no bitmap, which is
        // how the unreadable case is told apart from the two files that are not there.
        QTest::newRow("bitmaps") << QByteArray("BGMODE=SOLID\nMENU=falta.bmp\nLOGO=sub\nHOME=C:\\x.bmp")
                                 << QStringList{"2 bitmap-not-found", "3 bitmap-unreadable", "4 bitmap-not-found",
                                                "4 windows-path"};
        QTest::newRow("colores y modo") << QByteArray(
            "BGMODE=PLAID\nSOLIDCOLOR=#FFF\nBGMODE=FILE\nCUSTOMBATTERYCOLOR=si")
                                        << QStringList{"2 colour-not-rrggbb", "3 key-repeated",
                                                       "3 taskbar-bitmap-missing", "4 yes-no-expected"};
        QTest::newRow("fuentes") << QByteArray("BGMODE=SOLID\nTITLEFONT=Tahoma,eight,FFFFFF,YES\nCLOCKFONT=,99999999\n"
                                               "SMALLCLOCKFONT=No Such Font Here,7")
                                 << QStringList{"2 font-size-not-number", "2 font-flag-not-tf",
                                                "3 font-size-out-of-range", "3 font-not-named", "4 font-not-installed"};
        QTest::newRow("tamanos") << QByteArray("BGMODE=FILE\nTASKBAR=corta.bmp\nMENUBAR=corta.bmp\nLOGO=alto.bmp")
                                 << QStringList{"2 taskbar-too-small", "4 icon-too-tall"};  // MENUBAR is stretched
        QTest::newRow("bateria") << QByteArray("BGMODE=SOLID\nBATTERY/MEMORY=diminuta.bmp\nCUSTOMBATTERYCOLOR=YES")
                                 << QStringList{"2 battery-too-small"};
        QTest::newRow("utf-16") << QByteArray("\xFF\xFEL\0O\0") << QStringList{"1 utf16-file"};
    }
    // Loads the skin inside this process and reads the diagnosis itself, so a failure here points
    // at the loader and not at the text or JSON written from it.
    void codigos_de_problema()
    {
        QFETCH(QByteArray, lineas);
        QFETCH(QStringList, codigos);
        QTemporaryDir d;
        // Needed by the "bitmaps" row, whose LOGO=sub must find something that exists and is not a
        // file.
        QVERIFY(QDir(d.path()).mkdir("sub"));
        const QString s = Skin_entre_bitmaps_de_prueba(d, lineas);
        const Carga c = Cargar_presentacion(s, Modelo_skin(), Opciones_de_diseno(), Escena());
        QVERIFY(c.abierto);
        QStringList vistos;
        for (const Problema &p : Problemas_de(c.diagnostico))
            vistos << QString::number(p.linea) + ' ' + Nombre_de_codigo(p.codigo);
        // Joined into one string each, so that a failure prints both whole lists and not just the
        // first place where they part.
        QCOMPARE(vistos.join(QStringLiteral(", ")), codigos.join(QStringLiteral(", ")));
    }
    // Walks the enumeration by number and collects the names in a set. The pattern takes a name
    // such as key-with-spaces or utf16-file and refuses capitals, underscores, a doubled hyphen
    // and one at either end.
    void cada_codigo_una_vez()
    {
        // Scripts and silencing know a problem by its code: each is its own,
        // in lower-case kebab form.
        QSet<QString> vistos;
        static const QRegularExpression forma(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
        // The loop stops at unused_bitmap, so a code placed after it in the enumeration would not
        // be looked at here.
        for (int i = 0; i <= int(Codigo::unused_bitmap); ++i) {
            const QString n = Nombre_de_codigo(static_cast<Codigo>(i));
            QVERIFY2(forma.match(n).hasMatch(), qPrintable(n));
            QVERIFY2(!vistos.contains(n), qPrintable(n));
            vistos.insert(n);
        }
    }

    void nombre_que_no_es_utf8()
    {
        // A skin whose name is not UTF-8 is named by its own bytes: in the
        // text lines (so an editor opens it), percent-encoded in SARIF's uri
        // and in a gallery's link; JSON holds the text it reads as.
        QTemporaryDir d;
        // The byte E9 followed by FF is not valid UTF-8, while in Windows-1252 the two are é and
        // ÿ. Both readings matter below: the raw bytes for the text lines and links, and the
        // decoded text for JSON.
        const QByteArray carpeta = QFile::encodeName(d.path()), nombre = "bad\xe9\xff.skin";
        const QByteArray skin = carpeta + "/" + nombre;
        // The file is made with open, because QFile takes a QString and no QString is sure to
        // encode back to these bytes.
        const int fd = ::open(skin.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The guard is declared after d, so it runs first when the test ends, however it ends. The
        // file is then gone by the time QTemporaryDir removes the folder.
        const auto quitar = qScopeGuard([&] { ::unlink(skin.constData()); });  // Qt cannot name it to remove it
        QVERIFY(fd >= 0 && ::write(fd, "SHADOWS=1\n", 10) == 10);
        ::close(fd);
        const QString salida = d.filePath("salida.txt");
        // Ejecutar_crudo hands the arguments over as bytes. Through the QStringList that Ejecutar
        // takes, the name would not reach the program as it is on disk.
        QCOMPARE(Ejecutar_crudo({"--check", skin}, salida), 3);
        QCOMPARE(Leer(salida), skin + ":1:1: error: unknown key: SHADOWS=1 [unknown-key]\n");
        QCOMPARE(Ejecutar_crudo({"--check", "--format", "sarif", skin}, salida), 3);
        const QJsonObject run = QJsonDocument::fromJson(Leer(salida)).object()["runs"].toArray()[0].toObject();
        const QString uri = run["results"].toArray()[0].toObject()["locations"].toArray()[0].toObject()
                                ["physicalLocation"].toObject()["artifactLocation"].toObject()["uri"].toString();
        // Each byte is percent-encoded as it stands. Encoding the decoded text would give
        // %C3%A9%C3%BF, which names another file.
        QVERIFY2(uri.endsWith("/bad%E9%FF.skin"), qPrintable(uri));
        QCOMPARE(Ejecutar_crudo({"--check", "--json", skin}, salida), 3);
        // JSON is text in UTF-8 and cannot hold the raw bytes, so the name appears as it reads in
        // Windows-1252.
        QCOMPARE(QJsonDocument::fromJson(Leer(salida)).object()["skin"].toString(),
                 QString::fromUtf8(carpeta) + QString::fromUtf8("/bad\u00e9\u00ff.skin"));
        // The gallery is written inside the folder it is made from, and still lists one skin. The
        // link joins the given base with the same percent-encoded name that SARIF uses.
        QCOMPARE(Ejecutar_crudo({"--gallery", carpeta + "/g", "--link-base", "https://example.org/s", carpeta + "/"},
                                salida),
                 0);
        const QJsonArray fichas = QJsonDocument::fromJson(Leer(d.filePath("g/gallery.json"))).object()["skins"].toArray();
        QCOMPARE(fichas.size(), 1);
        QVERIFY2(fichas[0].toObject()["link"].toString().endsWith("/bad%E9%FF.skin"),
                 qPrintable(fichas[0].toObject()["link"].toString()));
    }

    void problemas_sin_listar_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::newRow("text") << "text";
        QTest::newRow("json") << "json";
        QTest::newRow("sarif") << "sarif";
    }
    // Each format has its own way to tell what was left out: a closing note in text, the field
    // not_shown in JSON and the property problemsNotShown in SARIF. The summary on stderr is the
    // same for the three.
    void problemas_sin_listar()
    {
        // Past the 1 000 a check lists, every problem is still counted and
        // the rest are told in every format; a warning past the list fails
        // --strict; and 300 000 problems cost what 1 000 do.
        QFETCH(QString, formato);
        QTemporaryDir d;
        QByteArray muchas;
        // The keys FOO0 to FOO1499 resemble no known key, so each line gives one error and no
        // note: 1500 problems, of which 1000 are listed and 500 are left over.
        for (int i = 0; i < 1500; ++i)
            muchas += "FOO" + QByteArray::number(i) + "=1\n";
        Escribir(d.filePath("m.skin"), muchas);
        const Ejecucion r = Ejecutar({"--check", "--format", formato, d.filePath("m.skin")});
        QCOMPARE(r.codigo, 3);
        QCOMPARE(r.errores, "zarvel-render: 1500 problems (1500 errors, 0 warnings, 0 notes) in 1 of 1 skin\n");
        if (formato == "text") {
            const QList<QByteArray> lineas = r.salida.split('\n');
            // 1000 problems, the note for the rest, and the empty piece that split gives after the
            // last line feed make 1002. The note is therefore at index 1000.
            QCOMPARE(lineas.size(), 1002);
            QCOMPARE(lineas[1000], QFile::encodeName(d.filePath("m.skin"))
                                       + ":1:1: note: 500 more problems not shown [problems-not-shown]");
        } else if (formato == "json") {
            const QJsonObject j = QJsonDocument::fromJson(r.salida).object();
            QCOMPARE(j["problems"].toArray().size(), 1000);
            QCOMPARE(j["not_shown"].toInt(), 500);
        } else {
            const QJsonObject run = QJsonDocument::fromJson(r.salida).object()["runs"].toArray()[0].toObject();
            QCOMPARE(run["results"].toArray().size(), 1000);
            const QJsonObject no = run["properties"].toObject()["problemsNotShown"].toArray()[0].toObject();
            QCOMPARE(no["count"].toInt(), 500);
            QCOMPARE(no["uri"].toString(), Uri_de_skin(d.filePath("m.skin")));
        }
        // 1 000 silenced problems listed, then a warning no one lists: it counts.
        QByteArray calladas;
        // Each directive silences the line after it, so the file gives 1000 silenced errors and
        // then one live warning as problem 1001. Silenced problems take places in the list too,
        // which is what pushes that warning out of it.
        for (int i = 0; i < 1000; ++i)
            calladas += "# zarvel-check: disable=unknown-key\nFOO" + QByteArray::number(i) + "=1\n";
        Escribir(d.filePath("c.skin"), calladas + "BGMODE=PLAID\n");
        // Exit 0 shows that the silenced errors do not count and that a warning alone passes. The
        // run with --strict below shows that the warning was still seen, although it falls outside
        // the list.
        QCOMPARE(Ejecutar({"--check", "--format", formato, d.filePath("c.skin")}).codigo, 0);
        const Ejecucion estricta = Ejecutar({"--check", "--strict", "--format", formato, d.filePath("c.skin")});
        QCOMPARE(estricta.codigo, 3);
        QCOMPARE(estricta.errores, "zarvel-render: 1 problem (0 errors, 1 warning, 0 notes) in 1 of 1 skin\n");
        // The memory measure below does not concern the format, so one row is enough for it.
        if (formato != "text")
            return;
        long pico[2] = {};
        for (const int n : {1000, 300000}) {
            // SHADOWS is near no known key, so no note doubles the count: n lines are exactly n
            // errors.
            QByteArray repetidas;  // one problem a line: no known key is near
            for (int i = 0; i < n; ++i)
                repetidas += "SHADOWS=x\n";
            Escribir(d.filePath("r.skin"), repetidas);
            // Under AddressSanitizer what is freed is held back a while; the
            // measure is of what the check keeps, so it is let go at once.
            QCOMPARE(Ejecutar_crudo({"--check", QFile::encodeName(d.filePath("r.skin"))}, d.filePath("salida.txt"),
                                    &pico[n > 1000],
                                    [] {
                                        // The setting is added after whatever ASAN_OPTIONS already
                                        // holds, so the options the tests were started with stay
                                        // in force.
                                        const QByteArray asan = qgetenv("ASAN_OPTIONS") + ":quarantine_size_mb=0";
                                        setenv("ASAN_OPTIONS", asan.constData(), 1);
                                    }),
                     3);
        }
        // The figures are in KiB, so the margin is 20 MiB for 299 000 more problems, about 70
        // bytes each. The file's own text takes 10 of those bytes a line, and keeping a full
        // record with its message for every problem would go past the rest.
        QVERIFY2(pico[1] - pico[0] < 20 * 1024, qPrintable(QStringLiteral("%1 KiB against %2 KiB").arg(pico[1]).arg(pico[0])));
    }

    void silenciar_data()
    {
        // A skin, the options after --check, and what the check then prints
        // ("LINE:COL code"), how many problems --json marks silenced, and the exit.
        QTest::addColumn<QByteArray>("lineas");
        QTest::addColumn<QStringList>("opciones");
        QTest::addColumn<QStringList>("impresos");
        QTest::addColumn<int>("silenciados");
        QTest::addColumn<int>("salida");
        const QByteArray apaga = "# zarvel-check: disable=unknown-key\n";
        QTest::newRow("la linea siguiente") << apaga + "FOO=1\nFOO=2" << QStringList{} << QStringList{"3:1 unknown-key"}
                                            << 1 << 3;
        QTest::newRow("todo el fichero") << QByteArray("FOO=1\n# zarvel-check: disable-file=unknown-key\nFOO=2")
                                         << QStringList{} << QStringList{} << 2 << 0;
        QTest::newRow("varios codigos") << QByteArray("# zarvel-check: disable=unknown-key, did-you-mean\nLOGOO=1\n"
                                                      "LOGOO=2")
                                        << QStringList{} << QStringList{"3:1 unknown-key", "3:1 did-you-mean"} << 2
                                        << 3;
        // Its hint goes with it: a note on a problem no one is shown would stand alone.
        QTest::newRow("con su nota") << apaga + "LOGOO=1" << QStringList{} << QStringList{} << 2 << 0;
        // Three are silenced although one code is named: the error on LOGOO, the note that hangs
        // from it, and the error on FOO. Nothing is left, so the check passes.
        QTest::newRow("con su nota, por --disable") << QByteArray("LOGOO=1\nFOO=2") << QStringList{"--disable", "unknown-key"}
                                                    << QStringList{} << 3 << 0;
        // The rule does not work the other way round: silencing the note leaves its error
        // standing, and the exit is still 3.
        QTest::newRow("solo lo que nombra") << QByteArray("# zarvel-check: disable=did-you-mean\nLOGOO=1")
                                            << QStringList{} << QStringList{"2:1 unknown-key"} << 1 << 3;
        QTest::newRow("dos directivas seguidas")
            << QByteArray("# zarvel-check: disable=unknown-key\n# zarvel-check: disable=did-you-mean\nLOGOO=1")
            << QStringList{} << QStringList{} << 2 << 0;
        QTest::newRow("codigo desconocido") << QByteArray("# zarvel-check: disable=unknown-kee\nFOO=1")
                                            << QStringList{} << QStringList{"1:25 unknown-code", "2:1 unknown-key"}
                                            << 0 << 3;
        QTest::newRow("tras una linea en blanco")
            << apaga + "\n   \nFOO=1" << QStringList{} << QStringList{} << 1 << 0;
        QTest::newRow("tras un comentario") << apaga + "  # why\nFOO=1" << QStringList{} << QStringList{} << 1 << 0;
        // A tab is no space: the line is no comment, so no directive, and it
        // is itself the next line.
        QTest::newRow("tabulador antes de #") << "\t" + apaga + "FOO=1" << QStringList{}
                                              << QStringList{"1:1 key-with-spaces", "2:1 unknown-key"} << 0 << 3;
        // Column 17 is where the directive's own word starts, after the 16 characters of "#
        // zarvel-check: ". A word that is not known is told and has no effect.
        QTest::newRow("directiva desconocida")
            << QByteArray("# zarvel-check: disable-next-line=unknown-key\nFOO=1") << QStringList{}
            << QStringList{"1:17 unknown-directive", "2:1 unknown-key"} << 0 << 3;
        QTest::newRow("--disable") << QByteArray("FOO=1\nBGMODE=PLAID") << QStringList{"--disable", "unknown-key"}
                                   << QStringList{"2:8 bgmode-unknown"} << 1 << 0;
        // The options act in the order given: both codes are switched off and then one is switched
        // on again. FOO is reported, and just the BGMODE warning stays silenced.
        QTest::newRow("--enable deshace un --disable anterior")
            << QByteArray("FOO=1\nBGMODE=PLAID")
            << QStringList{"--disable=unknown-key,bgmode-unknown", "--enable", "unknown-key"}
            << QStringList{"1:1 unknown-key"} << 1 << 3;
        // The same two options the other way round: the later --disable wins, which shows that the
        // order decides and not the kind of option.
        QTest::newRow("--enable antes de --disable")
            << QByteArray("FOO=1\nBGMODE=PLAID") << QStringList{"--enable=unknown-key", "--disable=unknown-key"}
            << QStringList{"2:8 bgmode-unknown"} << 1 << 0;
        QTest::newRow("--disable del aviso de una directiva")
            << QByteArray("# zarvel-check: disable=nope\nFOO=1") << QStringList{"--disable", "unknown-code"}
            << QStringList{"2:1 unknown-key"} << 1 << 3;
        QTest::newRow("--strict no ve lo silenciado")
            << QByteArray("# zarvel-check: disable=bgmode-unknown\nBGMODE=PLAID") << QStringList{"--strict"}
            << QStringList{} << 1 << 0;
    }
    // Runs each case twice. The text form must print exactly the problems that are not silenced,
    // and the JSON form must hold those and the silenced ones, with the same exit status.
    void silenciar()
    {
        QFETCH(QByteArray, lineas);
        QFETCH(QStringList, opciones);
        QFETCH(QStringList, impresos);
        QFETCH(int, silenciados);
        QFETCH(int, salida);
        QTemporaryDir d;
        const QString s = d.filePath("s.skin");
        Escribir(s, lineas);
        const Ejecucion r = Ejecutar(QStringList{s, "--check"} + opciones);
        QCOMPARE(r.codigo, salida);
        QStringList vistos;
        // Takes "LINE:COL" and the code out of each line. A line of any other form fails the test
        // at once, so nothing unexpected on stdout goes unseen.
        static const QRegularExpression forma(QStringLiteral("^.+:([0-9]+:[0-9]+): [a-z]+: .* \\[([a-z0-9-]+)\\]$"));
        for (const QString &l : QString::fromUtf8(r.salida).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m = forma.match(l);
            QVERIFY2(m.hasMatch(), qPrintable(l));
            vistos << m.captured(1) + ' ' + m.captured(2);
        }
        QCOMPARE(vistos, impresos);
        // Nothing left to say: no summary either.
        QCOMPARE(r.errores.isEmpty(), impresos.isEmpty());
        // --json keeps every problem, the silenced ones marked.
        const Ejecucion j = Ejecutar(QStringList{s, "--check", "--json"} + opciones);
        QCOMPARE(j.codigo, salida);
        const QJsonArray todos = QJsonDocument::fromJson(j.salida).object()["problems"].toArray();
        int marcados = 0;
        for (const QJsonValue &p : todos)
            marcados += p.toObject()["silenced"].toBool();
        QCOMPARE(marcados, silenciados);
        // Printed and silenced together make up the whole list, so silencing marks a problem and
        // never drops it.
        QCOMPARE(todos.size(), impresos.size() + silenciados);
    }

    void cada_linea_tiene_lugar_data()
    {
        QTest::addColumn<QStringList>("opciones");
        QTest::newRow("todo") << QStringList{};
        QTest::newRow("--quiet") << QStringList{"--quiet"};
    }
    void cada_linea_tiene_lugar()
    {
        // The problem matcher most CI systems ship reads every line of
        // stdout: a file or a package as a whole, a skin that cannot be
        // opened and the listing's last note all have a line and a column.
        QFETCH(QStringList, opciones);
        // Both rows check the same files, so these are made once and kept for the second. The flag
        // is set after everything has been written: if python3 is missing the test skips with it
        // still false, and the next row tries again.
        static QTemporaryDir d;
        static bool hecha = false;
        if (!hecha) {
            // The length is given because the bytes hold NULs, where a plain C string would end.
            // The file is FF FE, then L and O with a zero byte after each.
            Escribir(d.filePath("u.skin"), QByteArray("\xFF\xFEL\0O\0", 6));
            Crear_bmp(d.filePath("dejada/Icons/home.bmp"), 10, 10, Qt::red);
            Escribir(d.filePath("dejada/dejada.skin"),
                     "LOGOO=x\r\nBGMODE=Gradiant\r\nCLOCKFONT=Arial,9,#FFE0A0\r\nHOME=icon\\home.bmp\r\n");
            // 1100 lines give 1100 errors and as many notes. With --quiet the notes go, and the
            // errors alone still pass the 1000 that are listed, so the closing note appears in
            // both rows.
            QByteArray muchas;
            for (int i = 0; i < 1100; ++i)
                muchas += "LOGOO=x\r\n";
            Escribir(d.filePath("muchas.skin"), muchas);
            // Builds the packages that a folder cannot imitate: two entries differing only in
            // case, a bitmap no key names, an entry whose path climbs out of the package, and a
            // package cut in half. zipfile writes its directory at the end of the file, so the
            // half that is kept has none and cannot be opened.
            const QByteArray programa =
                "import sys, zipfile\n"
                "def z(n, e):\n"
                "    with zipfile.ZipFile(n, 'w') as f:\n"
                "        for a, b in e: f.writestr(a, b)\n"
                "z('gemelas.zip', [('s/s.skin', 'LOGO=a.bmp\\r\\n'), ('s/a.bmp', 'x'), ('s/A.bmp', 'y')])\n"
                "z('sobra.zip', [('p/p.skin', 'BGMODE=SOLID\\r\\n'), ('p/sobra.bmp', 'BM')])\n"
                "z('mala.zip', [('m/m.skin', 'BGMODE=SOLID\\r\\n'), ('../evil.bmp', 'BM')])\n"
                "z('entera.zip', [('c/c.skin', 'BGMODE=SOLID\\r\\n' * 400)])\n"
                "b = open('entera.zip', 'rb').read()\n"
                "open('cortada.zip', 'wb').write(b[:len(b) // 2])\n";
            if (Herramienta(d.path(), "python3", {"-c", QString::fromUtf8(programa)}) != 0)
                QSKIP("python3 is not installed");
            hecha = true;
        }
        const QStringList skins{d.filePath("u.skin"),       d.filePath("dejada/dejada.skin"), d.filePath("muchas.skin"),
                                d.filePath("gemelas.zip"), d.filePath("sobra.zip"),          d.filePath("mala.zip"),
                                d.filePath("cortada.zip"), d.filePath("no-esta.skin")};
        const Ejecucion r = Ejecutar(QStringList{"--check"} + opciones + skins);
        QCOMPARE(r.codigo, 1);  // some skin cannot be opened
        static const QRegularExpression emparejador(
            QStringLiteral("^(.*):(\\d+):(\\d+): (error|warning|note): (.*) \\[(.*)\\]$"));
        QStringList lineas = QString::fromUtf8(r.salida).split(QLatin1Char('\n'));
        // The output ends with a line feed, so the last piece is empty. Taking it off here also
        // proves that the final line is complete.
        QCOMPARE(lineas.takeLast(), QString());
        QStringList codigos, sin_leer;
        for (const QString &l : std::as_const(lineas)) {
            const QRegularExpressionMatch m = emparejador.match(l);
            if (!m.hasMatch() || m.captured(2).toInt() < 1 || m.captured(3).toInt() < 1)
                sin_leer << l;
            else if (!codigos.contains(m.captured(6)))
                codigos << m.captured(6);
            // --quiet leaves the errors and one exception: the note that some problems are not
            // shown, without which a cut list would look complete.
            if (!opciones.isEmpty())
                QVERIFY2(m.captured(4) == QLatin1String("error") || m.captured(6) == QLatin1String("problems-not-shown"),
                         qPrintable(l));
        }
        QVERIFY2(sin_leer.isEmpty(), qPrintable(sin_leer.join('\n')));
        codigos.sort();
        // These codes are expected with and without --quiet, as is entry-refused added below. The
        // ones added when there are no options are warnings and notes, which --quiet leaves out.
        // Both lists are sorted, since this test is about which codes appear and not where.
        QStringList esperados{"utf16-file", "unknown-key", "bitmap-not-found", "bitmap-unreadable", "cannot-open",
                              "problems-not-shown"};
        if (opciones.isEmpty())
            esperados << "did-you-mean" << "bgmode-unknown" << "colour-not-rrggbb" << "names-differ-in-case"
                      << "unused-bitmap";
        esperados << "entry-refused";
        esperados.sort();
        QCOMPARE(codigos.join(' '), esperados.join(' '));
        QVERIFY(lineas.contains(d.filePath("no-esta.skin") + ":1:1: error: cannot open: No such file or directory "
                                                          "[cannot-open]"));
        QVERIFY2(lineas.contains(d.filePath("dejada/dejada.skin") + ":4:6: note: did you mean 'Icons\\home.bmp'? A "
                                                                  "file of that name is there [did-you-mean]")
                     || !opciones.isEmpty(),
                 qPrintable(lineas.filter("dejada").join('\n')));
        // The same places in JSON.
        const Ejecucion j = Ejecutar(QStringList{"--check", "--json"} + opciones + skins);
        int problemas = 0;
        // With several skins --json prints one object a line. The empty piece after the last line
        // feed parses as an empty document and adds no problems.
        for (const QByteArray &linea : j.salida.split('\n'))
            for (const QJsonValue &v : QJsonDocument::fromJson(linea).object()["problems"].toArray()) {
                QVERIFY(v["line"].toInt() >= 1 && v["column"].toInt() >= 1);
                ++problemas;
            }
        // In JSON the closing note of muchas.skin is the field not_shown and not a member of
        // problems, which accounts for the difference of one.
        QCOMPARE(problemas, lineas.size() - 1);  // every line but the listing's last note
    }

    void avisos_con_limite_data()
    {
        // Two skins of one warning each, and the options: the exit status
        // and how many lines stdout has.
        QTest::addColumn<QStringList>("opciones");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<int>("lineas");
        QTest::newRow("nada") << QStringList{} << 0 << 2;
        QTest::newRow("--strict") << QStringList{"--strict"} << 3 << 2;
        QTest::newRow("--max-warnings 2") << QStringList{"--max-warnings", "2"} << 0 << 2;
        // The limit is on the whole run and not on each skin: neither has more than one warning,
        // but the two together pass the 1 allowed.
        QTest::newRow("--max-warnings 1: cuenta las dos") << QStringList{"--max-warnings=1"} << 3 << 2;
        QTest::newRow("--max-warnings 0") << QStringList{"--max-warnings", "0"} << 3 << 2;
        QTest::newRow("--quiet") << QStringList{"--quiet"} << 0 << 0;
        QTest::newRow("--quiet --strict") << QStringList{"--quiet", "--strict"} << 3 << 0;
        // The two options would each set a limit, so giving both is a usage error: exit 2, and
        // nothing checked or printed on stdout.
        QTest::newRow("con --strict") << QStringList{"--strict", "--max-warnings", "1"} << 2 << 0;
        QTest::newRow("no es un numero") << QStringList{"--max-warnings", "x"} << 2 << 0;
        QTest::newRow("negativo") << QStringList{"--max-warnings", "-1"} << 2 << 0;
    }
    // Runs the check over two skins with one warning each. With --quiet stdout is empty, yet the
    // exit status and the summary still go by both warnings.
    void avisos_con_limite()
    {
        QFETCH(QStringList, opciones);
        QFETCH(int, codigo);
        QFETCH(int, lineas);
        QTemporaryDir d;
        Escribir(d.filePath("a.skin"), "BGMODE=PLAID\r\n");
        Escribir(d.filePath("b.skin"), "BGMODE=SOLID\r\nSOLIDCOLOR=12\r\n");
        const Ejecucion r = Ejecutar(QStringList{"--check"} + opciones + QStringList{d.filePath("a.skin"), d.filePath("b.skin")});
        QCOMPARE(r.codigo, codigo);
        QCOMPARE(int(r.salida.count('\n')), lineas);
        // The summary counts what --quiet leaves out.
        if (codigo != 2)
            QVERIFY2(r.errores.contains("2 problems (0 errors, 2 warnings, 0 notes) in 2 of 2 skins"), r.errores.constData());
    }

    void mapa_en_otra_carpeta_data()
    {
        // The bitmaps under the skin's folder, the value of HOME, and the
        // note that must follow its error (empty: none).
        QTest::addColumn<QStringList>("mapas");
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<QString>("nota");
        QTest::newRow("en otra carpeta") << QStringList{"Icons/home.bmp"} << QByteArray("icon\\home.bmp")
                                         << "did you mean 'Icons\\home.bmp'? A file of that name is there";
        // The bitmap is beside the skin and its name differs in case, so the search ignores case
        // but offers the name as it is on disk.
        QTest::newRow("junto a la skin") << QStringList{"HOME.BMP"} << QByteArray("iconos\\home.bmp")
                                         << "did you mean 'HOME.BMP'? A file of that name is there";
        QTest::newRow("mas hondo") << QStringList{"a/b/home.bmp"} << QByteArray("home.bmp")
                                   << "did you mean 'a\\b\\home.bmp'? A file of that name is there";
        // Two folders hold a file of that name, and nothing tells which was meant, so no note is
        // given.
        QTest::newRow("en dos carpetas") << QStringList{"a/home.bmp", "b/home.bmp"} << QByteArray("c\\home.bmp")
                                         << "";
        QTest::newRow("en ninguna") << QStringList{"a/casa.bmp"} << QByteArray("home.bmp") << "";
    }
    void mapa_en_otra_carpeta()
    {
        QFETCH(QStringList, mapas);
        QFETCH(QByteArray, valor);
        QFETCH(QString, nota);
        QTemporaryDir d;
        // The bitmaps go under s/, the folder that is zipped below, so one layout serves both the
        // loose skin and the package.
        for (const QString &m : mapas)
            Crear_bmp(d.filePath("s/" + m), 10, 10, Qt::red);
        Escribir(d.filePath("s/s.skin"), "HOME=" + valor + "\r\n");
        QStringList rutas{d.filePath("s/s.skin")};
        // A package's folders are searched alike.
        if (Herramienta(d.path(), "zip", {"-qr", "s.zip", "s"}) == 0)
            rutas << d.filePath("s.zip");
        // Each case is loaded from the folder and, where zip is installed, again from the package.
        // The same error, the same note and the same column are expected from both.
        for (const QString &ruta : rutas) {
            const Carga c = Cargar_presentacion(ruta, Modelo_skin(), Opciones_de_diseno(), Escena());
            // A package adds its unused bitmaps as notes of its own.
            QVector<Problema> ps = Problemas_de(c.diagnostico);
            // In the package a bitmap that no working key names is a problem of its own. These are
            // taken out so that the count below is the same for both sources.
            ps.removeIf([](const Problema &p) { return p.codigo == Codigo::unused_bitmap; });
            QVERIFY(!ps.isEmpty());
            QCOMPARE(Nombre_de_codigo(ps[0].codigo), QStringLiteral("bitmap-not-found"));
            QCOMPARE(ps.size(), nota.isEmpty() ? 1 : 2);
            if (!nota.isEmpty()) {
                QCOMPARE(ps[1].mensaje, nota);
                QCOMPARE(ps[1].columna, 6);
            }
        }
    }

    void fragmentos_de_la_revision_data()
    {
        // How the lines reach stdout, the options, and whether each line
        // has its snippet under it.
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<QStringList>("opciones");
        QTest::addColumn<bool>("con_fragmento");
        // Left to itself the program shows snippets on a terminal and not in a pipe. The rows with
        // an option show that it overrides the choice in either direction.
        QTest::newRow("terminal") << true << QStringList{} << true;
        QTest::newRow("terminal, never") << true << QStringList{"--snippets=never"} << false;
        QTest::newRow("tubo") << false << QStringList{} << false;
        QTest::newRow("tubo, always") << false << QStringList{"--snippets", "always"} << true;
    }
    void fragmentos_de_la_revision()
    {
        // gcc's snippet: the line, escaped as messages are, and a caret at
        // the column with '~' under the rest of the faulty field.
        QFETCH(bool, terminal);
        QFETCH(QStringList, opciones);
        QFETCH(bool, con_fragmento);
        if (terminal && QProcess::execute("script", {"-V"}) != 0)
            QSKIP("script is not installed: no pseudo-terminal to run on");
        QTemporaryDir d;
        const QString s = d.filePath("f.skin");
        // "CLOCKFONT=" is 10 characters, the name with its control character 6, and ",9," three
        // more, so the colour is at column 20. The control character is printed as the four cells
        // of \x01, three more than it counts, so the caret needs 19 + 3 = 22 spaces before it.
        Escribir(s, "CLOCKFONT=Ar\x01ial,9,#FFE0A0\r\n\tLOGO=x\r\n");
        const QByteArray salida = Salida_en(terminal, QStringList{"--check", "--color=never", s} + opciones);
        // The colour at column 20, after an escape four cells wide.
        const QByteArray fragmentos = " 1 | CLOCKFONT=Ar\\x01ial,9,#FFE0A0\n   | " + QByteArray(22, ' ') + "^~~~~~~\n";
        // The tab is part of the key, so the mark is five wide: one for the tab and four for LOGO.
        // It starts under the tab itself, at column 1.
        const QByteArray tabulador = " 2 | \tLOGO=x\n   | ^~~~~\n";
        QVERIFY2(salida.contains(fragmentos) == con_fragmento, salida.constData());
        QVERIFY2(salida.contains(tabulador) == con_fragmento, salida.constData());
        // A terminal shows stderr's summary too.
        if (!con_fragmento)
            QCOMPARE(salida.count('\n') - salida.count("zarvel-render: "),
                     salida.count(": warning: ") + salida.count(": error: ") + salida.count(": note: "));
    }

    // An empty code means that nothing is to be mended: the line has no certain fix, or its
    // problem is silenced, or it has none. Such rows expect the file unchanged and an empty diff.
    void arreglos_data()
    {
        // A line of a skin (between two that stay), the code its fix mends,
        // and the line once fixed.
        QTest::addColumn<QByteArray>("linea");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QByteArray>("arreglada");
        QTest::newRow("una clave") << QByteArray("MNEU=m.bmp") << "unknown-key" << QByteArray("MENU=m.bmp");
        QTest::newRow("una clave con espacios delante") << QByteArray("  HOEM=h.bmp") << "unknown-key"
                                                        << QByteArray("  HOME=h.bmp");
        // The whole value is replaced, its leading space included. In the row for a font's colour,
        // by contrast, just the field is replaced and the spaces around it stay.
        QTest::newRow("un modo") << QByteArray("BGMODE= Gradiant") << "bgmode-unknown" << QByteArray("BGMODE=GRADIENT");
        QTest::newRow("si o no") << QByteArray("CUSTOMBATTERYCOLOR=YSE") << "yes-no-expected"
                                 << QByteArray("CUSTOMBATTERYCOLOR=YES");
        QTest::newRow("color con almohadilla") << QByteArray("SOLIDCOLOR=#ffe0a0") << "colour-not-rrggbb"
                                               << QByteArray("SOLIDCOLOR=FFE0A0");
        QTest::newRow("color con espacios") << QByteArray("SOLIDCOLOR=# ff e0 a0") << "colour-not-rrggbb"
                                            << QByteArray("SOLIDCOLOR=FFE0A0");
        QTest::newRow("color de una fuente") << QByteArray("CLOCKFONT=Arial,9, #FFE0A0 ,T") << "colour-not-rrggbb"
                                             << QByteArray("CLOCKFONT=Arial,9, FFE0A0 ,T");
        QTest::newRow("un mapa en otra carpeta") << QByteArray("HOME=icon\\home.bmp") << "bitmap-not-found"
                                                 << QByteArray("HOME=Icons\\home.bmp");
        // The two lines are identical, so removing one changes nothing in the result. It is the
        // one row whose fix takes away a line instead of altering it.
        QTest::newRow("una clave dos veces igual") << QByteArray("TITLEFONT=Arial,9\r\nTITLEFONT=Arial,9") << "key-repeated"
                                                   << QByteArray("TITLEFONT=Arial,9");
        // CUSTOM3 is one change from CUSTOM1 and from CUSTOM2. With two equal candidates there is
        // no certain fix, and the error is left for the author.
        QTest::newRow("sin arreglo cierto") << QByteArray("CUSTOM3=a") << "" << QByteArray("CUSTOM3=a");
        QTest::newRow("silenciado") << QByteArray("# zarvel-check: disable=unknown-key\r\nMNEU=m.bmp") << ""
                                    << QByteArray("# zarvel-check: disable=unknown-key\r\nMNEU=m.bmp");
        QTest::newRow("limpia") << QByteArray("HOME=h.bmp") << "" << QByteArray("HOME=h.bmp");
    }
    void arreglos()
    {
        // --fix mends the file in place, every other byte (line ends, a
        // comment in Windows-1252) as it was; the check after it finds that
        // problem gone and nothing new. --dry-run's diff, applied by patch,
        // gives the same file.
        QFETCH(QByteArray, linea);
        QFETCH(QString, codigo);
        QFETCH(QByteArray, arreglada);
        QTemporaryDir d;
        // The bitmaps the mended lines name do exist, so that the check after a fix finds no new
        // missing file.
        Crear_bmp(d.filePath("s/Icons/home.bmp"), 10, 10, Qt::red, QColor(255, 0, 255));
        Crear_bmp(d.filePath("s/h.bmp"), 10, 10, Qt::red, QColor(255, 0, 255));
        Crear_bmp(d.filePath("s/m.bmp"), 10, 10, Qt::red, QColor(255, 0, 255));
        // E9 alone is not valid UTF-8, so reading the file as such and writing it back would
        // change it. The last line has no line end, which must not be added either.
        const QByteArray antes = "# caf\xe9\r\nBGMODE=SOLID\r\n" + linea + "\r\n# fin";
        const QString skin = d.filePath("s/s.skin");
        Escribir(skin, antes);
        // Runs a fresh check on each call, so it describes the file as it stands then: once before
        // the fix and once after.
        const auto codigos = [&] {
            QStringList c;
            static const QRegularExpression codigo_de(QStringLiteral("\\[([a-z0-9-]+)\\]$"));
            for (const QString &l : QString::fromUtf8(Ejecutar({"--check", skin}).salida).split('\n', Qt::SkipEmptyParts))
                c << codigo_de.match(l).captured(1);
            return c;
        };
        QStringList esperados = codigos();
        QVERIFY(codigo.isEmpty() || esperados.contains(codigo));
        // removeOne takes away one occurrence, the problem that is mended. Any other, such as the
        // repeated key in the BGMODE row, must still be there after the fix.
        esperados.removeOne(codigo);
        esperados.removeAll(QStringLiteral("did-you-mean"));  // the note on what is mended
        // The diff, from the skin's folder, as a patch reads it.
        QVERIFY(QDir::setCurrent(d.filePath("s")));
        // The current folder lies inside d, so it is left before d is removed. The guard is
        // declared after d and therefore runs first, also when a check fails half way.
        const auto volver = qScopeGuard([] { QDir::setCurrent(QDir::rootPath()); });
        const Ejecucion seco = Ejecutar({"--check", "--fix", "--dry-run", "s.skin"});
        // With --dry-run the exit tells whether there is something to mend and not whether the
        // skin is clean: the CUSTOM3 row has an error without a certain fix and still exits 0.
        QCOMPARE(seco.codigo, codigo.isEmpty() ? 0 : 3);
        QCOMPARE(Leer(skin), antes);  // nothing written
        const Ejecucion hecho = Ejecutar({"--check", "--fix", "s.skin"});
        QVERIFY2(hecho.codigo == 0 || hecho.codigo == 3, hecho.errores.constData());
        const QByteArray despues = "# caf\xe9\r\nBGMODE=SOLID\r\n" + arreglada + "\r\n# fin";
        QCOMPARE(Leer(skin), despues);
        QStringList quedan = codigos();
        quedan.removeAll(QStringLiteral("did-you-mean"));
        QCOMPARE(quedan, esperados);
        if (codigo.isEmpty()) {
            QCOMPARE(seco.salida, QByteArray());
            return;
        }
        // The fix has just rewritten the file, so the old text is put back before patch applies
        // the diff to it. The diff names s.skin as it was given, so patch runs in that folder with
        // -p0 and strips nothing from the name.
        Escribir(skin, antes);
        Escribir(d.filePath("s/cambio.diff"), seco.salida);
        if (Herramienta(d.filePath("s"), "patch", {"-s", "-p0", "-i", "cambio.diff"}) != 0)
            QFAIL(qPrintable("patch refused the diff:\n" + QString::fromUtf8(seco.salida)));
        QCOMPARE(Leer(skin), despues);
    }

    void arreglos_que_no_se_escriben()
    {
        // A package's skin is told, not rewritten; --fix goes with --check
        // and not with --watch; --dry-run goes with --fix.
        QTemporaryDir d;
        Escribir(d.filePath("p/p.skin"), "MNEU=x\r\n");
        if (Herramienta(d.path(), "zip", {"-qr", "p.zip", "p"}) != 0)
            QSKIP("zip is not installed");
        // The package's bytes are kept and compared after the run: telling a fix must not so much
        // as repack the archive.
        const QByteArray zip = Leer(d.filePath("p.zip"));
        const Ejecucion r = Ejecutar({"--check", "--fix", d.filePath("p.zip")});
        QCOMPARE(r.codigo, 3);
        QVERIFY2(r.errores.contains("p.zip/p/p.skin is inside a package: its fixes are told, not written"),
                 r.errores.constData());
        QCOMPARE(Leer(d.filePath("p.zip")), zip);
        // Three combinations refused as usage errors. The skin is read again at the end to show
        // that none of them mended it before being refused.
        QCOMPARE(Ejecutar({"--check", "--fix", "--watch", d.filePath("p/p.skin")}).codigo, 2);
        QCOMPARE(Ejecutar({"--check", "--dry-run", d.filePath("p/p.skin")}).codigo, 2);
        QCOMPARE(Ejecutar({"--fix", d.filePath("p/p.skin")}).codigo, 2);
        QCOMPARE(Leer(d.filePath("p/p.skin")), QByteArray("MNEU=x\r\n"));
    }

    void columnas_en_caracteres_data()
    {
        // COL counts characters of the line as decoded, leading spaces and
        // tabs included: a file in UTF-8 and one in Windows-1252 agree.
        QTest::addColumn<QByteArray>("lineas");
        QTest::addColumn<QStringList>("donde");  // "LINE:COL code"
        // ñ is two bytes in UTF-8 and one in Windows-1252, but one character in both: it stands at
        // column 25, the comma at 26 and "bogus" at 27.
        QTest::newRow("utf-8") << QByteArray("# zarvel-check: disable=\xc3\xb1,bogus")
                               << QStringList{"1:25 unknown-code", "1:27 unknown-code"};
        QTest::newRow("windows-1252") << QByteArray("# zarvel-check: disable=\xf1,bogus")
                                      << QStringList{"1:25 unknown-code", "1:27 unknown-code"};
        QTest::newRow("espacios delante") << QByteArray("   LOGOO=x") << QStringList{"1:4 unknown-key", "1:4 did-you-mean"};
        // Two spaces, the 10 letters of the key and the equals sign make 13, so the value starts
        // at column 14.
        QTest::newRow("valor tras la clave") << QByteArray("  SOLIDCOLOR=#12") << QStringList{"1:14 colour-not-rrggbb"};
        QTest::newRow("tabulador") << QByteArray("\tLOGO=x") << QStringList{"1:1 key-with-spaces"};
        QTest::newRow("sin igual") << QByteArray("  sin igual") << QStringList{"1:3 no-equals"};
        // The faulty field of a value, not the value's start.
        QTest::newRow("color de una fuente") << QByteArray("CLOCKFONT=Arial,9,#FFE0A0")
                                             << QStringList{"1:19 colour-not-rrggbb"};
        QTest::newRow("tamano de una fuente") << QByteArray("TITLEFONT=Tahoma, eight")
                                              << QStringList{"1:19 font-size-not-number"};
        QTest::newRow("tamano fuera de rango") << QByteArray("TITLEFONT=Tahoma,99999999")
                                               << QStringList{"1:18 font-size-out-of-range"};
        // "TITLEFONT=Tahoma,9,FFFFFF,T," is 28 characters, so YES starts at column 29 and, after
        // it and a comma, Z at 33. Each wrong flag gets its own place.
        QTest::newRow("banderas") << QByteArray("TITLEFONT=Tahoma,9,FFFFFF,T,YES,Z")
                                  << QStringList{"1:29 font-flag-not-tf", "1:33 font-flag-not-tf"};
        QTest::newRow("color con espacio delante") << QByteArray("SOLIDCOLOR= #FF8000")
                                                   << QStringList{"1:13 colour-not-rrggbb"};
        // The font's name is a single character that takes four bytes in UTF-8 and two units in a
        // QString. Counted as one it is at column 11 and the colour at 15; counting QString units
        // would give 16. The colour comes first because the name is judged last.
        QTest::newRow("fuera del plano basico") << QByteArray("CLOCKFONT=\xf0\x9f\x98\x80,9,#FF")
                                                << QStringList{"1:15 colour-not-rrggbb", "1:11 font-not-installed"};
        QTest::newRow("un modo y su nota") << QByteArray("BGMODE=  Gradiant")
                                           << QStringList{"1:10 bgmode-unknown", "1:10 did-you-mean"};
        // For an image the column is where the value begins, its leading space included. For a
        // colour, as in the row above with "= #FF8000", it is the first character after the space.
        QTest::newRow("un mapa que falta") << QByteArray("HOME= falta.bmp") << QStringList{"1:6 bitmap-not-found"};
        QTest::newRow("utf-16") << QByteArray("\xff\xfeL\0O\0") << QStringList{"1:1 utf16-file"};
    }
    void columnas_en_caracteres()
    {
        QFETCH(QByteArray, lineas);
        QFETCH(QStringList, donde);
        QTemporaryDir d;
        const QString s = d.filePath("c.skin");
        Escribir(s, lineas + "\r\n");
        const Carga c = Cargar_presentacion(s, Modelo_skin(), Opciones_de_diseno(), Escena());
        QStringList vistos;
        for (const Problema &p : Problemas_de(c.diagnostico))
            vistos << QStringLiteral("%1:%2 ").arg(p.linea).arg(p.columna) + Nombre_de_codigo(p.codigo);
        QCOMPARE(vistos, donde);
    }

    // Five places must agree on the codes: the program, two documents, the man page and the
    // completion script. A new code has to be added to both documents and to the completion script
    // for this to pass.
    void codigos_en_los_documentos()
    {
        // Every code the program reports, with its severity, is the list each
        // document gives (the man page is made from docs/skin-format.md), and
        // completion offers every one.
        QStringList programa;
        for (size_t i = 0; i < NUM_CODIGOS; ++i)
            programa << Nombre_de_codigo(Codigo(i)) + ' ' + Palabra_de_severidad(Severidad_de_codigo(Codigo(i)));
        programa.sort();
        // Picks out the table rows that begin with a code and a severity. The lists are compared
        // sorted and with their repeats, so the order of a table is free, but a row missing or
        // given twice is found.
        auto de_tabla = [](const QString &texto) {
            QStringList n;
            static const QRegularExpression fila(QStringLiteral("^\\| `([a-z0-9-]+)` \\| (error|warning|note) \\|"),
                                                 QRegularExpression::MultilineOption);
            for (auto m = fila.globalMatch(texto); m.hasNext();) {
                const QRegularExpressionMatch x = m.next();
                n << x.captured(1) + ' ' + x.captured(2);
            }
            n.sort();
            return n;
        };
        const QString fuente = QStringLiteral(ZARVEL_FUENTE);
        QCOMPARE(de_tabla(QString::fromUtf8(Leer(fuente + "/docs/skin-format.md"))), programa);
        QCOMPARE(de_tabla(QString::fromUtf8(Leer(fuente + "/docs/check-json.md"))), programa);
        // The man page: each item of its codes section, and its severity line.
        const QString manual = QString::fromUtf8(Leer(QStringLiteral(ZARVEL_CONSTRUIDO "/man/zarvel-skin.5")));
        // The search for the next section starts from this one, so that items of the same look
        // elsewhere in the page are not counted. If the heading were renamed, the check below
        // would say so and no empty list would be compared.
        const qsizetype desde = manual.indexOf(QLatin1String(".SS The codes"));
        QVERIFY(desde > 0);
        const QString seccion = manual.mid(desde, manual.indexOf(QLatin1String("\n.SH"), desde) - desde);
        // Matches an item as it stands in the page's roff source: the code between font changes,
        // then an indented paragraph that opens with its severity. It depends on the exact layout
        // of the built page.
        static const QRegularExpression item(
            QStringLiteral("\\\\f\\[CB\\]([a-z0-9-]+)\\\\f\\[B\\]\\\\f\\[R\\]\\n.RS 2\\n.PP\\n\\\\f\\[I\\]severity\\\\f\\[R\\]: "
                           "(error|warning|note)\\n"));
        QStringList en_manual;
        for (auto m = item.globalMatch(seccion); m.hasNext();) {
            const QRegularExpressionMatch x = m.next();
            en_manual << x.captured(1) + ' ' + x.captured(2);
        }
        en_manual.sort();
        QCOMPARE(en_manual, programa);
        // The completion script holds the codes in one quoted variable. simplified turns its line
        // breaks and indentation into single spaces, so the split gives no empty names.
        const QString completado = QString::fromUtf8(Leer(fuente + "/data/zarvel-render.bash-completion"));
        static const QRegularExpression lista(QStringLiteral("local codigos=\"([^\"]*)\""));
        QStringList ofrecidos = lista.match(completado).captured(1).simplified().split(QLatin1Char(' '));
        ofrecidos.sort();
        QStringList nombres = Nombres_de_codigos();
        nombres.sort();
        QCOMPARE(ofrecidos, nombres);
    }

    // Runs the same check as text and as SARIF and holds one against the other: the exit, the
    // summary, the number of problems at each level and their places. The log is then given to a
    // validator where one is installed.
    void sarif_de_la_revision()
    {
        // One SARIF 2.1.0 log of the whole check: the same problems, by
        // level, as the text form, each at its place relative to the current
        // folder; and a log the SARIF multitool finds nothing wrong in.
        QTemporaryDir d;
        Escribir(d.filePath("con espacio.skin"),
                 "BGMODE=SOLID\r\nSOLIDCOLOR=#FF8000\r\n  LOGOO=x\r\n# zarvel-check: disable=bgmode-unknown\r\n"
                 "BGMODE=PLAID\r\nHOME=falta.bmp\r\nTITLEFONT=Tahoma,eight\r\n");
        Escribir(d.filePath("u.skin"), QByteArray("\xFF\xFEL\0O\0", 6));
        Crear_bmp(d.filePath("p/l.bmp"), 10, 10, Qt::red);
        Crear_bmp(d.filePath("p/sobra.bmp"), 10, 10, Qt::red);
        Escribir(d.filePath("p/a.skin"), "LOGO=l.bmp\r\n");
        QCOMPARE(Herramienta(d.path(), "zip", {"-qr", "p.zip", "p"}), 0);
        // One name is absolute and the others relative to the current folder. Below, all of them
        // are expected as relative places.
        const QStringList skins{"con espacio.skin", d.filePath("u.skin"), "p.zip", "falta.skin"};
        QVERIFY(QDir::setCurrent(d.path()));
        const auto volver = qScopeGuard([] { QDir::setCurrent(QDir::rootPath()); });
        const Ejecucion texto = Ejecutar(QStringList{"--check", "--disable", "font-size-not-number"} + skins);
        const Ejecucion r = Ejecutar(QStringList{"--check", "--format", "sarif", "--disable", "font-size-not-number"} + skins);
        QCOMPARE(r.codigo, texto.codigo);
        QCOMPARE(r.errores, texto.errores);  // the same summary
        Escribir(d.filePath("check.sarif"), r.salida);
        QJsonParseError error;
        const QJsonObject log = QJsonDocument::fromJson(r.salida, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(log["version"].toString(), QStringLiteral("2.1.0"));
        QCOMPARE(log["runs"].toArray().size(), 1);
        const QJsonObject run = log["runs"].toArray()[0].toObject();
        QCOMPARE(run["columnKind"].toString(), QStringLiteral("unicodeCodePoints"));
        const QJsonObject driver = run["tool"].toObject()["driver"].toObject();
        QCOMPARE(driver["name"].toString(), QStringLiteral("zarvel-render"));
        QCOMPARE(driver["version"].toString(), QStringLiteral(ZARVEL_VERSION));
        // No link to this machine's files: the build names where the document
        // is published, or there is none.
        if (QStringLiteral(ZARVEL_DOC_URL).isEmpty())
            QVERIFY(!driver.contains("informationUri"));
        else
            QCOMPARE(driver["informationUri"].toString(), QStringLiteral(ZARVEL_DOC_URL));
        // The rules are in the order of the enumeration, so a result's ruleIndex can be the code's
        // own number. Each result is checked against this list further down.
        const QJsonArray reglas = driver["rules"].toArray();
        QCOMPARE(reglas.size(), qsizetype(NUM_CODIGOS));
        for (size_t i = 0; i < NUM_CODIGOS; ++i) {
            const QJsonObject regla = reglas[qsizetype(i)].toObject();
            QCOMPARE(regla["id"].toString(), Nombre_de_codigo(Codigo(i)));
            QCOMPARE(regla["defaultConfiguration"].toObject()["level"].toString(),
                     Palabra_de_severidad(Severidad_de_codigo(Codigo(i))));
            QVERIFY(!regla["shortDescription"].toObject()["text"].toString().isEmpty());
            // The log stands on its own: what the code means and its fix.
            QVERIFY(regla["fullDescription"].toObject()["text"].toString().contains(Descripcion_de_codigo(Codigo(i))));
            QCOMPARE(regla["help"].toObject()["text"].toString(), Arreglo_de_codigo(Codigo(i)));
            QVERIFY(regla["help"].toObject()["markdown"].toString().contains(Arreglo_de_codigo(Codigo(i))));
            QCOMPARE(regla.contains("helpUri"), !QStringLiteral(ZARVEL_DOC_URL).isEmpty());
        }
        // Read back: what is not suppressed counts as the text form counts.
        QMap<QString, int> por_nivel;
        QStringList lugares, suprimidos;
        for (const QJsonValue &v : run["results"].toArray()) {
            const QJsonObject x = v.toObject();
            const QJsonObject fisico = x["locations"].toArray()[0].toObject()["physicalLocation"].toObject();
            const QJsonObject region = fisico["region"].toObject();
            lugares << QStringLiteral("%1:%2:%3 %4")
                           .arg(fisico["artifactLocation"].toObject()["uri"].toString())
                           .arg(region["startLine"].toInt())
                           .arg(region["startColumn"].toInt())
                           .arg(x["ruleId"].toString());
            QCOMPARE(reglas[x["ruleIndex"].toInt()].toObject()["id"], x["ruleId"]);
            // LOGOO's certain fix, as code scanning offers it.
            if (x["ruleId"].toString() == QLatin1String("unknown-key")) {
                // The region to delete is the five letters of LOGOO after two spaces, columns 3 to
                // 7. In SARIF the end column is one past the last character, hence 8.
                const QJsonObject cambio = x["fixes"].toArray()[0].toObject()["artifactChanges"].toArray()[0].toObject();
                const QJsonObject r0 = cambio["replacements"].toArray()[0].toObject();
                QCOMPARE(r0["insertedContent"].toObject()["text"].toString(), QStringLiteral("LOGO"));
                QCOMPARE(r0["deletedRegion"].toObject()["startColumn"].toInt(), 3);
                QCOMPARE(r0["deletedRegion"].toObject()["endColumn"].toInt(), 8);
            }
            // A suppressed result stays in the log with the reason it is silenced: inSource for a
            // directive in the skin and external for an option. These are kept out of the counts,
            // because the text form does not print them.
            if (x.contains("suppressions"))
                suprimidos << x["ruleId"].toString() + ' '
                        + x["suppressions"].toArray()[0].toObject()["kind"].toString();
            else
                ++por_nivel[x["level"].toString()];
        }
        // The summary counts the skins that opened; each text line is a result.
        QCOMPARE(int(QString::fromUtf8(texto.salida).count('\n')), por_nivel.value("error") + por_nivel.value("warning")
                                                                       + por_nivel.value("note"));
        // The skin that cannot be opened is a result in the log and a line in the text, but the
        // summary does not count it among its errors.
        --por_nivel["error"];  // falta.skin's cannot-open
        // The words are always in the plural here, while the program writes "1 error" for one. The
        // skins above must therefore go on giving two or more problems of each level, or the
        // search for this text fails.
        const QString resumen = QStringLiteral("%1 errors, %2 warnings, %3 notes")
                                    .arg(por_nivel.value("error"))
                                    .arg(por_nivel.value("warning"))
                                    .arg(por_nivel.value("note"));
        QVERIFY2(texto.errores.contains(resumen.toUtf8()), qPrintable(resumen + " / " + texto.errores));
        QCOMPARE(suprimidos, (QStringList{"bgmode-unknown inSource", "font-size-not-number external"}));
        // Relative to the current folder, percent-encoded; a file or a
        // package as a whole, and a skin that cannot be opened, at 1:1.
        QVERIFY2(lugares.contains("con%20espacio.skin:3:3 unknown-key"), qPrintable(lugares.join('\n')));
        QVERIFY2(lugares.contains("con%20espacio.skin:6:6 bitmap-not-found"), qPrintable(lugares.join('\n')));
        QVERIFY2(lugares.contains("u.skin:1:1 utf16-file"), qPrintable(lugares.join('\n')));
        QVERIFY2(lugares.contains("p.zip/p/a.skin:1:1 unused-bitmap"), qPrintable(lugares.join('\n')));
        QVERIFY2(lugares.contains("falta.skin:1:1 cannot-open"), qPrintable(lugares.join('\n')));
        // A skin that did not open means the run did not do all it was asked, which the log tells
        // apart from the problems found in the skins.
        const QJsonObject invocacion = run["invocations"].toArray()[0].toObject();
        QCOMPARE(invocacion["executionSuccessful"].toBool(), false);
        QCOMPARE(invocacion["toolExecutionNotifications"].toArray()[0].toObject()["message"].toObject()["text"].toString(),
                 QStringLiteral("cannot open skin 'falta.skin': No such file or directory"));
        // A real consumer: the SARIF multitool's validator.
        // The program itself: npm's launcher hands its arguments to a shell,
        // which would split "Sarif;Gh".
        QString multitool = qEnvironmentVariable("ZARVEL_SARIF_MULTITOOL");
        // The environment variable goes first, then the copy installed under the project's own
        // folder. Without either, everything checked so far still stands and just the validation
        // is skipped.
        if (multitool.isEmpty())
            multitool = QStandardPaths::findExecutable(
                "Sarif.Multitool",
                {Fuente_del_proyecto() + "/.herramientas/node_modules/@microsoft/sarif-multitool-linux"});
        if (multitool.isEmpty())
            QSKIP("the SARIF multitool is not installed (npm install @microsoft/sarif-multitool): the log is not "
                  "validated by it");
        // With the rules of GitHub's code scanning as well as SARIF's own.
        QCOMPARE(Herramienta(d.path(), multitool,
                             {"validate", d.filePath("check.sarif"), "--rule-kind", "Sarif;Gh", "--level",
                              "Error;Warning;Note", "-o", d.filePath("validado.sarif")}),
                 0);
        const QJsonObject validado = QJsonDocument::fromJson(Leer(d.filePath("validado.sarif"))).object();
        QVERIFY(!validado.isEmpty());
        QStringList errores;
        // The validator writes its findings as SARIF too. Those at the level of error fail the
        // test and are printed whole; its warnings and notes are allowed.
        for (const QJsonValue &v : validado["runs"].toArray()[0].toObject()["results"].toArray())
            if (v.toObject()["level"].toString() == QLatin1String("error"))
                errores << QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
        QVERIFY2(errores.isEmpty(), qPrintable(errores.join('\n')));
    }

    void colores_de_la_revision_data()
    {
        // How the lines reach stdout (a pseudo-terminal or a pipe), NO_COLOR
        // (null: unset), the options; and whether the lines come coloured.
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<QString>("no_color");
        QTest::addColumn<QStringList>("opciones");
        QTest::addColumn<bool>("coloreado");
        QTest::newRow("terminal") << true << QString() << QStringList{} << true;
        // An empty QString is not a null one: this row sets NO_COLOR to nothing, where the row
        // above leaves it out. Set but empty counts as not set, and the lines come coloured.
        QTest::newRow("terminal, NO_COLOR vacio") << true << QString("") << QStringList{} << true;
        QTest::newRow("terminal, NO_COLOR") << true << QString("1") << QStringList{} << false;
        QTest::newRow("terminal, auto") << true << QString() << QStringList{"--color=auto"} << true;
        QTest::newRow("terminal, never") << true << QString() << QStringList{"--color=never"} << false;
        // An explicit --color=always is stronger than NO_COLOR, which decides just the automatic
        // choice.
        QTest::newRow("terminal, always con NO_COLOR") << true << QString("1") << QStringList{"--color", "always"}
                                                      << true;
        QTest::newRow("tubo") << false << QString() << QStringList{} << false;
        QTest::newRow("tubo, always") << false << QString() << QStringList{"--color=always"} << true;
        // JSON and SARIF are for programs to read, so no colour enters them, not even when it is
        // asked for on a terminal.
        QTest::newRow("terminal, json") << true << QString() << QStringList{"--json", "--color=always"} << false;
        QTest::newRow("terminal, sarif") << true << QString() << QStringList{"--format=sarif", "--color=always"}
                                         << false;
    }
    void colores_de_la_revision()
    {
        QFETCH(bool, terminal);
        QFETCH(QString, no_color);
        QFETCH(QStringList, opciones);
        QFETCH(bool, coloreado);
        if (terminal && QProcess::execute("script", {"-V"}) != 0)
            QSKIP("script is not installed: no pseudo-terminal to run on");
        QTemporaryDir d;
        const QString s = d.filePath("c.skin");
        Escribir(s, "LOGOO=x\r\nBGMODE=PLAID\r\n");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removed first, so that a NO_COLOR set where the tests run cannot decide the rows that
        // mean it to be unset.
        env.remove("NO_COLOR");
        if (!no_color.isNull())
            env.insert("NO_COLOR", no_color);
        const QByteArray salida = Salida_en(terminal, QStringList{"--check", s} + opciones, env);
        QVERIFY(!salida.isEmpty());
        // The end of each coloured part, as gcc writes it: attributes back to normal, then the
        // rest of the line erased so that no background is left behind.
        const QByteArray fin = "\x1b[m\x1b[K";
        const QByteArray lugar = "\x1b[01m" + s.toUtf8();
        if (coloreado) {
            QVERIFY2(salida.contains(lugar + ":1:1:" + fin + " \x1b[01;31merror:" + fin + " unknown key: LOGOO=x [unknown-key]\n"),
                     salida.toHex().constData());
            QVERIFY(salida.contains(lugar + ":1:1:" + fin + " \x1b[01;36mnote:" + fin + " did you mean"));
            QVERIFY(salida.contains(lugar + ":2:8:" + fin + " \x1b[01;35mwarning:" + fin + " BGMODE 'PLAID'"));
        } else {
            // The plain form must hold no escape byte at all, and not merely lack the colours
            // looked for above. On failure the bytes are shown in hex, since a terminal would act
            // on them.
            QVERIFY2(!salida.contains('\x1b'), salida.toHex().constData());
        }
    }

    void diferencias_data()
    {
        // A change made to a copy of the full example (comun: made to both
        // first), the lines --diff A B gives for it ("A:" and "B:" for the
        // skin a line is at), the pixel line last as "pixels"; and the lines
        // of --diff B A.
        QTest::addColumn<QString>("comun");
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<QStringList>("opciones");
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<QStringList>("al_reves");
        QTest::addColumn<int>("salida");
        // Every element but the start icon and the title is named here, so that what the change
        // pushes along is drawn and can be reported.
        const QStringList todas{"--show", "notifications,connection,custom1,custom2,battery,volume,menu,home,clock"};
        // The icon grows from 18 to 20 px to the left. Each element on its left moves by the same
        // 2 px, and the title, which takes the room that is left, goes from 24 to 22. The reverse
        // run tells the same with the signs turned, and still names the line in its second skin.
        QTest::newRow("icono mas ancho") << "" << "home" << todas << QStringList{"B:11: change: HOME Icons\\Home.bmp: home is 2 px wider: 20 x 17, was 18 x 17; moved 2 px left; moved with it: title is 2 px narrower: 22 x 12, was 24 x 12, notifications 2 px left, connection 2 px left, custom1 2 px left, custom2 2 px left, battery 2 px left, volume 2 px left, menu 2 px left", "pixels"}
            << QStringList{"B:11: change: HOME Icons\\Home.bmp: home is 2 px narrower: 18 x 17, was 20 x 17; moved 2 px right; moved with it: title is 2 px wider: 24 x 12, was 22 x 12, notifications 2 px right, connection 2 px right, custom1 2 px right, custom2 2 px right, battery 2 px right, volume 2 px right, menu 2 px right", "pixels"} << 3;
        QTest::newRow("fuente recoloreada") << "" << "color" << todas << QStringList{"B:24: change: TITLEFONT colour FFFFFF \u2192 FFE0A0: title redrawn, 92 px", "pixels"}
            << QStringList{"B:24: change: TITLEFONT colour FFE0A0 \u2192 FFFFFF: title redrawn, 92 px", "pixels"} << 3;
        // The icon is centred in height, so losing 4 rows of 22 moves its top edge down by (22 -
        // 18) / 2 = 2 px.
        QTest::newRow("icono mas bajo") << "" << "bajo" << todas << QStringList{"B:6: change: LOGO Icons\\Start.BMP: start was resized: 22 x 18, was 22 x 22; moved 2 px down", "pixels"}
            << QStringList{"B:6: change: LOGO Icons\\Start.BMP: start was resized: 22 x 22, was 22 x 18; moved 2 px up", "pixels"} << 3;
        QTest::newRow("bitmap del mismo tamano") << "" << "logo" << todas << QStringList{"B:6: change: LOGO Icons\\Start.BMP: start redrawn, 324 px", "pixels"}
            << QStringList{"B:6: change: LOGO Icons\\Start.BMP: start redrawn, 324 px", "pixels"} << 3;
        // A key that is gone has no line in B, so the problem is placed at its line in A; in the
        // reverse run the key is new and is placed in B. The title takes up the 16 px of the menu
        // icon, 24 + 16 = 40.
        QTest::newRow("clave quitada") << "" << "menu" << todas << QStringList{"A:12: change: MENU Icons\\Menu.bmp removed: menu disappeared; moved with it: title is 16 px wider: 40 x 12, was 24 x 12, notifications 16 px right, connection 16 px right, custom1 16 px right, custom2 16 px right, battery 16 px right, volume 16 px right", "pixels"}
            << QStringList{"B:12: change: MENU Icons\\Menu.bmp added: menu appeared at 150, 4, 16 x 17; moved with it: title is 16 px narrower: 24 x 12, was 40 x 12, notifications 16 px left, connection 16 px left, custom1 16 px left, custom2 16 px left, battery 16 px left, volume 16 px left", "pixels"} << 3;
        QTest::newRow("modo de fondo") << "" << "bgmode" << todas << QStringList{"B:3: change: BGMODE GRADIENT \u2192 SOLID: background strip redrawn, 4712 px", "pixels"}
            << QStringList{"B:3: change: BGMODE SOLID \u2192 GRADIENT: background strip redrawn, 4712 px", "pixels"} << 3;
        QTest::newRow("tira redibujada") << "file" << "taskbar" << todas << QStringList{"B:2: change: TASKBAR Bar\\Taskbar.BMP: background strip redrawn, 4712 px", "pixels"}
            << QStringList{"B:2: change: TASKBAR Bar\\Taskbar.BMP: background strip redrawn, 4712 px", "pixels"} << 3;
        // Two keys change and each gets its own line, both blamed for the same 4712 px. In the
        // reverse run SOLIDCOLOR exists just in the first skin, so that line alone begins with A.
        QTest::newRow("de FILE a SOLID") << "file" << "solido" << todas << QStringList{"B:3: change: BGMODE FILE \u2192 SOLID: background strip redrawn, 4712 px", "B:4: change: SOLIDCOLOR 2E7D32 added: background strip redrawn, 4712 px", "pixels"}
            << QStringList{"B:3: change: BGMODE SOLID \u2192 FILE: background strip redrawn, 4712 px", "A:4: change: SOLIDCOLOR 2E7D32 removed: background strip redrawn, 4712 px", "pixels"} << 3;
        // Font names are compared without regard to case, so this text differs but nothing is
        // reported and the exit is 0.
        QTest::newRow("familia en otra caja") << "" << "familia" << todas << QStringList{}
            << QStringList{} << 0;
        // The element is hidden by the options, so no pixel can change. The difference in the keys
        // is reported all the same, without a pixel line, and the exit is 3.
        QTest::newRow("clave de un elemento oculto") << "" << "notificacion" << QStringList{"--hide", "notifications"} << QStringList{"A:17: change: NOTIFICATION Status\\Notify.bmp removed: not drawn with these options"}
            << QStringList{"B:17: change: NOTIFICATION Status\\Notify.bmp added: not drawn with these options"} << 3;
        QTest::newRow("los mismos pixeles") << "" << "mismos pixeles" << todas << QStringList{}
            << QStringList{} << 0;
        QTest::newRow("reempaquetada en zip") << "" << "zip" << todas << QStringList{}
            << QStringList{} << 0;
    }
    // Makes two copies of the full example, changes one, and checks the change from four sides:
    // --diff A B, --diff B A, a gallery of B against one of A, and the pixels of two plain
    // renders. The lines must agree with each other and with what is really drawn.
    void diferencias()
    {
        QFETCH(QString, comun);
        QFETCH(QString, cambio);
        QFETCH(QStringList, opciones);
        QFETCH(QStringList, lineas);
        QFETCH(QStringList, al_reves);
        QFETCH(int, salida);
        QTemporaryDir d;
        QVERIFY(QDir().mkpath(d.filePath("a/col")));
        QCOMPARE(Herramienta(d.path(), "cp", {"-r", Fuente_del_proyecto() + "/examples/skins/full", d.filePath("a/col/full")}), 0);
        QString a = d.filePath("a/col/full/full.skin");
        // Done before the second copy is taken, so both skins share it and it is not itself a
        // difference.
        if (comun == "file")
            Escribir(a, Leer(a).replace("BGMODE=Gradient", "BGMODE=FILE"));
        QVERIFY(QDir().mkpath(d.filePath("b/col")));
        QCOMPARE(Herramienta(d.path(), "cp", {"-r", d.filePath("a/col/full"), d.filePath("b/col/full")}), 0);
        QString b = d.filePath("b/col/full/full.skin");
        QByteArray skin = Leer(b);
        if (cambio == "home")
            Crear_bmp(d.filePath("b/col/full/icons/home.bmp"), 20, 17, QColor(0x30, 0x60, 0x90));
        else if (cambio == "bajo")
            Crear_bmp(d.filePath("b/col/full/icons/start.bmp"), 22, 18, QColor(0x90, 0x20, 0x20));
        else if (cambio == "logo")
            Crear_bmp(d.filePath("b/col/full/icons/start.bmp"), 22, 22, QColor(0x90, 0x20, 0x20));
        else if (cambio == "taskbar")
            Crear_bmp(d.filePath("b/col/full/bar/taskbar.bmp"), 240, 26, QColor(0x20, 0x90, 0x20));
        else if (cambio == "mismos pixeles") {
            // The same pixels in another format, under the same name: the content decides.
            const QImage logo(d.filePath("b/col/full/icons/start.bmp"));
            // The image is saved in PNG under its .bmp name. The bytes differ and the pixels do
            // not, so no line is expected: bitmaps are compared as pictures.
            QVERIFY(logo.save(d.filePath("b/col/full/icons/start.bmp"), "PNG"));
        } else if (cambio == "color")
            Escribir(b, skin.replace("TITLEFONT=Tahoma,9,FFFFFF", "TITLEFONT=Tahoma,9,FFE0A0"));
        else if (cambio == "familia")
            Escribir(b, skin.replace("TITLEFONT=Tahoma,", "TITLEFONT=TAHOMA,"));
        else if (cambio == "menu")
            Escribir(b, skin.replace("MENU=Icons\\Menu.bmp\r\n", ""));
        else if (cambio == "notificacion")
            Escribir(b, skin.replace("NOTIFICATION=Status\\Notify.bmp\r\n", ""));
        else if (cambio == "bgmode")
            Escribir(b, skin.replace("BGMODE=Gradient", "BGMODE=SOLID"));
        else if (cambio == "solido")
            Escribir(b, skin.replace("BGMODE=FILE", "BGMODE=SOLID\r\nSOLIDCOLOR=2E7D32"));
        else if (cambio == "zip") {
            // Zipping "." from inside the folder puts full.skin at the top of the package, which
            // is why nombre_b ends in full.zip/full.skin. The folder is then removed, so that the
            // gallery of b/col finds the package and not both.
            QCOMPARE(Herramienta(d.filePath("a/col/full"), "zip", {"-qr", d.filePath("b/col/full.zip"), "."}), 0);
            QVERIFY(QDir(d.filePath("b/col/full")).removeRecursively());
            b = d.filePath("b/col/full.zip");
        }
        opciones = QStringList{"--at", "2004-03-07T09:05"} + opciones;
        const QString nombre_b = b + (cambio == "zip" ? "/full.skin" : "");
        // Each line as "A:" or "B:" and what follows its skin, the pixel line as "pixels".
        const auto vistas_de = [&](const QByteArray &salida, const QString &x, const QString &y, QString *pixeles) {
            // Turns the output into the short form of the table. A line that belongs to neither
            // skin, or that names a widget of the window, returns at once as a list holding an
            // explanation, which matches no row and so shows up in the failure.
            QStringList vistas;
            for (const QString &l : QString::fromUtf8(salida).split('\n', Qt::SkipEmptyParts)) {
                const QString lado = l.startsWith(y + ":") ? "B" : l.startsWith(x + ":") ? "A" : QString();
                if (lado.isEmpty())
                    return QStringList{"ni de A ni de B: " + l};
                // Skips the skin's name and the colon after it. The pixel line carries no line
                // number, so what is left of it begins with " change:", just as Regiones_esperadas
                // writes it.
                const QString resto = l.mid((lado == "B" ? y : x).size() + 1);
                if (resto.contains(" pixels changed in ") && pixeles)
                    *pixeles = resto;
                vistas << (resto.contains(" pixels changed in ") ? QStringLiteral("pixels") : lado + ":" + resto);
                // Words of the author, never the window's widget names.
                if (l.contains("pic_") || l.contains("lbl_"))
                    return QStringList{"con nombre de widget: " + l};
            }
            return vistas;
        };
        const Ejecucion r = Ejecutar(QStringList{"--diff", a, b, "-o", d.filePath("d.png")} + opciones);
        QCOMPARE(r.codigo, salida);
        QString linea_de_pixeles;
        QCOMPARE(vistas_de(r.salida, a, nombre_b, &linea_de_pixeles), lineas);
        const Ejecucion inversa = Ejecutar(QStringList{"--diff", b, a} + opciones);
        QCOMPARE(inversa.codigo, salida);
        QCOMPARE(vistas_de(inversa.salida, nombre_b, a, nullptr), al_reves);
        // A gallery of B against one of A gives --diff's lines, under the card's name.
        const Ejecucion base = Ejecutar(QStringList{"--gallery", d.filePath("ga"), d.filePath("a/col")} + opciones);
        QCOMPARE(base.codigo, 0);
        // The gallery of A was made with the same options and the same time, so what it finds can
        // come from nothing but the change to the skin.
        const Ejecucion revision = Ejecutar(QStringList{"--gallery", d.filePath("gb"), "--baseline", d.filePath("ga"), d.filePath("b/col")} + opciones);
        QCOMPARE(revision.codigo, 0);
        const QJsonArray fichas = QJsonDocument::fromJson(Leer(d.filePath("gb/gallery.json"))).object().value("skins").toArray();
        QStringList de_la_galeria;
        const QString tarjeta = "col/full/full.skin";
        // A card marked as removed belongs to the first gallery and has no counterpart among the
        // lines of --diff.
        for (const QJsonValue &f : fichas)
            if (f.toObject().value("change").toString() != "removed")
                for (const QJsonValue &l : f.toObject().value("changes").toArray())
                    de_la_galeria << l.toString();
        QStringList esperadas;
        // Puts the card's name where --diff has the path. A line about A is cut by A's length and
        // one about B by B's, as the two paths need not be equally long.
        for (const QString &l : QString::fromUtf8(r.salida).split('\n', Qt::SkipEmptyParts))
            esperadas << (l.startsWith(nombre_b + ":") ? tarjeta + l.mid(nombre_b.size()) : tarjeta + l.mid(a.size()));
        if (cambio != "zip")  // a card found under another path is another card
            QCOMPARE(de_la_galeria, esperadas);
        // The picture's marked pixels are exactly where the two renders differ.
        QCOMPARE(Ejecutar(QStringList{a, "-o", d.filePath("ra.png")} + opciones).codigo, 0);
        QCOMPARE(Ejecutar(QStringList{b, "-o", d.filePath("rb.png")} + opciones).codigo, 0);
        const QImage x(d.filePath("ra.png")), y(d.filePath("rb.png")), dif(d.filePath("d.png"));
        // Under the row of names, 16 px high.
        QCOMPARE(dif.size(), QSize(720, 336));
        // The picture is three screens side by side, 3 x 240 = 720 wide: A, B and the marks, under
        // a row of 16 px. That places B's pixel (c, f) at (240 + c, 16 + f) and its mark at (480 +
        // c, 16 + f).
        int marcadas = 0;
        for (int fila = 0; fila < 320; ++fila)
            for (int col = 0; col < 240; ++col) {
                // The top byte is masked off, so two pixels count as different by their colour
                // alone.
                const bool distinto = (x.pixel(col, fila) & 0xFFFFFF) != (y.pixel(col, fila) & 0xFFFFFF);
                QCOMPARE(dif.pixel(480 + col, 16 + fila) == qRgb(255, 0, 255), distinto);
                QCOMPARE(dif.pixel(col, 16 + fila), x.pixel(col, fila));
                QCOMPARE(dif.pixel(240 + col, 16 + fila), y.pixel(col, fila));
                marcadas += distinto;
            }
        // The pixel line must be there exactly when some pixel differs, which also covers the row
        // where a hidden element's key changed.
        QCOMPARE(marcadas > 0, lineas.contains("pixels"));
        if (marcadas > 0)
            QCOMPARE(linea_de_pixeles, Regiones_esperadas(x, y));
    }

    // The pixel line for two screens, from their 8-connected regions of
    // changed pixels found here by a plain flood over the whole screen.
    static QString Regiones_esperadas(const QImage &x, const QImage &y)
    {
        // Written apart from the program's own search and kept simple, so that a mistake in one is
        // not repeated in the other.
        const auto distinto = [&](int c, int f) { return (x.pixel(c, f) & 0xFFFFFF) != (y.pixel(c, f) & 0xFFFFFF); };
        QSet<int> vistos;
        QStringList cajas;
        int total = 0;
        // The scan goes row by row, so the regions come in the order of their first pixel, topmost
        // and then leftmost. The text lists them in that order and the program must do the same.
        for (int f = 0; f < 320; ++f)
            for (int c = 0; c < 240; ++c) {
                if (!distinto(c, f) || vistos.contains(f * 240 + c))
                    continue;
                QRect caja(c, f, 1, 1);
                QList<QPoint> pendientes{{c, f}};
                // A pixel is marked when it is put on the pile and not when it is taken off. It
                // can then be there just once, and total counts it once.
                vistos.insert(f * 240 + c);
                while (!pendientes.isEmpty()) {
                    const QPoint p = pendientes.takeLast();
                    ++total;
                    caja |= QRect(p, QSize(1, 1));
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const QPoint q = p + QPoint(dx, dy);
                            // The bounds are tested before the pixel is read, as the neighbours of
                            // an edge pixel lie outside the image. The centre, dx = dy = 0, is
                            // already marked and falls out by itself.
                            if (QRect(0, 0, 240, 320).contains(q) && distinto(q.x(), q.y())
                                && !vistos.contains(q.y() * 240 + q.x())) {
                                vistos.insert(q.y() * 240 + q.x());
                                pendientes << q;
                            }
                        }
                }
                cajas << QStringLiteral("%1 x %2 at %3, %4").arg(caja.width()).arg(caja.height()).arg(caja.x()).arg(caja.y());
            }
        // For one changed pixel at (5, 7) this gives " change: 1 pixel changed in 1 region: 1 x 1
        // at 5, 7". Both nouns follow their own count.
        return QStringLiteral(" change: %1 pixel%2 changed in %3 region%4: %5")
            .arg(total)
            .arg(total == 1 ? "" : "s")
            .arg(cajas.size())
            .arg(cajas.size() == 1 ? "" : "s")
            .arg(cajas.join("; "));
    }

    void png_valido()
    {
        // Every PNG written (a screen, a contact sheet) decodes to the
        // picture it was made from, by libpng (Qt's reader) and pngcheck.
        const Carga c = Cargar_y_componer(Ejemplo("full"), Opciones_de_diseno(), Escena_inicial(), {},
                                          QDateTime(QDate(2004, 3, 7), QTime(9, 5)));
        QTemporaryDir d;
        // Three pictures of different sizes go through the writer: the screen as it is, the screen
        // three times larger, and the whole contact sheet.
        for (const QImage &original : {c.escena.Renderizar_pantalla(1), c.escena.Renderizar_pantalla(3),
                                       Hoja_de_contactos(c, QDateTime(QDate(2004, 3, 7), QTime(9, 5)), 1)}) {
            const QByteArray png = Png_de(original);
            QVERIFY(!png.isEmpty());
            QCOMPARE(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32),
                     original.convertToFormat(QImage::Format_RGB32));
            Escribir(d.filePath("p.png"), png);
            if (!QStandardPaths::findExecutable("pngcheck").isEmpty())
                QCOMPARE(Herramienta(d.path(), "pngcheck", {"-q", d.filePath("p.png")}), 0);
        }
        // The skip comes after the loop, so the PNGs have been written and read back by then and a
        // failure there has already been reported as one.
        if (QStandardPaths::findExecutable("pngcheck").isEmpty())
            QSKIP("pngcheck is not installed: the PNGs were read back by libpng only");
    }

    void avisos_de_revision_data()
    {
        // Skin lines beside small bitmaps, and every warning --check must
        // print for them ("LINE: message"); an empty list: silent.
        QTest::addColumn<QByteArray>("lineas");
        QTest::addColumn<QStringList>("avisos");
        const QString rrggbb = "; write RRGGBB";
        QTest::newRow("color con almohadilla")
            << QByteArray("BGMODE=SOLID\nSOLIDCOLOR=#FF8000")
            << QStringList{"2: SOLIDCOLOR '#FF8000' has no leading hex digit: read as F0, drawn as (0, 0, 240); write "
                           "FF8000"};
        // The 0 is a hex digit and the x is not, so one digit counts. With F0 in front it reads
        // F00, which is 0x000F00: red 0, green 15, blue 0.
        QTest::newRow("color con 0x y espacios")
            << QByteArray("BGMODE=SOLID\nSOLIDCOLOR= 0xffe0a0")
            << QStringList{"2: SOLIDCOLOR ' 0xffe0a0' has 1 leading hex digits, not six: read as F00, drawn as (0, 15, "
                           "0); write FFE0A0"};
        QTest::newRow("color con nombre")
            << QByteArray("BGMODE=GRADIENT\nLEFTGRAD=red\nRIGHTGRAD=FFFFFF")
            << QStringList{"2: LEFTGRAD 'red' has no leading hex digit: read as F0, drawn "
                           "as (0, 0, 240); write RRGGBB, e.g. FF8000"};
        QTest::newRow("color de cinco cifras")
            << QByteArray("BGMODE=SOLID\nSOLIDCOLOR=12345")
            << QStringList{"2: SOLIDCOLOR '12345' has 5 leading hex digits, not six: read as 0, drawn as (0, 0, 0)"
                           + rrggbb};
        // Four digits after F0 make exactly six, F0ABCD. The added F0 is then taken as the red: F0
        // is 240, AB is 171 and CD is 205.
        QTest::newRow("color de cuatro cifras")
            << QByteArray("BGMODE=SOLID\nSOLIDCOLOR=ABCD")
            << QStringList{
                   "2: SOLIDCOLOR 'ABCD' has 4 leading hex digits, not six: read as F0ABCD, drawn as (240, 171, "
                   "205)"
                   + rrggbb};
        // What is accepted without a word: a mode in lower case, blanks and tabs among the six
        // digits, lower-case digits, and flags in either case.
        QTest::newRow("colores bien") << QByteArray(
            "BGMODE=solid\nSOLIDCOLOR= FF 80\t00\nTITLEFONT=Tahoma,9,ff8000,T,f,t")
                                      << QStringList{};
        QTest::newRow("tamano con letras")
            << QByteArray("BGMODE=SOLID\nTITLEFONT=Tahoma,eight")
            << QStringList{
                   "2: TITLEFONT size 'eight' is no number: drawn at 8 points; write the size in points, e.g. 9"};
        QTest::newRow("tamano fuera de rango")
            << QByteArray("BGMODE=SOLID\nCLOCKFONT=Tahoma,99999999")
            << QStringList{"2: CLOCKFONT size '99999999' is out of range: read as 32767"};
        // The fourth field is the bold flag and the sixth the shadow flag. The F between them is a
        // proper flag and brings no warning.
        QTest::newRow("banderas") << QByteArray("BGMODE=SOLID\nTITLEFONT=Tahoma,9,FFFFFF,YES,F,1")
                                  << QStringList{"2: TITLEFONT bold flag 'YES' is read as false; write T or F",
                                                 "2: TITLEFONT shadow flag '1' is read as false; write T or F"};
        QTest::newRow("color de fuente")
            << QByteArray("BGMODE=SOLID\nSMALLCLOCKFONT=Tahoma,7,#FFF")
            << QStringList{
                   "2: SMALLCLOCKFONT colour '#FFF' has no leading hex digit: read as F0, drawn as (0, 0, 240); "
                   "write RRGGBB, e.g. FF8000"};
        QTest::newRow("fuente que falta") << QByteArray("BGMODE=SOLID\nTITLEFONT=Comic Neue Bold,9")
                                          << QStringList{"2: TITLEFONT font 'Comic Neue Bold' is not installed here: "
                                                         "drawn as Arial"};
        // "Serif" is a name the font system would answer with some font of its choice. It is no
        // installed font, so it is reported like a missing one.
        QTest::newRow("alias generico") << QByteArray("BGMODE=SOLID\nSMALLCLOCKFONT=Serif,7")
                                        << QStringList{"2: SMALLCLOCKFONT font 'Serif' is not installed here: drawn as "
                                                       "Arial"};
        QTest::newRow("fuente sin nombre")
            << QByteArray("BGMODE=SOLID\nCLOCKFONT=,9") << QStringList{"2: CLOCKFONT names no font: drawn as Arial"};
        QTest::newRow("gemelas metricas")
            << QByteArray("BGMODE=SOLID\nTITLEFONT=arial,9\nCLOCKFONT=Times New Roman,8") << QStringList{};
        QTest::newRow("modo desconocido")
            << QByteArray("BGMODE=PLAID")
            << QStringList{"1: BGMODE 'PLAID' is none of SOLID, GRADIENT, FILE: the taskbar is drawn white"};
        QTest::newRow("file sin taskbar")
            << QByteArray("BGMODE=FILE")
            << QStringList{"1: BGMODE=FILE but no TASKBAR bitmap loaded: the white screen shows where the taskbar is"};
        QTest::newRow("taskbar pequena") << QByteArray("BGMODE=FILE\nTASKBAR=corta.bmp")
                                         << QStringList{"2: the TASKBAR bitmap is 200 x 26, smaller than 240 x 26: the "
                                                        "white screen shows beside and below it"};
        QTest::newRow("taskbar entera") << QByteArray("BGMODE=FILE\nTASKBAR=banda.bmp") << QStringList{};
        // The menu bar is stretched to 240 x 26 whatever its size: no white shows.
        QTest::newRow("menubar pequena") << QByteArray("BGMODE=SOLID\nMENUBAR=corta.bmp") << QStringList{};
        // 40 - 26 = 14 rows do not fit, and since the middle shows, 7 are lost at the top and 7 at
        // the bottom. The next row has exactly 26 and is silent, although it is 240 wide: the
        // width is not judged.
        QTest::newRow("icono alto") << QByteArray("BGMODE=SOLID\nLOGO=alto.bmp")
                                    << QStringList{"2: the LOGO bitmap is 40 rows high: only its middle 26 rows show"};
        QTest::newRow("icono de 26") << QByteArray("BGMODE=SOLID\nLOGO=banda.bmp") << QStringList{};
        QTest::newRow("bateria propia rara")
            << QByteArray("BGMODE=SOLID\nCUSTOMBATTERYCOLOR=true")
            << QStringList{"2: CUSTOMBATTERYCOLOR 'true' is read as NO; write YES or NO"};
        QTest::newRow("bateria propia pequena")
            << QByteArray("BGMODE=SOLID\nBATTERY/MEMORY=diminuta.bmp\nCUSTOMBATTERYCOLOR=YES")
            << QStringList{"2: the BATTERY/MEMORY bitmap is 6 x 5, too small for its two colour columns of 11 rows: "
                           "the colours it lacks keep their built-in values"};
        QTest::newRow("bateria propia bien") << QByteArray("BGMODE=SOLID\nCUSTOMBATTERYCOLOR=yes") << QStringList{};
        QTest::newRow("texto repetido") << QByteArray("BGMODE=GRADIENT\nBGMODE=SOLID")
                                        << QStringList{
                                               "2: BGMODE is given again (first at line 1): line 2's value is in "
                                               "effect; give each key once"};
        QTest::newRow("imagen repetida que carga") << QByteArray("BGMODE=SOLID\nLOGO=alto.bmp\nLOGO=banda.bmp")
                                                   << QStringList{"3: LOGO is given again (first at line 2): line 3's "
                                                                  "value is in effect; give each key once"};
    }
    void avisos_de_revision()
    {
        // A later image entry that fails leaves the earlier bitmap: that
        // line is the one in effect (the failure itself is an error line).
        QFETCH(QByteArray, lineas);
        QFETCH(QStringList, avisos);
        QTemporaryDir d;
        const QString s = Skin_entre_bitmaps_de_prueba(d, lineas);
        const Ejecucion r = Ejecutar({s, "--check"});
        QStringList vistos;
        // Each line must be a warning about this very file. An error or a note fails the test, so
        // the rows of the table are limited to skins that give nothing but warnings.
        for (const QString &l : QString::fromUtf8(r.salida).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("^(.+):([0-9]+):[0-9]+: warning: (.*) \\[[a-z0-9-]+\\]$")).match(l);
            QVERIFY2(m.hasMatch() && m.captured(1) == s, qPrintable(l));
            vistos << m.captured(2) + ": " + m.captured(3);
        }
        QCOMPARE(vistos, avisos);
        // Warnings alone pass a check, and fail it with --strict.
        QCOMPARE(r.codigo, 0);
        QCOMPARE(Ejecutar({s, "--check", "--strict"}).codigo, avisos.isEmpty() ? 0 : 3);
    }

    void repetida_que_falla_deja_la_primera()
    {
        QTemporaryDir d;
        Crear_bmp(d.filePath("logo.bmp"), 20, 20, Qt::red);
        const QString s = d.filePath("a.skin");
        Escribir(s, "BGMODE=SOLID\nLOGO=logo.bmp\nLOGO=falta.bmp\n");
        const Ejecucion r = Ejecutar({s, "--check"});
        QCOMPARE(r.codigo, 3);
        QCOMPARE(QString::fromUtf8(r.salida),
                 s + ":3:6: error: image LOGO: " + d.filePath("falta.bmp") + ": file not found [bitmap-not-found]\n"
                     + s
                     + ":3:1: warning: LOGO is given again (first at line 2): line 2's value is in effect; give each "
                       "key once [key-repeated]\n");
    }

    void la_skin_de_los_errores_de_siempre()
    {
        // The usual mistakes of a skin written from the documents alone: each
        // is named on a line of its own, with what to write instead, and
        // every line is one an editor and a CI annotator read.
        QTemporaryDir d;
        const QString s = d.filePath("errores.skin");
        Escribir(s,
                 "BGMODE=SOLID\r\nSOLIDCOLOR=#FF8000\r\nBGMODE=GRADIENT\r\nLEFTGRAD=red\r\nRIGHTGRAD=12345\r\n"
                 "TITLEFONT=Comic Neue Bold,eight,FFFFFF,T,F,YES\r\nCUSTOMBATTERYCOLOR=true\r\n"
                 "HOME=C:\\skins\\home.bmp\r\nLOGO2=\r\n");
        const Ejecucion r = Ejecutar({s, "--check"});
        QCOMPARE(r.codigo, 3);
        const QStringList lineas = QString::fromUtf8(r.salida).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList esperadas{
            "2:12: warning: SOLIDCOLOR '#FF8000' has no leading hex digit: read as F0, drawn as (0, 0, 240); write "
            "FF8000 [colour-not-rrggbb]",
            "3:1: warning: BGMODE is given again (first at line 1): line 3's value is in effect; give each key once "
            "[key-repeated]",
            "4:10: warning: LEFTGRAD 'red' has no leading hex digit: read as F0, drawn as (0, 0, 240); write RRGGBB, "
            "e.g. FF8000 [colour-not-rrggbb]",
            "5:11: warning: RIGHTGRAD '12345' has 5 leading hex digits, not six: read as 0, drawn as (0, 0, 0); write "
            "RRGGBB [colour-not-rrggbb]",
            "6:27: warning: TITLEFONT size 'eight' is no number: drawn at 8 points; write the size in points, e.g. 9 "
            "[font-size-not-number]",
            "6:44: warning: TITLEFONT shadow flag 'YES' is read as false; write T or F [font-flag-not-tf]",
            "6:11: warning: TITLEFONT font 'Comic Neue Bold' is not installed here: drawn as Arial "
            "[font-not-installed]",
            "7:20: warning: CUSTOMBATTERYCOLOR 'true' is read as NO; write YES or NO [yes-no-expected]",
            "8:6: error: image HOME: " + d.filePath("C:/skins/home.bmp") + ": file not found [bitmap-not-found]",
            "8:6: note: an absolute Windows path never loads: name the file relative to the skin's folder "
            "[windows-path]",
            "9:1: error: unknown key: LOGO2= [unknown-key]",
            "9:1: note: did you mean 'LOGO'? [did-you-mean]",
        };
        QStringList sin_skin;
        for (const QString &l : lineas) {
            QVERIFY2(l.startsWith(s + ":"), qPrintable(l));
            sin_skin << l.mid(s.size() + 1);
        }
        QCOMPARE(sin_skin, esperadas);
        // The form that tools look for: a file, up to two numbers, a severity, the message and the
        // code. Counting the lines that match against all the lines shows that none falls outside
        // it.
        static const QRegularExpression gcc(
            QStringLiteral("^[^:]+(:[0-9]+){0,2}: (error|warning|note): .* \\[[a-z0-9-]+\\]$"));
        QCOMPARE(lineas.filter(gcc).size(), lineas.size());
        // vim -q takes every line as an entry of its quickfix list.
        if (QStandardPaths::findExecutable(QStringLiteral("vim")).isEmpty())
            QSKIP("vim is not installed: its quickfix reading is not checked");
        Escribir(d.filePath("lineas.txt"), r.salida);
        QProcess vim;
        // vim runs without a window or settings, reads the lines with -q, and writes to a file how
        // many became entries with a real line number. That count has to equal the number of lines
        // printed.
        vim.start(QStringLiteral("vim"),
                  {"-es", "-N", "-u", "NONE", "-q", d.filePath("lineas.txt"), "-c", "redir! > " + d.filePath("cuenta"),
                   "-c", "echo len(filter(getqflist(), 'v:val.valid && v:val.lnum > 0'))", "-c", "redir END", "-c",
                   "qa!"});
        QVERIFY(vim.waitForFinished(30000));
        QCOMPARE(Leer(d.filePath("cuenta")).trimmed(), QByteArray::number(lineas.size()));
    }

    void varias_skins_en_una_revision()
    {
        // Every skin is checked; the exit says the worst: 1 when one did not open.
        QTemporaryDir d;
        const QString mala = d.filePath("mala.skin"), aviso = d.filePath("aviso.skin"),
                      falta = d.filePath("falta.skin");
        Escribir(mala, "SHADOWS=YES\r\n");
        Escribir(aviso, "BGMODE=PLAID\r\n");
        // The output follows the order of the arguments, the warning's skin first, although an
        // error is the graver. The clean skin adds no line but does count in "2 of 3 skins".
        const Ejecucion tres = Ejecutar({"--check", aviso, mala, Ejemplo("full")});
        QCOMPARE(tres.codigo, 3);
        QCOMPARE(QString::fromUtf8(tres.salida),
                 aviso
                     + ":1:8: warning: BGMODE 'PLAID' is none of SOLID, GRADIENT, FILE: the taskbar is drawn white "
                       "[bgmode-unknown]\n"
                     + mala + ":1:1: error: unknown key: SHADOWS=YES [unknown-key]\n");
        // A summary on stderr, as linters end: what was found, in how many skins.
        QCOMPARE(tres.errores, "zarvel-render: 2 problems (1 error, 1 warning, 0 notes) in 2 of 3 skins\n");
        // A skin that cannot be opened does not stop the check of the next one. Its exit 1
        // prevails over the 3 that the other would give.
        const Ejecucion uno = Ejecutar({"--check", falta, mala});
        QCOMPARE(uno.codigo, 1);
        QVERIFY2(uno.salida.startsWith((falta + ":1:1: error: cannot open: No such file or directory [cannot-open]\n"
                                        + mala + ":1:1: error: unknown key")
                                           .toUtf8()),
                 uno.salida.constData());
        // The skin that did not open counts among the 2 skins but not as a problem: the one error
        // in the summary is the unknown key.
        QCOMPARE(QString::fromUtf8(uno.errores),
                 "zarvel-render: cannot open skin '" + falta + "': No such file or directory\n"
                 "zarvel-render: 1 problem (1 error, 0 warnings, 0 notes) in 1 of 2 skins\n");
        // Nothing found: silence, on stderr too.
        const Ejecucion limpia = Ejecutar({"--check", Ejemplo("full"), Ejemplo("solid")});
        QCOMPARE(limpia.codigo, 0);
        QCOMPARE(limpia.errores, QByteArray());
        QCOMPARE(Ejecutar({"--check", aviso, Ejemplo("full")}).codigo, 0);
        QCOMPARE(Ejecutar({"--check", "--strict", aviso, Ejemplo("full")}).codigo, 3);
    }

    void progreso_de_una_revision_larga()
    {
        // More than 20 skins on a terminal: a progress line on stderr,
        // erased before each skin's lines; piped, only the lines and the summary.
        QTemporaryDir d;
        // 21 is the first number past the 20 that go without a progress line. The names have two
        // digits, s00 to s20, so the alphabetical order is also the numerical one.
        for (int i = 0; i < 21; ++i)
            Escribir(d.filePath(QStringLiteral("c/s%1.skin").arg(i, 2, 10, QLatin1Char('0'))),
                     i == 3 ? "FOO=1\r\n" : "BGMODE=SOLID\r\n");
        const QString linea = d.filePath("c/s03.skin") + ":1:1: error: unknown key: FOO=1 [unknown-key]";
        const Ejecucion tubo = Ejecutar({"--check", d.filePath("c")});
        QCOMPARE(tubo.codigo, 3);
        QCOMPARE(QString::fromUtf8(tubo.salida), linea + "\n");
        QCOMPARE(tubo.errores, "zarvel-render: 1 problem (1 error, 0 warnings, 0 notes) in 1 of 21 skins\n");
        if (QProcess::execute("script", {"-V"}) != 0)
            QSKIP("script is not installed: the progress line is not seen on a terminal");
        // Runs script directly, without undoing the terminal's line ends as Salida_en does, since
        // the carriage returns are part of what is checked.
        auto en_terminal = [&](const QString &carpeta) {
            QProcess t;
            t.start("script", {"-qfec", QStringLiteral("'%1' --check --color=never '%2'").arg(ZARVEL_RENDER, carpeta),
                               "/dev/null"});
            t.waitForFinished(60000);
            return t.readAllStandardOutput();
        };
        const QByteArray terminal = en_terminal(d.filePath("c"));
        // The current number is padded to the width of the total, so the line does not shift as it
        // counts up. The erase to the end of the line clears what a longer name before it left.
        QVERIFY2(terminal.contains("\r[ 1/21] " + d.filePath("c/s00.skin").toUtf8() + "\x1b[K"), terminal.constData());
        QVERIFY2(terminal.contains("[21/21] "), terminal.constData());
        // The progress line is wiped before a problem is printed, or the problem would begin
        // behind its remains.
        QVERIFY2(terminal.contains("\r\x1b[K" + linea.toUtf8() + "\r\n"), terminal.constData());
        // One file fewer makes 20, and the progress line has to be gone.
        QVERIFY(QFile::remove(d.filePath("c/s20.skin")));
        QVERIFY(!en_terminal(d.filePath("c")).contains("[ 1/20]"));
    }

    void revision_en_json()
    {
        QTemporaryDir d;
        const QString s = d.filePath("j.skin"), falta = d.filePath("falta.skin");
        Escribir(s, "LOGOO=x\r\nBGMODE=SOLID\r\nSOLIDCOLOR=#FF8000\r\nHOME=gone.bmp\r\n");
        const Ejecucion r = Ejecutar({"--check", "--json", s, falta});
        QCOMPARE(r.codigo, 1);
        const QList<QByteArray> lineas = r.salida.split('\n');
        // One object a line, for the skin that opened and for the one that did not, so a reader
        // can take each skin as it comes.
        QCOMPARE(lineas.size(), 3);  // two objects and the last line end
        QVERIFY(lineas[2].isEmpty());
        QJsonParseError error;
        const QJsonObject j = QJsonDocument::fromJson(lineas[0], &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(j["skin"].toString(), s);
        QCOMPARE(j["opened"].toBool(), true);
        const QJsonArray p = j["problems"].toArray();
        QCOMPARE(p.size(), 4);
        // Compares one problem field by field, and its set of fields as a whole. A failed QCOMPARE
        // in here returns from the lambda and not from the test, so the failure is recorded and
        // the other problems are still compared.
        auto es = [&](int i, int linea, const QJsonValue &columna, const char *codigo, const char *severidad,
                      const QJsonValue &clave, const QString &mensaje, const QString &texto) {
            const QJsonObject o = p[i].toObject();
            QCOMPARE(o.keys(), (QStringList{"code", "column", "key", "line", "message", "severity", "silenced", "text"}));
            QCOMPARE(o["line"].toInt(), linea);
            QCOMPARE(o["column"], columna);
            QCOMPARE(o["code"].toString(), QLatin1String(codigo));
            QCOMPARE(o["silenced"], QJsonValue(false));
            QCOMPARE(o["severity"].toString(), QLatin1String(severidad));
            QCOMPARE(o["key"], clave);
            QCOMPARE(o["message"].toString(), mensaje);
            QCOMPARE(o["text"].toString(), texto);
        };
        // An unknown key has a null "key", because it is none of the skin's known ones; the line
        // as written is in "text" instead.
        es(0, 1, 1, "unknown-key", "error", QJsonValue::Null, "unknown key", "LOGOO=x");
        es(1, 1, 1, "did-you-mean", "note", QJsonValue::Null, "did you mean 'LOGO'?", "");
        es(2, 3, 12, "colour-not-rrggbb", "warning", "SOLIDCOLOR",
           "SOLIDCOLOR '#FF8000' has no leading hex digit: read as F0, drawn as (0, 0, 240); write FF8000",
           "");
        es(3, 4, 6, "bitmap-not-found", "error", "HOME", "file not found", "image HOME: " + d.filePath("gone.bmp"));
        const QJsonObject sin_abrir = QJsonDocument::fromJson(lineas[1], &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        // The object has the same fields as an opened skin's, and the reason besides. A reader can
        // go through its problems without treating it apart.
        QCOMPARE(sin_abrir.keys(), (QStringList{"not_shown", "opened", "problems", "reason", "skin"}));
        QCOMPARE(sin_abrir["opened"].toBool(), false);
        QCOMPARE(sin_abrir["reason"].toString(), QStringLiteral("No such file or directory"));
        // Its one problem, as the text line tells it.
        QCOMPARE(sin_abrir["problems"].toArray().size(), 1);
        const QJsonObject no_abre = sin_abrir["problems"].toArray()[0].toObject();
        QCOMPARE(no_abre["code"].toString(), QStringLiteral("cannot-open"));
        QCOMPARE(no_abre["line"].toInt(), 1);
        QCOMPARE(no_abre["column"].toInt(), 1);
        // A clean skin: one object with no problems, exit 0.
        const Ejecucion limpia = Ejecutar({"--check", "--json", Ejemplo("full")});
        QCOMPARE(limpia.codigo, 0);
        QCOMPARE(QJsonDocument::fromJson(limpia.salida).object()["problems"].toArray().size(), 0);
    }

    void notas_de_revision_data()
    {
        // A line --check reports, and the note it must add after it (empty: none).
        QTest::addColumn<QByteArray>("linea");
        QTest::addColumn<QString>("nota");
        QTest::newRow("una letra de mas") << QByteArray("LOGOO=x.bmp") << "did you mean 'LOGO'?";
        QTest::newRow("a la par de dos") << QByteArray("CUSTOM3=a") << "";  // CUSTOM1 and CUSTOM2: no guess
        // With one or two letters almost any key would be a change or two away, so none is
        // offered.
        QTest::newRow("una letra") << QByteArray("B=1") << "";
        QTest::newRow("dos letras") << QByteArray("OJ=1") << "";
        QTest::newRow("corta a dos cambios") << QByteArray("FOO=bar") << "";
        QTest::newRow("corta a un cambio") << QByteArray("HOMW=h.bmp") << "did you mean 'HOME'?";
        QTest::newRow("larga a un tercio") << QByteArray("TITLEFOTN=Tahoma") << "did you mean 'TITLEFONT'?";
        // Three letters of nine differ, exactly a third, and the name is still offered. The next
        // row changes a fourth letter and gets none.
        QTest::newRow("larga a tres de nueve") << QByteArray("TXTLXFXNT=Tahoma") << "did you mean 'TITLEFONT'?";
        QTest::newRow("larga pasado un tercio") << QByteArray("TXTLXFXNX=Tahoma") << "";
        QTest::newRow("una letra de menos, minusculas") << QByteArray("titlefnt=Tahoma") << "did you mean 'TITLEFONT'?";
        QTest::newRow("valor vacio") << QByteArray("LOGO2=") << "did you mean 'LOGO'?";
        QTest::newRow("lejos de todo") << QByteArray("ZZZZZZ=1") << "";
        QTest::newRow("tres cambios") << QByteArray("LXGXX=1") << "";
        const QString windows = "an absolute Windows path never loads: name the file relative to the skin's folder";
        QTest::newRow("ruta de windows") << QByteArray("HOME=C:\\skins\\home.bmp") << windows;
        QTest::newRow("ruta de windows con barras") << QByteArray("HOME=d:/skins/home.bmp") << windows;
        QTest::newRow("ruta de red") << QByteArray("HOME=\\\\server\\home.bmp") << windows;
        // The file is missing, but the path is relative as it should be, so the note about Windows
        // paths would be wrong here.
        QTest::newRow("relativa que falta") << QByteArray("HOME=skins\\home.bmp") << "";
        // Two neighbours swapped are one slip; words of values get the same rule.
        QTest::newRow("vecinas cambiadas") << QByteArray("MNEU=m.bmp") << "did you mean 'MENU'?";
        QTest::newRow("vecinas al final") << QByteArray("HOEM=h.bmp") << "did you mean 'HOME'?";
        // Counted as two replacements this slip would be too far for so short a word. Two
        // neighbours swapped count as one, for modes as well as for keys.
        QTest::newRow("un modo con vecinas cambiadas") << QByteArray("BGMODE=SOLDI") << "did you mean 'SOLID'?";
        QTest::newRow("un modo mal escrito") << QByteArray("BGMODE=Gradiant") << "did you mean 'GRADIENT'?";
        QTest::newRow("un modo lejos de todos") << QByteArray("BGMODE=PLAID") << "";
        QTest::newRow("si o no") << QByteArray("CUSTOMBATTERYCOLOR=YSE") << "did you mean 'YES'?";
        QTest::newRow("ni si ni no") << QByteArray("CUSTOMBATTERYCOLOR=true") << "";
    }
    void notas_de_revision()
    {
        QFETCH(QByteArray, linea);
        QFETCH(QString, nota);
        const QString s = dir.filePath("nota.skin");
        Escribir(s, "# first\r\n" + linea + "\r\n");
        const Ejecucion r = Ejecutar({s, "--check"});
        const QStringList lineas = QString::fromUtf8(r.salida).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The rows mix errors and warnings, so the exit expected follows from the first line.
        // value gives an empty string when nothing was printed, and the next check then fails
        // without reading past the end of the list.
        QCOMPARE(r.codigo, lineas.value(0).contains(": warning: ") ? 0 : 3);
        QVERIFY2(lineas.value(0).startsWith(s + ":2:"), qPrintable(lineas.value(0)));
        QCOMPARE(lineas.size(), nota.isEmpty() ? 1 : 2);
        if (!nota.isEmpty()) {
            // On the problem's own line and column, in gcc's form.
            const QString donde = lineas[0].section(QStringLiteral(": "), 0, 0);
            // A note repeats the place of its problem, so that an editor jumps to the same spot
            // from either line.
            QVERIFY2(QRegularExpression(QStringLiteral("^.+:2:[0-9]+$")).match(donde).hasMatch(), qPrintable(donde));
            QVERIFY2(lineas[1].startsWith(donde + ": note: " + nota + " ["), qPrintable(lineas[1]));
        }
    }

    void revision_de_bytes_raros_data()
    {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QString>("esperado");  // after "SKIN:"
        // The same two skin lines in both byte orders: each character gets a zero byte after it or
        // before it, behind the matching mark. The loader must say one thing about the whole file
        // and not one about every line.
        QByteArray utf16_le("\xFF\xFE"), utf16_be("\xFE\xFF");
        for (const char c : QByteArray("LOGO=logo.bmp\r\nSHADOWS=YES\r\n")) {
            utf16_le += c, utf16_le += '\0';
            utf16_be += '\0', utf16_be += c;
        }
        const QString unicode = QStringLiteral("1:1: error: this file is UTF-16: save it as ANSI or UTF-8 [utf16-file]");
        QTest::newRow("UTF-16 LE") << utf16_le << unicode;
        QTest::newRow("UTF-16 BE") << utf16_be << unicode;
        // The length 3 keeps the NUL inside. The literal is cut after \x01 because C is a hex
        // digit and would be taken into the escape.
        QTest::newRow("NUL y controles") << (QByteArray("A\0B", 3)
                                             + "\x01"
                                               "C\x7F=1\r\n")
                                         << QStringLiteral("1:1: error: unknown key: A\\x00B\\x01C\\x7F=1 [unknown-key]");
        // Raw, they would reorder what the terminal shows of the line.
        QTest::newRow("controles bidireccionales")
            << QByteArray("K\xe2\x80\xaeX\xe2\x81\xa6Y\xe2\x81\xa9\xe2\x80\xaa=1\r\n")
            << QStringLiteral("1:1: error: unknown key: K\\u{202E}X\\u{2066}Y\\u{2069}\\u{202A}=1 [unknown-key]");
        // The byte 81 stands for no character in Windows-1252 and is shown as an escape, while the
        // backslash typed in the key is left as it is and not doubled.
        QTest::newRow("C1 de 1252 y barra")
            << QByteArray("K\x81\\x=1\r\n") << QStringLiteral("1:1: error: unknown key: K\\x81\\x=1 [unknown-key]");
    }
    void revision_de_bytes_raros()
    {
        // One clear line for a file saved as "Unicode"; bytes no editor can
        // show are written \xNN, so every problem stays one readable line.
        QFETCH(QByteArray, contenido);
        QFETCH(QString, esperado);
        const QString s = dir.filePath("raro.skin");
        Escribir(s, contenido);
        const Ejecucion r = Ejecutar({s, "--check"});
        QCOMPARE(r.codigo, 3);
        QCOMPARE(QString::fromUtf8(r.salida), s + ":" + esperado + "\n");
        // Without --check the same file still draws and exits 0: unreadable lines are passed over
        // and do not stop a render.
        QCOMPARE(Ejecutar({s, "-o", dir.filePath("raro.png")}).codigo, 0);
    }

    void version_y_ayuda()
    {
        const Ejecucion v = Ejecutar({"--version"});
        QCOMPARE(v.codigo, 0);
        QVERIFY2(v.salida.startsWith("zarvel-render " ZARVEL_VERSION "\nCopyright (C) 2026 The Zarvel Preview authors\n"
                                     "License MIT: <https://opensource.org/licenses/MIT>.\n"),
                 v.salida.constData());
        QVERIFY(v.salida.endsWith("There is NO WARRANTY, to the extent permitted by law.\n"));
        const Ejecucion a = Ejecutar({"--help"});
        QCOMPARE(a.codigo, 0);
        // The program's name, not the path it was started by.
        // Every form of the command, and what each exit status means for --diff too.
        QVERIFY2(a.salida.startsWith("Usage: zarvel-render [options] SKIN\n"
                                     "       zarvel-render --check [options] SKIN...\n"
                                     "       zarvel-render --diff [options] A B\n"
                                     "       zarvel-render --gallery DIR [options] SOURCE...\n"),
                 a.salida.left(240).constData());
        QVERIFY(a.salida.contains("  3  --check found problems, or --diff found a change\n"));
        QVERIFY2(a.salida.contains("Report problems through the project's issue tracker: see README.md"),
                 a.salida.right(200).constData());
        for (const char *palabra : {"start", "title", "notifications", "connection", "custom1", "custom2", "battery",
                                    "volume", "menu", "home", "clock", "standard", "small", "--check", "--layout"})
            QVERIFY2(a.salida.contains(palabra), palabra);
        // The statuses are listed in the help as two spaces, the number and two spaces. A new
        // status needs its line there and this bound raised.
        for (int codigo = 0; codigo <= 4; ++codigo)
            QVERIFY(a.salida.contains(QByteArray("  ") + QByteArray::number(codigo) + "  "));
    }

    void mensajes_de_error_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("no existe") << QStringList{"nothere.skin"} << 1
                                   << "zarvel-render: cannot open skin 'nothere.skin': No such file or directory\n";
        QTest::newRow("carpeta") << QStringList{"/tmp"} << 1
                                 << "zarvel-render: cannot open skin '/tmp': Is a directory\n";
        QTest::newRow("salida sin carpeta")
            << QStringList{Ejemplo("full"), "-o", "/no/such/dir/x.png"} << 4
            << "zarvel-render: cannot write '/no/such/dir/x.png': No such file or directory\n";
        QTest::newRow("uso") << QStringList{"--bogus", Ejemplo("full")} << 2
                             << "zarvel-render: unknown option '--bogus'\nTry 'zarvel-render --help'.\n";
        QTest::newRow("uso con valor") << QStringList{"--bogus=3", Ejemplo("full")} << 2
                                       << "zarvel-render: unknown option '--bogus'\nTry 'zarvel-render --help'.\n";
        // A plain slip of an option is named, by the rule for a skin's keys.
        QTest::newRow("opcion mal escrita") << QStringList{"--chek", Ejemplo("full")} << 2
                                            << "zarvel-render: unknown option '--chek'; did you mean '--check'?\n"
                                               "Try 'zarvel-render --help'.\n";
        // The name is cut at the equals sign before it is looked up, so a slip is recognised with
        // or without a value and the value is not repeated in the message.
        QTest::newRow("opcion mal escrita con valor")
            << QStringList{"--galery=g", Ejemplo("full")} << 2
            << "zarvel-render: unknown option '--galery'; did you mean '--gallery'?\nTry 'zarvel-render --help'.\n";
        QTest::newRow("corta, sin parecida") << QStringList{"-q", Ejemplo("full")} << 2
                                             << "zarvel-render: unknown option '-q'\nTry 'zarvel-render --help'.\n";
        const QString f = Ejemplo("full");
        const QString intento = "Try 'zarvel-render --help'.\n";
        QTest::newRow("codigo desconocido") << QStringList{"--check", f, "--disable", "unknown-kay"} << 2
                                            << "zarvel-render: --disable: unknown code 'unknown-kay'; did you mean "
                                               "'unknown-key'?\n" + intento;
        QTest::newRow("formato desconocido") << QStringList{"--check", f, "--format=xml"} << 2
                                             << "zarvel-render: --format must be text, json or sarif, not \"xml\"\n"
                                                    + intento;
        QTest::newRow("color desconocido") << QStringList{"--check", f, "--color=yes"} << 2
                                           << "zarvel-render: --color must be auto, always or never, not \"yes\"\n"
                                                  + intento;
        QTest::newRow("json y sarif") << QStringList{"--check", f, "--json", "--format=sarif"} << 2
                                      << "zarvel-render: --json cannot be given with --format sarif\n" + intento;
        QTest::newRow("sarif vigilado") << QStringList{"--check", f, "--watch", "--format=sarif"} << 2
                                        << "zarvel-render: --format sarif is one log of one run: it cannot be given "
                                           "with --watch\n"
                                               + intento;
        QTest::newRow("--format sin check") << QStringList{f, "--format=json"} << 2
                                            << "zarvel-render: --format needs --check or --diff\n" + intento;
        QTest::newRow("diff de una") << QStringList{"--diff", f} << 2
                                     << "zarvel-render: --diff needs two skins, A and B\n" + intento;
        QTest::newRow("diff con check") << QStringList{"--diff", f, f, "--check"} << 2
                                        << "zarvel-render: --diff cannot be given with --check\n" + intento;
        // These three need --check for the same reason and give the same text. The message names
        // the option without its value, so the part before the equals sign is cut out of the
        // argument.
        for (const char *sola : {"--color=never", "--disable=unknown-key", "--enable=unknown-key"})
            QTest::newRow(sola) << QStringList{f, sola} << 2
                                << QStringLiteral("zarvel-render: %1 needs --check\n")
                                           .arg(QString::fromLatin1(sola).section(QLatin1Char('='), 0, 0))
                                       + intento;
        QTest::newRow("link-base sin galeria") << QStringList{f, "--link-base", "https://example.org/"} << 2
                                               << "zarvel-render: --link-base needs --gallery\n" + intento;
        QTest::newRow("baseline sin galeria") << QStringList{f, "--baseline", "/tmp"} << 2
                                              << "zarvel-render: --baseline needs --gallery\n" + intento;
        QTest::newRow("ayuda") << QStringList{"--help"} << 0 << "";
    }
    // Compares the whole of stderr, so a single stray line from a library fails the test. The
    // program is started here and not through Ejecutar because the environment itself is part of
    // the case.
    void mensajes_de_error()
    {
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QFETCH(QString, mensaje);
        // As cron or ssh start it: no XDG_RUNTIME_DIR, a desktop platform
        // inherited and no display. Only our own message comes, Qt makes no
        // runtime folder in the temporary folder, and nothing aborts.
        QProcess p;
        // An empty folder given to the program as its temporary one. Anything left there shows at
        // the end, hidden entries included.
        QTemporaryDir temporal;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("TMPDIR"), temporal.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZARVEL_RENDER), args);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), codigo);
        const QString errores = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(errores, mensaje);
        QCOMPARE(QDir(temporal.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        for (const QString &l : errores.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            QVERIFY2(l.startsWith(QLatin1String("zarvel-render: "))
                         || l == QLatin1String("Try 'zarvel-render --help'."),
                     qPrintable(l));
    }

    void salida_a_una_tuberia()
    {
        // -o - writes the PNG to standard output, straight through.
        QProcess render, cabeza;
        // The pipe between the two has to be set before either process starts.
        render.setStandardOutputProcess(&cabeza);
        cabeza.start(QStringLiteral("head"), {"-c", "8"});
        render.start(QStringLiteral(ZARVEL_RENDER), {Ejemplo("full"), "-o", "-"});
        // The exit status is not checked, because head leaves after 8 bytes and the rest of the
        // write may then find no reader. Those 8 bytes are the fixed signature of a PNG: text
        // printed before the picture would be seen.
        QVERIFY(render.waitForFinished(60000));
        QVERIFY(cabeza.waitForFinished(60000));
        QCOMPARE(cabeza.readAllStandardOutput(), QByteArray("\x89PNG\r\n\x1a\n"));
        const Ejecucion r = Ejecutar({Ejemplo("full"), "-o", "/dev/stdout", "--at", a_las});
        QCOMPARE(r.codigo, 0);
        QCOMPARE(QImage::fromData(r.salida, "PNG").size(), QSize(240, 320));
    }

    void stdout_que_falla_data()
    {
        // Through a shell, so the descriptor can be closed or sent to
        // /dev/full before the command starts.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("redireccion");
        QTest::addColumn<QString>("motivo");
        const QString f = Ejemplo("full");
        const QString problemas = dir.filePath("problemas.skin");
        // Qt Test calls the data function before the rows run, so the file is there for each of
        // them. It needs problems, since a check of a clean skin prints nothing and would have
        // nothing to fail on.
        Escribir(problemas, "SHADOWS=YES\r\nLOGO=missing.bmp\r\n");
        QTest::newRow("layout, disco lleno") << QStringList{f, "--layout"} << ">/dev/full"
                                             << "No space left on device";
        QTest::newRow("check, disco lleno") << QStringList{problemas, "--check"} << ">/dev/full"
                                            << "No space left on device";
        QTest::newRow("png, disco lleno") << QStringList{f, "-o", "-"} << ">/dev/full"
                                          << "No space left on device";
        QTest::newRow("ayuda, disco lleno") << QStringList{"--help"} << ">/dev/full"
                                            << "No space left on device";
        QTest::newRow("layout, stdout cerrado") << QStringList{f, "--layout"} << ">&-"
                                                << "Bad file descriptor";
        QTest::newRow("check, stdout cerrado") << QStringList{problemas, "--check"} << ">&-"
                                               << "Bad file descriptor";
        QTest::newRow("version, stdout cerrado") << QStringList{"--version"} << ">&-"
                                                 << "Bad file descriptor";
    }
    void stdout_que_falla()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, redireccion);
        QFETCH(QString, motivo);
        QProcess p;
        // After -c and its text, sh takes the next argument as $0, here the program, and the rest
        // as "$@", so no argument needs quoting. exec puts the program in the shell's place, and
        // the exit status read below is its own.
        p.start(QStringLiteral("/bin/sh"),
                QStringList{"-c", "exec \"$0\" \"$@\" " + redireccion, QStringLiteral(ZARVEL_RENDER)} + args);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 4);
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
                 QStringLiteral("zarvel-render: cannot write standard output: %1\n").arg(motivo));
    }

    void stdout_en_tmpfs_lleno()
    {
        // A real full file system: the JSON must not vanish with exit 0.
        QTemporaryDir d;
        const QString punto = d.filePath("lleno");
        if (!Montar_tmpfs_pequeno(punto))
            QSKIP("mounting a small tmpfs is not allowed here (needs root outside a locked-down container)");
        // The file for stdout is made after the space has run out: it can be created, but no data
        // fits in it.
        Llenar_hasta_el_final(punto);
        QProcess p;
        p.setStandardOutputFile(punto + "/layout.json");
        p.start(QStringLiteral(ZARVEL_RENDER), {Ejemplo("full"), "--layout"});
        QVERIFY(p.waitForFinished(60000));
        const QByteArray errores = p.readAllStandardError();
        // Unmounted before the comparisons, because a failed one returns at once and would leave
        // the mount inside a folder that is about to be removed.
        QProcess::execute("umount", {punto});
        QCOMPARE(p.exitCode(), 4);
        QCOMPARE(errores, QByteArray("zarvel-render: cannot write standard output: No space left on device\n"));
    }

    void salida_que_no_cabe_conserva_la_vieja()
    {
        // The write fails for real (RLIMIT_FSIZE); the old PNG stays whole.
        QTemporaryDir d;
        const QString png = d.filePath("out.png");
        const QByteArray viejo("an old picture the author keeps");
        Escribir(png, viejo);
        // The limit of 4096 bytes is less than the picture needs, so the write breaks off in the
        // middle. Keeping the old file whole means the new one must be complete before it takes
        // its place.
        const int codigo = Ejecutar_crudo({QFile::encodeName(Ejemplo("full")), "-o", QFile::encodeName(png)},
                                          d.filePath("salida.txt"), nullptr, [] {
                                              // The signal as a shell leaves it: the command must not die of it.
                                              std::signal(SIGXFSZ, SIG_DFL);
                                              const rlimit r{4096, 4096};
                                              setrlimit(RLIMIT_FSIZE, &r);
                                          });
        QCOMPARE(codigo, 4);
        QCOMPARE(Leer(png), viejo);
        // The listing includes hidden files, so a half-written temporary file left beside the
        // picture would be found.
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"out.png", "salida.txt"}));
    }

    void codigos_de_salida_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        const QString f = Ejemplo("full");
        QTest::newRow("opcion desconocida") << QStringList{f, "--bogus"} << 2;
        QTest::newRow("sin skin") << QStringList{"--layout"} << 2;
        QTest::newRow("orden corto") << QStringList{f, "--order", "1,2,3"} << 2;
        // There are ten numbers here, so it is the repeated 1 and the missing 2 that must be
        // refused and not the length.
        QTest::newRow("orden repetido") << QStringList{f, "--order", "1,1,3,4,5,6,7,8,9,10"} << 2;
        QTest::newRow("orden no numerico") << QStringList{f, "--order", "a,2,3,4,5,6,7,8,9,10"} << 2;
        QTest::newRow("elemento desconocido") << QStringList{f, "--show", "start,spoon"} << 2;
        QTest::newRow("reloj desconocido") << QStringList{f, "--clock", "huge"} << 2;
        QTest::newRow("fecha mala") << QStringList{f, "--at", "yesterday"} << 2;
        QTest::newRow("estado fuera") << QStringList{f, "--close-state", "5"} << 2;
        QTest::newRow("volumen fuera") << QStringList{f, "--volume-state", "-1"} << 2;
        QTest::newRow("escala fuera") << QStringList{f, "-o", "/tmp/x.png", "--scale", "17"} << 2;
        QTest::newRow("check con layout") << QStringList{f, "--check", "--layout"} << 2;
        QTest::newRow("watch sin salida") << QStringList{f, "--watch"} << 2;
        QTest::newRow("hoja sin salida") << QStringList{f, "--sheet"} << 2;
        QTest::newRow("hoja con layout") << QStringList{f, "--sheet", "-o", "/tmp/x.png", "--layout"} << 2;
        // The sheet sets the states of its cells itself, so a state given with it would have no
        // meaning and is refused.
        QTest::newRow("hoja con estado") << QStringList{f, "--sheet", "-o", "/tmp/x.png", "--volume-state", "1"} << 2;
        // The sheet stops at a lower scale than a single picture: 5 is refused here, while
        // vigilar_salida_que_falla renders one at 16.
        QTest::newRow("hoja escala 5") << QStringList{f, "--sheet", "-o", "/tmp/x.png", "--scale", "5"} << 2;
        QTest::newRow("hoja sin skin") << QStringList{"/no/such/skin.skin", "--sheet", "-o", "/tmp/x.png"} << 1;
        QTest::newRow("hoja sin sitio") << QStringList{f, "--sheet", "-o", "/no/such/dir/x.png"} << 4;
        QTest::newRow("stdout con layout") << QStringList{f, "-o", "-", "--layout"} << 2;
        QTest::newRow("stdout con check") << QStringList{f, "-o", "-", "--check"} << 2;
        QTest::newRow("escala sin salida") << QStringList{f, "--scale", "2"} << 2;
        QTest::newRow("dos skins con salida") << QStringList{f, f, "--check", "-o", "/tmp/x.png"} << 2;
        QTest::newRow("dos skins con layout") << QStringList{f, f, "--layout"} << 2;
        QTest::newRow("dos skins con watch") << QStringList{f, f, "--check", "--watch"} << 2;
        QTest::newRow("dos skins con hoja") << QStringList{f, f, "--check", "--sheet", "-o", "/tmp/x.png"} << 2;
        QTest::newRow("json sin check") << QStringList{f, "--json"} << 2;
        QTest::newRow("strict sin check") << QStringList{f, "--strict"} << 2;
        QTest::newRow("watch con layout solo") << QStringList{f, "--watch", "--layout"} << 2;
        QTest::newRow("no se abre") << QStringList{"/no/such/skin.skin"} << 1;
        QTest::newRow("bien") << QStringList{f,
                                             "--layout",
                                             "--order",
                                             "10,9,8,7,6,5,4,3,2,1",
                                             "--clock",
                                             "standard",
                                             "--time",
                                             "--at",
                                             "2004-03-07T09:05:30",
                                             "--hide",
                                             "clock,title"}
                              << 0;
    }
    // A usage error must print exactly two lines on stderr, the message and where to find help,
    // and nothing on stdout, so that a script reading stdout never takes part of a result for a
    // whole one.
    void codigos_de_salida()
    {
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        const Ejecucion r = Ejecutar(args);
        QCOMPARE(r.codigo, codigo);
        if (codigo == 2) {
            QCOMPARE(r.errores.count('\n'), 2);
            QVERIFY(r.errores.startsWith("zarvel-render: "));
            QVERIFY(r.errores.endsWith("\nTry 'zarvel-render --help'.\n"));
            QVERIFY(r.salida.isEmpty());
        }
        // The message is written out with its path, so every row that expects exit 1 has to use
        // /no/such/skin.skin.
        if (codigo == 1)
            QCOMPARE(QString::fromUtf8(r.errores).trimmed(),
                     QStringLiteral("zarvel-render: cannot open skin '/no/such/skin.skin': No such file or directory"));
    }

    void skin_con_nombre_de_windows()
    {
        // SKIN named in Windows-1252 bytes, as unpacked from a Windows archive.
        QTemporaryDir d;
        Crear_bmp(d.filePath("logo.bmp"), 20, 20, Qt::red);
        // FA is ú in Windows-1252 and not valid UTF-8 by itself. The program opens the file by
        // this byte, and the title below shows it decoded.
        const QByteArray skin = QFile::encodeName(d.path()) + "/az\xfal.skin";
        const int fd = ::open(skin.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "LOGO=logo.bmp\r\n", 15), ssize_t(15));
        ::close(fd);
        const QString json = d.filePath("layout.json");
        QCOMPARE(Ejecutar_crudo({skin, "--layout"}, json), 0);
        const QJsonObject j = QJsonDocument::fromJson(Leer(json)).object();
        QCOMPARE(j["sin_skin"].toBool(), false);
        QCOMPARE(j["caption"].toString(), QString::fromUtf8("Zarvel Preview - v0.3beta (az\xc3\xbal)"));
        QCOMPARE(j["slots"].toObject()["LOGO"].toString(), d.filePath("logo.bmp"));
        // Given relative to the current folder too.
        QVERIFY(QDir::setCurrent(d.path()));
        // A bare name with no folder must reach the file as well. The current folder is set back
        // to the root right after, before d is removed.
        QCOMPARE(Ejecutar_crudo({"az\xfal.skin", "--check"}, json), 0);
        QVERIFY(QDir::setCurrent(QDir::rootPath()));
        ::unlink(skin.constData());  // QTemporaryDir cannot name it
    }

    void salidas_con_nombre_de_windows_data()
    {
        QTest::addColumn<QList<QByteArray>>("args");  // %D: a folder named in Windows-1252 bytes
        QTest::addColumn<QByteArray>("escrito");  // what must then exist under %D
        QTest::newRow("-o") << QList<QByteArray>{"-o", "%D/out.png"} << QByteArray("out.png");
        QTest::newRow("--output=") << QList<QByteArray>{"--output=%D/out.png"} << QByteArray("out.png");
        QTest::newRow("--sheet -o") << QList<QByteArray>{"--sheet", "-o", "%D/hoja.png"} << QByteArray("hoja.png");
        QTest::newRow("--gallery DIR") << QList<QByteArray>{"--gallery", "%D/gal"} << QByteArray("gal/index.html");
    }
    void salidas_con_nombre_de_windows()
    {
        // Written where argv's bytes say, never into a folder of another
        // name made from the decoded text.
        QFETCH(QList<QByteArray>, args);
        QFETCH(QByteArray, escrito);
        QTemporaryDir d;
        const QByteArray carpeta = QFile::encodeName(d.path()) + "/caf\xe9";
        QCOMPARE(::mkdir(carpeta.constData(), 0755), 0);
        // Declared after d, so the folder with the odd name is emptied and removed before
        // QTemporaryDir clears the rest.
        const auto quitar = qScopeGuard([&] {  // QTemporaryDir cannot name it; std::filesystem takes bytes
            std::filesystem::remove_all(carpeta.toStdString());
        });
        QList<QByteArray> orden{QFile::encodeName(Ejemplo("full"))};
        for (QByteArray a : args)
            orden << a.replace("%D", carpeta);
        QCOMPARE(Ejecutar_crudo(orden, d.filePath("salida.txt")), 0);
        QVERIFY2(::access((carpeta + '/' + escrito).constData(), F_OK) == 0, escrito.constData());
        QList<QByteArray> nombres;  // by readdir: Qt would show the name decoded
        // Here dir is the directory handle and hides the member of the same name. readdir gives
        // the entries in no set order, so they are sorted before comparing.
        if (DIR *dir = ::opendir(QFile::encodeName(d.path()).constData())) {
            while (const dirent *e = ::readdir(dir))
                if (qstrcmp(e->d_name, ".") && qstrcmp(e->d_name, ".."))
                    nombres << e->d_name;
            ::closedir(dir);
        }
        std::sort(nombres.begin(), nombres.end());
        // Exactly these two: a folder made from the decoded name would stand beside the right one
        // as a third entry.
        QCOMPARE(nombres, (QList<QByteArray>{"caf\xe9", "salida.txt"}));
    }

    void linea_enorme_en_check()
    {
        // One 64 MB line with no "=": the report cuts it, and the command's
        // peak memory stays near the file's size, not a multiple of it.
        QTemporaryDir d;
        const QString pequena = d.filePath("p.skin"), grande = d.filePath("g.skin");
        Escribir(pequena, "x");
        Escribir(grande, QByteArray(64 << 20, 'x'));
        long base = 0, pico = 0;
        // A skin of one byte gives the memory the program takes in any case. It is subtracted
        // below, so just the cost of the large file is measured.
        QCOMPARE(Ejecutar_crudo({QFile::encodeName(pequena), "--check"}, d.filePath("p.txt"), &base), 3);
        QCOMPARE(Ejecutar_crudo({QFile::encodeName(grande), "--check"}, d.filePath("g.txt"), &pico), 3);
        const QByteArray informe = Leer(d.filePath("g.txt"));
        // The line is cut after 200 characters and closed with an ellipsis, which is the three
        // bytes E2 80 A6. With the path and the message the whole report stays under 400 bytes.
        QVERIFY(informe.contains(QByteArray(200, 'x') + "\xe2\x80\xa6"));
        QVERIFY(informe.size() < 400);
        // In KiB the file is 64 << 10 = 65536, and 16384 more are allowed. One copy of the line
        // fits in that; a second copy, or the same text at two bytes a character, does not.
        QVERIFY2(pico - base <= (64 << 10) + 16 * 1024, qPrintable(QStringLiteral("%1 KiB over").arg(pico - base)));
    }

    void imagen_sin_permiso()
    {
        // A bitmap that exists but cannot be read: the system's reason, not
        // "file not found". Root reads everything, so then the command runs
        // as nobody.
        QTemporaryDir d;
        // A temporary folder is open to its owner alone. When the command runs as nobody it has to
        // pass through this folder to reach the skin, so reading and entering are given to others.
        QFile::setPermissions(d.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                  | QFileDevice::ReadOther | QFileDevice::ExeOther);
        Crear_bmp(d.filePath("secreto.bmp"), 20, 20, Qt::red);
        // No one has the right to read it, not even the owner, so one file serves both ways of
        // running.
        QFile::setPermissions(d.filePath("secreto.bmp"), QFileDevice::WriteOwner);
        const QString s = d.filePath("s.skin");
        Escribir(s, "LOGO=secreto.bmp\r\n");
        QFile::setPermissions(s, QFileDevice::ReadOwner | QFileDevice::ReadOther);
        QStringList orden{QStringLiteral(ZARVEL_RENDER), s, "--check"};
        if (geteuid() == 0) {
            if (QStandardPaths::findExecutable("setpriv").isEmpty())
                QSKIP("running as root without setpriv: cannot drop privileges to test an unreadable file");
            orden = QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups"} + orden;
            orden.prepend(QStringLiteral("setpriv"));
        }
        QProcess p;
        // start takes the list by reference, so it sees what takeFirst leaves: the program's name
        // is gone from the front and the rest are its arguments.
        p.start(orden.takeFirst(), orden);
        QVERIFY(p.waitForFinished(60000));
        const QString salida = QString::fromUtf8(p.readAllStandardOutput());
        QCOMPARE(p.exitCode(), 3);
        QVERIFY2(salida.contains(QLatin1String("secreto.bmp: permission denied")), qPrintable(salida));
    }

    void vigilar_y_terminar()
    {
        // --watch renders again after a save the way image editors save, and
        // SIGTERM ends it with exit 0 and a whole PNG.
        QTemporaryDir d;
        const QString origen = Fuente_del_proyecto() + QStringLiteral("/examples/skins/solid");
        for (const QString &f : QDir(origen).entryList(QDir::Files))
            QFile::copy(origen + "/" + f, d.filePath(f));
        const QString skin = d.filePath("solid.skin"), png = d.filePath("out.png");
        QProcess p;
        QByteArray errores;
        // Each call adds what has arrived since the last one and counts over everything so far.
        // The count therefore grows with each render and can be waited for.
        auto renders = [&] {
            errores += p.readAllStandardError();
            return errores.count("zarvel-render: rendered " + png.toUtf8() + "\n");
        };
        p.start(QStringLiteral(ZARVEL_RENDER), {"--watch", "-o", png, skin, "--at", a_las});
        QTRY_COMPARE_WITH_TIMEOUT(renders(), 1, 5000);
        const QImage primera(png);
        QCOMPARE(primera.size(), QSize(240, 320));
        // The skin saved by writing a new file and renaming it over the old.
        Escribir(d.filePath("nuevo.skin"), Leer(skin).replace("SOLIDCOLOR=", "SOLIDCOLOR=FF0000\r\n# was "));
        // QFile::rename does not write over a file that exists, so the second branch removes the
        // skin and renames the new one into its place. For a moment there is no skin at all, and
        // the watch must outlast that.
        QVERIFY(QFile::rename(d.filePath("nuevo.skin"), skin)
                || (QFile::remove(skin) && QFile::rename(d.filePath("nuevo.skin"), skin)));
        QTRY_COMPARE_WITH_TIMEOUT(renders(), 2, 1000);
        QVERIFY(QImage(png) != primera);
        p.terminate();  // SIGTERM
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QImage(png).size(), QSize(240, 320));
        // The pattern also takes names that go on after .png and hidden ones, so a temporary file
        // left by either render would be listed.
        QCOMPARE(QDir(d.path()).entryList({"*.png*"}, QDir::Files | QDir::Hidden), QStringList{"out.png"});
    }

    void vigilar_salida_que_falla_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("fifo sin lector") << "sin_lector";
        QTest::newRow("lector que se va") << "se_va";
        QTest::newRow("lector que no lee") << "no_lee";
        QTest::newRow("limite de tamano") << "limite";
    }
    void vigilar_salida_que_falla()
    {
        // A watch whose output cannot be written says so, goes on watching,
        // and still ends with exit 0 at SIGTERM whatever the reader does.
        QFETCH(QString, caso);
        QTemporaryDir d;
        const QString skin = d.filePath("s.skin");
        Escribir(skin, "BGMODE=SOLID\r\nSOLIDCOLOR=00FF00\r\n");
        const QString salida = d.filePath(caso == "limite" ? "out.png" : "out.fifo");
        if (caso != "limite")
            QCOMPARE(mkfifo(QFile::encodeName(salida).constData(), 0600), 0);
        QProcess p;
        // The limit is set in the child before the program starts, so the tests themselves can go
        // on writing files.
        if (caso == "limite")
            p.setChildProcessModifier([] {
                std::signal(SIGXFSZ, SIG_DFL);
                const rlimit r{4096, 4096};
                setrlimit(RLIMIT_FSIZE, &r);
            });
        // Scaled up, the PNG is larger than a pipe holds.
        p.start(QStringLiteral(ZARVEL_RENDER), {"--watch", "-o", salida, "--scale", "16", skin, "--at", a_las});
        QByteArray errores;
        // As in vigilar_y_terminar, the text is gathered over the calls, so the count is of
        // everything said since the start.
        auto dicho = [&](const char *texto) {
            errores += p.readAllStandardError();
            return errores.count(texto);
        };
        // The first render of each case fails, since no one has opened the FIFO yet or the file
        // may not grow past 4096 bytes. Waiting for that message shows that the watch has begun.
        const QByteArray fallo = (caso == "limite" ? "File too large" : "no process is reading it");
        QTRY_COMPARE_WITH_TIMEOUT(dicho(fallo.constData()), 1, 10000);
        QCOMPARE(p.state(), QProcess::Running);
        int lector = -1;
        if (caso == "se_va" || caso == "no_lee") {
            // Opened without blocking, so that the test does not stand still waiting for a writer.
            // The FIFO now has a reader, and saving the skin makes the watch try again.
            lector = ::open(QFile::encodeName(salida).constData(), O_RDONLY | O_NONBLOCK);
            QVERIFY(lector >= 0);
            Escribir(skin, "BGMODE=SOLID\r\nSOLIDCOLOR=0000FF\r\n");
            if (caso == "se_va") {
                // Eight bytes read, then gone: the rest of the write meets no reader.
                char cabeza[8];
                // Until the program writes, read gives 0 or -1, so it is tried again until the
                // first 8 bytes come.
                QTRY_COMPARE_WITH_TIMEOUT(::read(lector, cabeza, 8), ssize_t(8), 10000);
                ::close(lector);
                lector = -1;
                QTRY_COMPARE_WITH_TIMEOUT(dicho("Broken pipe"), 1, 10000);
                QCOMPARE(p.state(), QProcess::Running);
            } else {
                QTest::qWait(500);  // the write now blocks on the full pipe
            }
        }
        p.terminate();
        QVERIFY(p.waitForFinished(5000));
        // The reader that never reads is closed after the process has ended. Closing it sooner
        // would break the pipe and free the blocked write, and the signal would no longer meet the
        // case under test.
        if (lector >= 0)
            ::close(lector);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }

    void hoja_de_contactos_data()
    {
        QTest::addColumn<QString>("skin");
        QTest::addColumn<int>("escala");
        QTest::addColumn<QStringList>("opciones");
        QTest::newRow("full x1") << Ejemplo("full") << 1 << QStringList{};
        QTest::newRow("full x2, reloj estandar") << Ejemplo("full") << 2 << QStringList{"--clock", "standard"};
        // No TAPHOLDOK image and volume unticked: still eight cells, as the window shows them.
        QTest::newRow("solid sin volumen") << Ejemplo("solid") << 1 << QStringList{"--hide", "volume"};
    }
    // Renders the sheet once and then each of its eight cells as a picture of its own, with the
    // options that cell stands for, and looks for the second inside the first. The sheet must show
    // exactly what a single render shows.
    void hoja_de_contactos()
    {
        QFETCH(QString, skin);
        QFETCH(int, escala);
        QFETCH(QStringList, opciones);
        const QString hoja = dir.filePath("hoja.png");
        // The options of a cell are added after these, and the last one given counts: "--clock
        // small" after "--clock standard" draws the small clock.
        const QStringList comunes = QStringList{skin, "--at", a_las, "--scale", QString::number(escala)} + opciones;
        QCOMPARE(Ejecutar(comunes + QStringList{"--sheet", "-o", hoja}).codigo, 0);
        const QImage h = QImage(hoja).convertToFormat(QImage::Format_RGB32);
        // Four columns and two rows with a margin of 16 px, and 36 px under each screen for its
        // caption and the gap. At scale 1 that is 16 + 4 x 256 = 1040 by 16 + 2 x 356 = 728.
        QCOMPARE(h.size(), QSize(16 + 4 * (240 * escala + 16), 16 + 2 * (320 * escala + 36)));
        // The last cell shows the clock that the skin is not set to, so which one it is depends on
        // the options of the row.
        const bool pequeno = !opciones.contains("standard");
        const QList<QStringList> estados = {
            {"--close-state", "0"},
            {"--close-state", "1"},
            {"--close-state", "2"},
            {"--close-state", "3"},
            {"--close-state", "4"},
            {"--volume-state", "1"},
            {"--connection-state", "1"},
            pequeno ? QStringList{"--clock", "standard", "--time", "--date", "--show", "clock"}
                    : QStringList{"--clock", "small", "--show", "clock"}};
        for (int k = 0; k < 8; ++k) {
            const QString celda = dir.filePath(QStringLiteral("celda%1.png").arg(k));
            QCOMPARE(Ejecutar(comunes + estados[k] + QStringList{"-o", celda}).codigo, 0);
            const QImage esperada = QImage(celda).convertToFormat(QImage::Format_RGB32);
            // Cells are counted from left to right and then down. At scale 1, cell 5 is column 1
            // of row 1, with its corner at (16 + 256, 16 + 356) = (272, 372).
            const QPoint esquina(16 + (k % 4) * (240 * escala + 16), 16 + (k / 4) * (320 * escala + 36));
            QVERIFY2(h.copy(QRect(esquina, esperada.size())) == esperada, qPrintable(QString::number(k)));
        }
        // Something is written under each cell, and nothing between them.
        const QRgb fondo = qRgb(240, 240, 240);
        for (int k = 0; k < 8; ++k) {
            const QPoint esquina(16 + (k % 4) * (240 * escala + 16), 16 + (k / 4) * (320 * escala + 36));
            bool texto = false;
            // The caption is looked for in the 20 rows under the screen; the other 16 of the 36
            // are the gap to the next row. One pixel that is not the background is enough, so the
            // test does not depend on the font.
            for (int x = esquina.x(); x < esquina.x() + 240 * escala && !texto; ++x)
                for (int y = esquina.y() + 320 * escala; y < esquina.y() + 320 * escala + 20 && !texto; ++y)
                    texto = h.pixel(x, y) != fondo;
            QVERIFY(texto);
            QCOMPARE(h.pixel(esquina.x() - 1, esquina.y()), fondo);
        }
    }

    void ninguna_skin_la_rompe()
    {
        // Hostile bytes in a skin next to real bitmaps: the command never crashes.
        const QString s = dir.filePath("h.skin");
        // Each line strains another part of the reading: a font of nothing but commas, a size far
        // below any range, one with an exponent, a colour of sixteen digits, one of blanks, and a
        // path of dots and backslashes.
        QByteArray b("TITLEFONT=,,,,,,,,\r\nCLOCKFONT=X,-99999999999,ZZZ\r\nSMALLCLOCKFONT=Tahoma,7.5e300\r\n"
                     "BGMODE=GRADIENT\r\nLEFTGRAD=FFFFFFFFFFFFFFFF\r\nRIGHTGRAD=\t\n\r\nLOGO=\\\\..\\..\\\r\n");
        b += QByteArray("CLOSE=", 6) + QByteArray(3000, '/') + "\r\n" + QByteArray(200, '\0') + "\r\n";
        Escribir(s, b);
        const Ejecucion r = Ejecutar({s, "-o", dir.filePath("h.png"), "--check"});
        // The problems found are not the matter here. Any other status, such as that of a crash,
        // fails, and the picture must have been written in spite of them.
        QVERIFY(r.codigo == 0 || r.codigo == 3);
        QVERIFY(QFileInfo::exists(dir.filePath("h.png")));
    }
};

// Makes the application object that the windows of these tests need, and then runs the slots. The
// moc file is included after it because the class, with its Q_OBJECT, is declared in this source
// and not in a header.
QTEST_MAIN(Tst_render)
#include "tst_render.moc"
