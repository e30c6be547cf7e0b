// zarvel-render --gallery on a generated collection: the same bytes
// whatever -j, each card's picture equal to a single render, the manifest
// equal to the cards, the exit codes, and the page in a real browser.
#include "ayuda.h"
#include "galeria.h"
#include "linea_base.h"
#include "pagina_de_galeria.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QScopeGuard>
#include <QRandomGenerator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString a_las = QStringLiteral("2004-03-07T09:05");

// A small skin of its own colours, so every card differs.
void Skin_generada(const QString &carpeta, const QString &nombre, int n)
{
    const QColor color = QColor::fromHsv((n * 37) % 360, 200, 220);
    Crear_bmp(carpeta + "/logo.bmp", 30, 20, color, QColor(255, 0, 255));
    Crear_bmp(carpeta + "/iconos/menu.bmp", 18, 18, color.darker(150), QColor(255, 0, 255));
    Escribir(carpeta + "/" + nombre,
             QStringLiteral("LOGO=logo.bmp\r\nMENU=Iconos\\MENU.BMP\r\nBGMODE=GRADIENT\r\nLEFTGRAD=%1\r\n"
                            "RIGHTGRAD=102040\r\nTITLEFONT=Tahoma,9,FFFFFF,T\r\n")
                 .arg(color.name().mid(1).toUpper())
                 .toUtf8());
}

// A page script of tests/ run in headless Chromium, given the axe-core the
// set-up installs as its last argument; skipped where python3, Selenium,
// Chromium or axe-core is missing. The last thing a test does: a skip or a
// failure here ends it.
void En_navegador_con_axe(const QString &guion, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Debian's python3-selenium is for the system's Python, whatever else is on PATH.
    p.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
            QStringList{Fuente_del_proyecto() + "/tests/" + guion} + args
                << Fuente_del_proyecto() + "/.herramientas/node_modules/axe-core/axe.min.js");
    if (!p.waitForStarted())
        QSKIP("python3 is not installed");
    QVERIFY(p.waitForFinished(300000));
    const QByteArray dicho = p.readAll();
    if (p.exitCode() == 77)
        QSKIP(dicho.trimmed().constData());
    QVERIFY2(p.exitCode() == 0, dicho.constData());
    if (dicho.contains("SKIP axe: "))
        QSKIP(dicho.mid(dicho.indexOf("SKIP axe: ") + 10).trimmed().constData());
}

// About thirty skins the ways collections hold them: loose in folders, in a
// zip, one with errors, one that cannot be opened, one with a hostile name.
QString Coleccion(const QString &raiz)
{
    const QString c = raiz + "/coleccion";
    for (int i = 0; i < 22; ++i)
        Skin_generada(c + QStringLiteral("/grupo%1/s%2").arg(i % 3).arg(i, 2, 10, QLatin1Char('0')),
                      QStringLiteral("s%1.skin").arg(i), i);
    for (const char *ejemplo : {"full", "solid", "strip"}) {
        const QString origen = Fuente_del_proyecto() + "/examples/skins/" + ejemplo;
        QDirIterator it(origen, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            Escribir(c + "/ejemplos/" + ejemplo + f.mid(origen.size()), Leer(f));
        }
    }
    QTemporaryDir empaquetar;
    Skin_generada(empaquetar.filePath("uno"), "uno.skin", 40);
    Skin_generada(empaquetar.filePath("dos"), "dos.skin", 41);
    QDir().mkpath(c + "/paquetes");
    Herramienta(empaquetar.path(), "zip", {"-qr", c + "/paquetes/dos_skins.zip", "uno", "dos"});
    Escribir(c + "/errores/errores.skin", "LOGO=falta.bmp\r\nLOGOO=x\r\nTITLEFONT=NoSuchFont,9,FFFFFF,T\r\n");
    // Cut inside its bitmap: the skin before the break makes it a card.
    Skin_generada(empaquetar.filePath("roto"), "roto.skin", 42);
    QDir().mkpath(c + "/rotos");
    Herramienta(empaquetar.path(), "zip", {"-q0", empaquetar.filePath("roto.zip"), "roto/roto.skin", "roto/logo.bmp"});
    Escribir(c + "/rotos/roto.zip", Leer(empaquetar.filePath("roto.zip")).left(1000));
    Skin_generada(c + "/raros", "<img src=x onerror=alert(1)>.skin", 50);
    return c;
}

QMap<QString, QByteArray> Ficheros_de(const QString &dir)
{
    QMap<QString, QByteArray> r;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        r.insert(f.mid(dir.size()), Leer(f));
    }
    return r;
}

}  // namespace

class Tst_galeria : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString coleccion;
private slots:
    void initTestCase()
    {
        Preparar_entorno();
        coleccion = Coleccion(dir.path());
    }

    void los_mismos_bytes_con_cualquier_j()
    {
        const Ejecucion uno =
            Ejecutar({"--gallery", dir.filePath("j1"), "-j", "1", "--sheets", "--at", a_las, coleccion});
        const Ejecucion ocho =
            Ejecutar({"--gallery", dir.filePath("j8"), "-j", "8", "--sheets", "--at", a_las, coleccion});
        QCOMPARE(uno.codigo, 0);
        QCOMPARE(ocho.codigo, 0);
        const auto a = Ficheros_de(dir.filePath("j1")), b = Ficheros_de(dir.filePath("j8"));
        QCOMPARE(a.keys(), b.keys());
        for (auto it = a.cbegin(); it != a.cend(); ++it)
            QVERIFY2(it.value() == b.value(it.key()), qPrintable(it.key()));
        // Not a terminal: no progress line, one closing summary.
        QCOMPARE(uno.errores, "zarvel-render: 30 skins, 1 with errors, 2 with warnings, 1 not opened\n");
    }

    void cada_ficha_es_su_render()
    {
        const QString g = dir.filePath("cartas");
        QCOMPARE(Ejecutar({"--gallery", g, "--at", a_las, "--clock", "standard", "--time", coleccion}).codigo, 0);
        QFile f(g + "/gallery.json");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QJsonParseError error;
        const QJsonObject j = QJsonDocument::fromJson(f.readAll(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonArray skins = j["skins"].toArray();
        QCOMPARE(skins.size(), 30);
        QCOMPARE(j["summary"]["skins"].toInt(), 30);
        const QString html = QString::fromUtf8(Leer(g + "/index.html"));
        QCOMPARE(html.count(QStringLiteral("<li class=\"ficha")), 30);
        QStringList vistas;
        int sin_abrir = 0;
        for (int i = 0; i < skins.size(); ++i) {
            const QJsonObject s = skins[i].toObject();
            QCOMPARE(s["index"].toInt(), i + 1);
            // Named from the SOURCE's last component, never by the machine's path.
            const QString relativa = s["skin"].toString();
            QVERIFY2(relativa.startsWith(QFileInfo(coleccion).fileName() + "/"), qPrintable(relativa));
            const QString skin = QFileInfo(coleccion).path() + "/" + relativa;
            vistas << skin;
            QVERIFY2(html.contains(relativa.toHtmlEscaped()), qPrintable(relativa));
            if (!s["opened"].toBool()) {
                ++sin_abrir;
                QVERIFY(s["png"].isNull());
                QVERIFY(!s["reason"].toString().isEmpty());
                QVERIFY(html.contains("cannot open: " + s["reason"].toString().toHtmlEscaped()));
                continue;
            }
            // The card is what a single render of the skin draws.
            const QString solo = dir.filePath(QStringLiteral("solo%1.png").arg(i));
            QCOMPARE(Ejecutar({skin, "-o", solo, "--at", a_las, "--clock", "standard", "--time"}).codigo, 0);
            QVERIFY2(Leer(g + "/" + s["png"].toString()) == Leer(solo), qPrintable(skin));
            QVERIFY(html.contains("src=\"" + s["png"].toString() + "\" width=\"240\" height=\"320\" loading=\"lazy\""));
            QCOMPARE(s["errors"].toInt() > 0, s["problems"].toArray().size() > 0 && skin.contains("errores"));
        }
        QCOMPARE(sin_abrir, 1);
        // In byte order of their paths, the zip's skins among them.
        QStringList ordenadas = vistas;
        std::sort(ordenadas.begin(), ordenadas.end(),
                  [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
        QCOMPARE(vistas, ordenadas);
        QVERIFY(vistas.contains(coleccion + "/paquetes/dos_skins.zip/dos/dos.skin"));
        // The hostile name is text.
        QVERIFY(html.contains("&lt;img src=x onerror=alert(1)&gt;.skin"));
        QVERIFY(!html.contains("<img src=x"));
    }

    void las_cuentas_coinciden()
    {
        // One good skin, one with a missing bitmap, and one that is no skin
        // at all: the page, the manifest and stderr count them alike.
        QTemporaryDir d;
        Skin_generada(d.filePath("src/bueno"), "bueno.skin", 1);
        Escribir(d.filePath("src/falta/falta.skin"), "LOGO=falta.bmp\r\n");
        Escribir(d.filePath("src/broken.skin"), QByteArray("PK\x03\x04garbage"));
        const Ejecucion r = Ejecutar({"--gallery", d.filePath("g"), "--at", a_las, d.filePath("src")});
        QCOMPARE(r.codigo, 0);
        const QByteArray dicho = "3 skins, 1 with errors, 0 with warnings, 1 not opened";
        QCOMPARE(r.errores, "zarvel-render: " + dicho + "\n");
        QVERIFY2(Leer(d.filePath("g/index.html")).contains("<p class=\"resumen\">" + dicho + ", drawn at "),
                 Leer(d.filePath("g/index.html")).constData());
        const QJsonObject resumen =
            QJsonDocument::fromJson(Leer(d.filePath("g/gallery.json"))).object().value("summary").toObject();
        QCOMPARE(resumen, (QJsonObject{{"skins", 3}, {"with_errors", 1}, {"with_warnings", 0}, {"not_opened", 1},
                              {"same", QJsonValue::Null}, {"changed", QJsonValue::Null}, {"new", QJsonValue::Null},
                              {"removed", QJsonValue::Null}}));
    }

    void un_nombre_con_marcas_de_plantilla()
    {
        // The page is filled in one pass: a skin named with placeholders of
        // the page and the card is shown as named, and fills nothing.
        QTemporaryDir d;
        const QString carpeta = "{{summary}}{{cards}}", skin = "{{sheet}}{{path}}{{class}}{{name}}.skin";
        Skin_generada(d.filePath(carpeta), skin, 7);
        const QString g = d.filePath("g");
        QCOMPARE(Ejecutar({"--gallery", g, "--at", a_las, d.filePath(carpeta)}).codigo, 0);
        const QString html = QString::fromUtf8(Leer(g + "/index.html"));
        QCOMPARE(html.count("<li class=\"ficha\" id="), 1);
        QCOMPARE(html.count("\">" + skin + "</a><a class=\"permalink\""), 1);
        QCOMPARE(html.count(carpeta + "/" + skin + "</p>"), 1);
        QCOMPARE(html.count("1 skins, 0 with errors"), 1);
        // Where the name is shown (heading, alt text, path, caption) and
        // nowhere else: no placeholder is left unfilled.
        QString resto = html;
        resto.remove(carpeta).remove(QString(skin).chopped(5));
        QVERIFY2(!resto.contains("{{"), qPrintable(resto));
    }

    void codigos_de_salida_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("dicho");
        QTest::newRow("una fuente que falta") << QStringList{"@C/errores", "@C/no-existe"} << 1
                                              << "cannot read '@C/no-existe': No such file or directory";
        QTest::newRow("strict con errores") << QStringList{"--strict", "@C/errores"} << 3 << "1 skins, 1 with errors";
        QTest::newRow("strict sin errores") << QStringList{"--strict", "@C/grupo0"} << 0 << "8 skins, 0 with errors";
        QTest::newRow("strict sin abrir") << QStringList{"--strict", "@C/rotos"} << 3
                                          << "1 skins, 0 with errors, 0 with warnings, 1 not opened";
        QTest::newRow("con -o") << QStringList{"-o", "x.png", "@C"} << 2 << "--gallery cannot be given with --output";
        QTest::newRow("-j 0") << QStringList{"-j", "0", "@C"} << 2 << "--jobs";
        QTest::newRow("con --sheet") << QStringList{"--sheet", "@C"} << 2 << "--gallery cannot be given with --sheet";
    }
    void codigos_de_salida()
    {
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QFETCH(QString, dicho);
        for (QString &a : args)
            a.replace("@C", coleccion);
        dicho.replace("@C", coleccion);
        const QString g = dir.filePath(QStringLiteral("codigo_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
        const Ejecucion r = Ejecutar(QStringList{"--gallery", g, "--at", a_las} + args);
        QCOMPARE(r.codigo, codigo);
        QVERIFY2(r.errores.contains(dicho.toUtf8()), r.errores.constData());
        if (codigo == 1)  // the other source is still rendered
            QVERIFY(QFile::exists(g + "/index.html"));
    }

    void enlaces_de_la_base_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("enlace");  // of a package's skin; empty: bad usage
        const QString p = "/paquetes/dos_skins.zip";  // never a path into the archive
        QTest::newRow("https") << "https://example.org/s" << "https://example.org/s" + p;
        QTest::newRow("HTTP") << "HTTP://example.org/s/" << "HTTP://example.org/s" + p;
        QTest::newRow("relativa") << "../publicadas" << "../publicadas" + p;
        QTest::newRow("sin esquema") << "//cdn.example.org" << "//cdn.example.org" + p;
        QTest::newRow("espacios, comillas, no ASCII") << "https://example.org/mis skins/\u00fc\"<>\t"
                                                      << "https://example.org/mis%20skins/%C3%BC%22%3C%3E%09" + p;
        QTest::newRow("un escape ya escrito") << "https://example.org/a%20b/%zz" << "https://example.org/a%20b/%25zz" + p;
        for (const char *mala : {"javascript:alert(201)//", " JavaScript:alert(1)", "java\tscript:alert(1)",
                                 "data:text/html,<b>x</b>", "vbscript:msgbox", "file:///etc/"})
            QTest::newRow(mala) << mala << QString();
    }
    void enlaces_de_la_base()
    {
        // Only a page's link that opens a page: http:, https: or relative,
        // the rest of it percent-encoded; a package's skin links to the package.
        QFETCH(QString, base);
        QFETCH(QString, enlace);
        const QString g = dir.filePath("enlaces");
        const Ejecucion r = Ejecutar({"--gallery", g, "--at", a_las, "--link-base", base, coleccion + "/paquetes"});
        if (enlace.isEmpty()) {
            QCOMPARE(r.codigo, 2);
            QVERIFY2(r.errores.startsWith("zarvel-render: --link-base must be an http:, https: or relative URL, not \""),
                     r.errores.constData());
            QVERIFY(!QFileInfo::exists(g));
            return;
        }
        QCOMPARE(r.codigo, 0);
        const QJsonArray fichas = QJsonDocument::fromJson(Leer(g + "/gallery.json")).object()["skins"].toArray();
        QCOMPARE(fichas.size(), 2);
        for (const QJsonValue &f : fichas)
            QCOMPARE(f.toObject()["link"].toString(), enlace);
        QVERIFY(Leer(g + "/index.html").contains("<a href=\"" + enlace.toHtmlEscaped().toUtf8() + "\">"));
        QVERIFY(QDir(g).removeRecursively());
    }

    void fuente_mal_escrita_sobre_una_galeria()
    {
        // No SOURCE could be read: the gallery already in DIR stays as it was.
        const QString g = dir.filePath("mal_escrita");
        QCOMPARE(Ejecutar({"--gallery", g, "--at", a_las, coleccion + "/grupo0"}).codigo, 0);
        const auto antes = Ficheros_de(g);
        const Ejecucion r = Ejecutar({"--gallery", g, "--at", a_las, coleccion + "/grupo0-typo", dir.filePath("no")});
        QCOMPARE(r.codigo, 1);
        QCOMPARE(r.errores.count("cannot read '"), 2);
        QVERIFY2(!r.errores.contains(" skins, "), r.errores.constData());  // no summary of a run that made nothing
        QCOMPARE(Ficheros_de(g), antes);
    }

    void nombres_de_skin_largos_data()
    {
        // Legal file names of 241 and 250 characters: the card's own file
        // name is ours, and always fits.
        QTest::addColumn<int>("largo");
        QTest::newRow("241") << 241;
        QTest::newRow("250") << 250;
    }
    void nombres_de_skin_largos()
    {
        QFETCH(int, largo);
        QTemporaryDir d;
        const QString nombre = QString(largo - 5, QLatin1Char('z')) + ".skin";
        Skin_generada(d.filePath("s"), nombre, 3);
        Skin_generada(d.filePath("t"), "corta.skin", 4);
        const QString g = d.filePath("g");
        const Ejecucion r = Ejecutar({"--gallery", g, "--sheets", "--at", a_las, d.path()});
        QVERIFY2(r.codigo == 0, r.errores.constData());
        const QStringList tarjetas = QDir(g + "/skins").entryList(QDir::Files);
        QCOMPARE(tarjetas.size(), 4);  // both screens, both sheets
        for (const QString &t : tarjetas)
            QVERIFY2(QFile::encodeName(t).size() <= 255, qPrintable(t));
        QVERIFY(Leer(g + "/index.html").contains(nombre.toUtf8()));
    }

    void hilos_acotados()
    {
        // On two processors -j 1000 starts no more threads than -j 4, twice
        // the processors: counted as the clones a trace of the run shows.
        if (QProcess::execute("strace", {"-V"}) != 0 || QProcess::execute("taskset", {"-V"}) != 0)
            QSKIP("strace or taskset is not installed");
        const auto hilos = [&](const char *j) {
            const Trazado t = Trazar("clone,clone3", {"taskset", "-c", "0,1", ZARVEL_RENDER, "--gallery",
                                                      dir.filePath(QStringLiteral("hilos_%1").arg(j)), "-j", j, "--at",
                                                      a_las, coleccion + "/grupo0"});
            return t.codigo == 0 ? int(t.traza.count("clone")) : -1;
        };
        const int cuatro = hilos("4"), mil = hilos("1000");
        QVERIFY(cuatro > 0);
        QVERIFY2(mil <= cuatro, qPrintable(QStringLiteral("-j 1000: %1 threads, -j 4: %2").arg(mil).arg(cuatro)));
    }

    void carpeta_que_no_se_escribe()
    {
        Escribir(dir.filePath("fichero"), "no es una carpeta");
        const Ejecucion r = Ejecutar({"--gallery", dir.filePath("fichero"), "--at", a_las, coleccion + "/grupo0"});
        QCOMPARE(r.codigo, 4);
        QCOMPARE(r.errores, "zarvel-render: cannot make '" + dir.filePath("fichero").toUtf8() + "': Not a directory\n");
        QCOMPARE(Leer(dir.filePath("fichero")), "no es una carpeta");
    }

    void otra_vez_sobre_la_anterior()
    {
        // A run over an old gallery replaces its files; what they were linked
        // to (a hard link, a symbolic one) is another's file and stays as it was.
        const QString g = dir.filePath("otra_vez"), fresca = dir.filePath("otra_vez_fresca");
        const QStringList fuente{"--at", a_las, coleccion + "/grupo1"};
        QCOMPARE(Ejecutar(QStringList{"--gallery", fresca} + fuente).codigo, 0);
        QCOMPARE(Ejecutar(QStringList{"--gallery", g} + fuente).codigo, 0);
        const QString ajeno = dir.filePath("ajeno.png"), otro_ajeno = dir.filePath("ajeno.html");
        Escribir(ajeno, "not the gallery's");
        Escribir(otro_ajeno, "not the gallery's either");
        const QString tarjeta = QDir(g + "/skins").entryList({"*.png"}).first();
        QVERIFY(QFile::remove(g + "/skins/" + tarjeta));
        QCOMPARE(::link(QFile::encodeName(ajeno).constData(), QFile::encodeName(g + "/skins/" + tarjeta).constData()),
                 0);
        QVERIFY(QFile::remove(g + "/index.html"));
        QVERIFY(QFile::link(otro_ajeno, g + "/index.html"));
        // A gallery is what its run made: a picture of a skin gone since and
        // what else was left in skins/ go, or they would pile up run after run.
        Escribir(g + "/skins/9999-ida.png", "an earlier run's");
        Escribir(g + "/skins/notas/leeme.txt", "left there");

        QCOMPARE(Ejecutar(QStringList{"--gallery", g} + fuente).codigo, 0);
        QCOMPARE(Leer(ajeno), QByteArray("not the gallery's"));
        QCOMPARE(Leer(otro_ajeno), QByteArray("not the gallery's either"));
        QVERIFY(!QFileInfo(g + "/index.html").isSymLink());
        QCOMPARE(Ficheros_de(g), Ficheros_de(fresca));  // and nothing left beside them
        QVERIFY(!QFileInfo::exists(g + "/skins/notas"));
    }

    void fuentes_que_se_solapan()
    {
        // A skin found twice (a folder and one inside it, a skin by a link
        // of another name, a package and its skin) gets one card, at its first place.
        const QString enlace = dir.filePath("otro_nombre.skin");
        QFile::link(coleccion + "/grupo0/s00/s0.skin", enlace);
        const QString g = dir.filePath("solapadas");
        const Ejecucion r = Ejecutar({"--gallery", g, "--at", a_las, coleccion, coleccion + "/grupo0", enlace,
                                      coleccion + "/paquetes/dos_skins.zip/uno/uno.skin"});
        QCOMPARE(r.codigo, 0);
        QCOMPARE(r.errores, "zarvel-render: 30 skins, 1 with errors, 2 with warnings, 1 not opened\n");
        const QJsonArray fichas = QJsonDocument::fromJson(Leer(g + "/gallery.json")).object().value("skins").toArray();
        QCOMPARE(fichas.size(), 30);
        // Each named by the source's last component; the later sources of one name get "-2", "-3".
        QStringList fuentes;
        for (const QJsonValue &f : fichas) {
            QCOMPARE(f.toObject().value("source").toString(), QFileInfo(coleccion).fileName());
            fuentes << f.toObject().value("skin").toString().section('/', 0, 0);
        }
        fuentes.removeDuplicates();
        QCOMPARE(fuentes, QStringList{QFileInfo(coleccion).fileName()});
    }

    void una_galeria_a_la_vez_data()
    {
        QTest::addColumn<QString>("cerrojo");
        QTest::newRow("held by a run of this version") << ".gallery.lock";
        QTest::newRow("held by a run of an earlier one") << "gallery.lock";
    }
    void una_galeria_a_la_vez()
    {
        // While another run holds DIR (its gallery in place, its new pictures
        // half made in .gallery-new), a second run stops at once, naming the
        // lock, and touches nothing there; once let go, a run goes through
        // and leaves only the gallery and its hidden lock.
        QFETCH(QString, cerrojo);
        const QString g = dir.filePath("a_la_vez_" + QString(cerrojo).remove('.'));
        QCOMPARE(Ejecutar({"--gallery", g, "--at", a_las, coleccion + "/grupo1"}).codigo, 0);
        Escribir(g + "/.gallery-new/skins/k0514-0a1b2c3d.png", "the running run's picture");
        Escribir(g + "/.gallery-new/gallery.json", "the running run's manifest, half written");
        const QByteArray ruta = QFile::encodeName(g + '/' + cerrojo);
        const int fd = ::open(ruta.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0 && ::flock(fd, LOCK_EX) == 0);
        const auto antes = Ficheros_de(g);
        const Ejecucion r = Ejecutar({"--gallery", g, "--at", a_las, coleccion + "/grupo0"});
        QCOMPARE(r.codigo, 4);
        QCOMPARE(r.errores, "zarvel-render: cannot lock '" + ruta + "': another run is writing a gallery there\n");
        QCOMPARE(Ficheros_de(g), antes);
        ::close(fd);
        QCOMPARE(Ejecutar({"--gallery", g, "--at", a_las, coleccion + "/grupo1"}).codigo, 0);
        QStringList quedan = QDir(g).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        quedan.sort();
        QCOMPARE(quedan, (QStringList{".gallery.lock", "gallery.json", "index.html", "search-index.js", "skins"}));
    }

    void subcarpeta_que_no_se_lee()
    {
        // A folder under a SOURCE that cannot be listed (as an unprivileged
        // user: root reads everything) is named, and the run exits 1 with
        // the rest rendered.
        QTemporaryDir d;
        QFile::setPermissions(d.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
        Skin_generada(d.filePath("src/a"), "a.skin", 1);
        Skin_generada(d.filePath("src/cerrada"), "b.skin", 2);
        QFile::setPermissions(d.filePath("src/cerrada"), QFileDevice::WriteOwner);
        QStringList orden{ZARVEL_RENDER, "--gallery", d.filePath("g"), "--at", a_las, d.filePath("src")};
        if (geteuid() == 0) {
            if (QStandardPaths::findExecutable("setpriv").isEmpty())
                QSKIP("running as root without setpriv: cannot drop privileges to test an unreadable folder");
            orden = QStringList{"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"} + orden;
        }
        QProcess p;
        p.start(orden.takeFirst(), orden);
        QVERIFY(p.waitForFinished(60000));
        const QByteArray errores = p.readAllStandardError();
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(errores.startsWith("zarvel-render: cannot read '" + QFile::encodeName(d.filePath("src/cerrada"))
                                    + "': Permission denied\n"),
                 errores.constData());
        QVERIFY2(errores.contains("1 skins, 0 with errors"), errores.constData());
    }

    void documentos_que_son_archivos()
    {
        // Office files, e-books, jars and source tarballs are zips and tars
        // with no skin inside: in a folder searched they are no skins at all;
        // named as a SOURCE, one is still a card that says so.
        QTemporaryDir d;
        Skin_generada(d.filePath("col/s"), "s.skin", 5);
        QDir().mkpath(d.filePath("hacer/word"));
        Escribir(d.filePath("hacer/word/document.xml"), "<w:document/>");
        Escribir(d.filePath("hacer/mimetype"), "application/epub+zip");
        Escribir(d.filePath("hacer/README"), "a source tree");
        bool hecho = true;
        for (const auto &[fichero, dentro] : {std::pair{"col/informe.docx", "word"}, {"col/libro.epub", "mimetype"},
                                              {"col/programa.jar", "README"}})
            hecho = hecho && Herramienta(d.filePath("hacer"), "zip", {"-qr", d.filePath(fichero), dentro}) == 0;
        hecho = hecho && Herramienta(d.filePath("hacer"), "tar", {"czf", d.filePath("col/fuente-1.0.tar.gz"), "README"}) == 0;
        if (!hecho)
            QSKIP("zip or tar is not installed");
        const Ejecucion r = Ejecutar({"--gallery", d.filePath("g"), "--strict", "--at", a_las, d.filePath("col")});
        QCOMPARE(r.codigo, 0);
        QCOMPARE(r.errores, "zarvel-render: 1 skins, 0 with errors, 0 with warnings, 0 not opened\n");
        const Ejecucion nombrado =
            Ejecutar({"--gallery", d.filePath("g2"), "--at", a_las, d.filePath("col/informe.docx")});
        QCOMPARE(nombrado.codigo, 0);
        QCOMPARE(nombrado.errores, "zarvel-render: 1 skins, 0 with errors, 0 with warnings, 1 not opened\n");
        QVERIFY(Leer(d.filePath("g2/index.html")).contains("cannot open: no skin inside"));
    }

    void archivos_sin_firma_en_una_busqueda()
    {
        // In a folder searched, only a file that starts as an archive does
        // is a package: an old tar with no "ustar" and a zip behind a
        // program stub are left alone there. Named as a SOURCE each still
        // opens, the archive library deciding.
        QTemporaryDir d;
        Skin_generada(d.filePath("col/suelta"), "suelta.skin", 8);
        Skin_generada(d.filePath("hacer"), "dentro.skin", 9);
        bool hecho = Herramienta(d.filePath("hacer"), "tar", {"--format=v7", "-cf", d.filePath("col/viejo.tar"), "."}) == 0
                     && Herramienta(d.filePath("hacer"), "zip", {"-qr", d.filePath("z.zip"), "."}) == 0;
        Escribir(d.filePath("col/instalar.exe"), QByteArray("MZ") + QByteArray(4000, '\0') + Leer(d.filePath("z.zip")));
        hecho = hecho && Herramienta(d.path(), "zip", {"-qA", d.filePath("col/instalar.exe")}) == 0;
        if (!hecho)
            QSKIP("zip or tar is not installed");
        QVERIFY(!Leer(d.filePath("col/viejo.tar")).contains("ustar"));
        const Ejecucion r = Ejecutar({"--gallery", d.filePath("g"), "--at", a_las, d.filePath("col")});
        QCOMPARE(r.codigo, 0);
        QCOMPARE(r.errores, "zarvel-render: 1 skins, 0 with errors, 0 with warnings, 0 not opened\n");
        const Ejecucion nombrados = Ejecutar({"--gallery", d.filePath("g2"), "--at", a_las, d.filePath("col/viejo.tar"),
                                              d.filePath("col/instalar.exe")});
        QCOMPARE(nombrados.codigo, 0);
        QCOMPARE(nombrados.errores, "zarvel-render: 2 skins, 0 with errors, 0 with warnings, 0 not opened\n");
    }

    void archivos_cortados_en_una_coleccion()
    {
        // A package cut short in a folder: a card when a skin was read before
        // the break, else one line on stderr and exit 1, as for a folder that
        // cannot be read. Named as a SOURCE it is always a card.
        QTemporaryDir d;
        Skin_generada(d.filePath("col/suelta"), "suelta.skin", 6);
        Skin_generada(d.filePath("hacer"), "antes.skin", 7);
        QByteArray ruido(300000, Qt::Uninitialized);
        QRandomGenerator(32).fillRange(reinterpret_cast<quint32 *>(ruido.data()), ruido.size() / 4);
        Escribir(d.filePath("hacer/ruido.bin"), ruido);
        if (Herramienta(d.filePath("hacer"), "tar", {"czf", d.filePath("entero.tar.gz"), "antes.skin", "ruido.bin"}) != 0)
            QSKIP("tar is not installed");
        const QByteArray entero = Leer(d.filePath("entero.tar.gz"));
        Escribir(d.filePath("col/con_skin.tar.gz"), entero.left(entero.size() * 2 / 3));  // the skin comes first
        Escribir(d.filePath("col/sin_skin.tar.gz"), entero.left(40));  // not one header
        const Ejecucion r = Ejecutar({"--gallery", d.filePath("g"), "--at", a_las, d.filePath("col")});
        QCOMPARE(r.codigo, 1);
        QVERIFY2(r.errores.startsWith("zarvel-render: cannot read '" + QFile::encodeName(d.filePath("col/sin_skin.tar.gz"))
                                      + "': broken archive: ")
                     && r.errores.count('\n') == 2,
                 r.errores.constData());
        const QJsonArray fichas =
            QJsonDocument::fromJson(Leer(d.filePath("g/gallery.json"))).object().value("skins").toArray();
        QCOMPARE(fichas.size(), 2);
        QCOMPARE(fichas[0]["skin"].toString(), QStringLiteral("col/con_skin.tar.gz"));
        QVERIFY2(fichas[0]["reason"].toString().startsWith("broken archive: "), qPrintable(fichas[0]["reason"].toString()));
        QCOMPARE(fichas[1]["skin"].toString(), QStringLiteral("col/suelta/suelta.skin"));
        const Ejecucion nombrado = Ejecutar({"--gallery", d.filePath("g2"), "--at", a_las, d.filePath("col/sin_skin.tar.gz")});
        QCOMPARE(nombrado.codigo, 0);
        QVERIFY(Leer(d.filePath("g2/index.html")).contains("cannot open: broken archive: "));
    }

    void un_fallo_deja_la_anterior_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("disco lleno") << "tmpfs";
        QTest::newRow("prlimit --fsize") << "prlimit";
    }
    void un_fallo_deja_la_anterior()
    {
        // A run over an earlier gallery that cannot write everything leaves
        // the earlier one exactly as it was, and nothing of its own; one
        // into a new DIR leaves no DIR.
        QFETCH(QString, como);
        QTemporaryDir d;
        for (int i = 0; i < 20; ++i)
            Skin_generada(d.filePath(QStringLiteral("src/s%1").arg(i)), QStringLiteral("s%1.skin").arg(i), i);
        const QString punto = d.filePath("disco"), g = (como == "tmpfs" ? punto : d.path()) + "/g";
        QStringList antes_de{ZARVEL_RENDER};
        if (como == "tmpfs") {
            if (!Montar_tmpfs_pequeno(punto, "2m"))
                QSKIP("mounting a small tmpfs is not allowed here (needs root outside a locked-down container)");
        } else {
            if (QStandardPaths::findExecutable("prlimit").isEmpty())
                QSKIP("prlimit is not installed");
            antes_de = QStringList{"prlimit", "--fsize=3000", "--"} + antes_de;  // a page fits, a scale-3 card does not
        }
        const auto desmontar = qScopeGuard([&] {
            if (como == "tmpfs")
                QProcess::execute("umount", {punto});
        });
        QCOMPARE(Ejecutar({"--gallery", g, "--at", a_las, d.filePath("src")}).codigo, 0);
        const auto anterior = Ficheros_de(g);
        QCOMPARE(anterior.size(), 24);
        if (como == "tmpfs")
            Llenar_hasta_el_final(punto);
        for (const QString &destino : {g, g + "_nueva"}) {
            QStringList orden = antes_de + QStringList{"--gallery", destino, "--scale", "3", "--at", a_las, d.filePath("src")};
            QProcess p;
            p.start(orden.takeFirst(), orden);
            QVERIFY(p.waitForFinished(60000));
            const QByteArray errores = p.readAllStandardError();
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            QCOMPARE(p.exitCode(), 4);
            QVERIFY2(errores.startsWith("zarvel-render: cannot write '") && errores.count('\n') == 1, errores.constData());
        }
        if (como == "tmpfs")
            QFile::remove(punto + "/relleno");
        QCOMPARE(Ficheros_de(g), anterior);
        QVERIFY(!QFileInfo::exists(g + "/.gallery-new"));
        QVERIFY(!QFileInfo::exists(g + "_nueva"));
    }

    void carpeta_de_fichas_enlazada()
    {
        // DIR/skins a link to another's folder: replaced by a folder of the
        // gallery's own, never written through.
        const QString g = dir.filePath("fichas_enlazadas"), ajena = dir.filePath("carpeta_ajena");
        QVERIFY(QDir().mkpath(g) && QDir().mkpath(ajena));
        Escribir(ajena + "/suyo.txt", "theirs");
        QVERIFY(QFile::link(ajena, g + "/skins"));
        QCOMPARE(Ejecutar({"--gallery", g, "--at", a_las, coleccion + "/grupo1"}).codigo, 0);
        QVERIFY(!QFileInfo(g + "/skins").isSymLink());
        QCOMPARE(QDir(ajena).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"suyo.txt"});
        QVERIFY(!QDir(g + "/skins").entryList({"*.png"}).isEmpty());
    }

    void trescientas_con_16_hilos_diez_veces()
    {
        // Races show as bytes that differ from a one-thread run.
        QTemporaryDir grande;
        for (int i = 0; i < 300; ++i)
            Skin_generada(grande.filePath(QStringLiteral("k%1").arg(i, 3, 10, QLatin1Char('0'))),
                          QStringLiteral("k%1.skin").arg(i), i);
        QCOMPARE(
            Ejecutar({"--gallery", grande.filePath("salida1"), "-j", "1", "--at", a_las, grande.path() + "/"}).codigo,
            0);
        const auto referencia = Ficheros_de(grande.filePath("salida1"));
        QCOMPARE(referencia.size(), 305);  // 300 pictures, two pages, the search index, the manifest, the lock file
        for (int vez = 0; vez < 10; ++vez) {
            const QString g = grande.filePath(QStringLiteral("salida16_%1").arg(vez));
            QCOMPARE(Ejecutar({"--gallery", g, "-j", "16", "--at", a_las, grande.path() + "/"}).codigo, 0);
            const auto hecha = Ficheros_de(g);
            QCOMPARE(hecha.size(), referencia.size());
            for (auto it = referencia.cbegin(); it != referencia.cend(); ++it)
                QVERIFY2(it.value() == hecha.value(it.key()),
                         qPrintable(QStringLiteral("run %1: %2").arg(vez).arg(it.key())));
        }
    }

    void pagina_publicable()
    {
        // What a curator publishes: no path of the machine anywhere in DIR,
        // with a relative and an absolute SOURCE of one name; ids that other
        // cards never move; the page used in a browser as its visitors use it.
        QTemporaryDir d;
        const QString raiz = QFileInfo(d.path()).canonicalFilePath();
        Escribir(raiz + "/src/temas/alfa/alfa.skin", "BGMODE=SOLID\r\n");
        Escribir(raiz + "/src/temas/gamma.skin", "BGMODE=PLAID\r\n");
        Escribir(raiz + "/src/temas/sub/beta dos.skin", "LOGO=../../fuera/falta.bmp\r\nLOGOO=x\r\nHOME=h.bmp\r\nMENU=m.bmp\r\n");
        Escribir(raiz + "/src/temas/sub/delta.skin",
                 "BGMODE=SOLID\r\n# zarvel-check: disable=colour-not-rrggbb\r\nSOLIDCOLOR=#1\r\nLEFTGRAD=red\r\n"
                 "TITLEFONT=Tahoma,eight\r\n");
        Escribir(raiz + "/src/temas/zeta.skin", QByteArray("\x1f\x8b\x08\x00", 4));  // a cut gzip: never opens
        Escribir(raiz + "/otro/temas/omega.skin", "BGMODE=SOLID\r\n");
        const QString g = raiz + "/src/publicada";
        QVERIFY(QDir::setCurrent(raiz + "/src"));
        const auto volver = qScopeGuard([] { QDir::setCurrent(QDir::rootPath()); });
        const QStringList fuentes{"temas", raiz + "/otro/temas"};
        const Ejecucion r = Ejecutar(QStringList{"--gallery", g, "--at", a_las, "--link-base", "https://example.org/s"}
                                     + fuentes);
        QCOMPARE(r.codigo, 0);
        // Nothing in DIR names a SOURCE's absolute path, the current folder or home.
        for (QDirIterator it(g, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QByteArray bytes = Leer(it.next());
            for (const QString &propia : {raiz, raiz + "/src", raiz + "/otro/temas", QDir::homePath()})
                QVERIFY2(!bytes.contains(propia.toUtf8()), qPrintable(it.filePath() + " names " + propia));
        }
        const QJsonObject j = QJsonDocument::fromJson(Leer(g + "/gallery.json")).object();
        QStringList caminos, ids;
        for (const QJsonValue &v : j["skins"].toArray()) {
            const QJsonObject s = v.toObject();
            caminos << s["skin"].toString() + " < " + s["source"].toString() + " > " + s["link"].toString();
            ids << s["id"].toString();
        }
        QCOMPARE(caminos, (QStringList{
                              "temas/alfa/alfa.skin < temas > https://example.org/s/temas/alfa/alfa.skin",
                              "temas/gamma.skin < temas > https://example.org/s/temas/gamma.skin",
                              "temas/sub/beta dos.skin < temas > https://example.org/s/temas/sub/beta%20dos.skin",
                              "temas/sub/delta.skin < temas > https://example.org/s/temas/sub/delta.skin",
                              "temas/zeta.skin < temas > https://example.org/s/temas/zeta.skin",
                              "temas-2/omega.skin < temas > https://example.org/s/temas-2/omega.skin",
                          }));
        static const QRegularExpression forma(QStringLiteral("^[A-Za-z0-9._-]+-[0-9a-f]{8}$"));
        for (const QString &id : std::as_const(ids))
            QVERIFY2(forma.match(id).hasMatch(), qPrintable(id));
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
        // A bitmap outside the source is named from it, climbing.
        QVERIFY(Leer(g + "/gallery.json").contains("image LOGO: temas/../fuera/falta.bmp"));
        // A new skin moves no other card's id; without --link-base a name links to its screen.
        Escribir(raiz + "/src/temas/sub/aaa.skin", "BGMODE=SOLID\r\n");
        QCOMPARE(Ejecutar(QStringList{"--gallery", raiz + "/otra", "--at", a_las} + fuentes).codigo, 0);
        const QJsonObject otra = QJsonDocument::fromJson(Leer(raiz + "/otra/gallery.json")).object();
        QStringList ids_despues;
        for (const QJsonValue &v : otra["skins"].toArray()) {
            ids_despues << v.toObject()["id"].toString();
            if (v.toObject()["opened"].toBool())
                QCOMPARE(v.toObject()["link"].toString(), v.toObject()["png"].toString());
        }
        QCOMPARE(ids_despues.size(), ids.size() + 1);
        for (const QString &id : std::as_const(ids))
            QVERIFY2(ids_despues.contains(id), qPrintable(id));
        QVERIFY(QFile::remove(raiz + "/src/temas/sub/aaa.skin"));
        // In the browser.
        En_navegador_con_axe("galeria_publicable.py", {g, QDir::tempPath()});
    }

    void en_paginas()
    {
        // --per-page splits the cards over index.html and page-N.html, each a
        // whole page linking to the others, with a search index of every
        // card and its page beside them; a later run with fewer pages takes
        // the old ones away.
        QTemporaryDir d;
        for (int i = 0; i < 5; ++i)
            Escribir(d.filePath(QStringLiteral("src/p%1.skin").arg(i)), "BGMODE=SOLID\r\nSOLIDCOLOR=2E7D32\r\n");
        const QString g = d.filePath("g");
        QCOMPARE(Ejecutar({"--gallery", g, "--per-page", "2", "--at", a_las, d.filePath("src")}).codigo, 0);
        const QList<int> por_pagina{2, 2, 1};
        for (int k = 1; k <= 3; ++k) {
            const QByteArray html = Leer(g + (k == 1 ? QStringLiteral("/index.html") : QStringLiteral("/page-%1.html").arg(k)));
            QCOMPARE(html.count("<li class=\"ficha"), por_pagina[k - 1]);
            for (const char *otra : {"href=\"index.html\"", "href=\"page-2.html\"", "href=\"page-3.html\""})
                QVERIFY2(html.contains(otra), otra);
            QVERIFY(html.contains(QStringLiteral("<a href=\"%1\" aria-current=\"page\">%2</a>")
                                      .arg(k == 1 ? QStringLiteral("index.html") : QStringLiteral("page-%1.html").arg(k))
                                      .arg(k)
                                      .toUtf8()));
            QVERIFY(!html.contains("Zarvel Preview - v"));  // the caption stays in gallery.json
        }
        QVERIFY(!QFileInfo::exists(g + "/page-4.html"));
        QByteArray indice = Leer(g + "/search-index.js");
        QVERIFY(indice.startsWith("window.ZARVEL_INDICE = ["));
        indice = indice.mid(indice.indexOf('['), indice.lastIndexOf(']') - indice.indexOf('[') + 1);
        const QJsonArray entradas = QJsonDocument::fromJson(indice).array();
        QCOMPARE(entradas.size(), 5);
        const QJsonArray cartas = QJsonDocument::fromJson(Leer(g + "/gallery.json")).object()["skins"].toArray();
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(entradas[i][0].toString(), cartas[i].toObject()["id"].toString());
            QCOMPARE(entradas[i][4].toInt(), i / 2 + 1);
        }
        QCOMPARE(Ejecutar({"--gallery", g, "--per-page", "5", "--at", a_las, d.filePath("src")}).codigo, 0);
        QVERIFY(!QFileInfo::exists(g + "/page-2.html"));
        QVERIFY(!QFileInfo::exists(g + "/page-3.html"));
        QCOMPARE(Leer(g + "/index.html").count("<li class=\"ficha"), 5);
        QVERIFY(!Leer(g + "/index.html").contains("nav class=\"paginas\""));
        for (const QStringList &mal : {QStringList{"--gallery", g, "--per-page", "0", d.filePath("src")},
                                       QStringList{"--per-page", "3", d.filePath("src/p0.skin")}})
            QCOMPARE(Ejecutar(mal).codigo, 2);
    }

    void paginas_en_un_navegador()
    {
        // 20 000 cards of one skin under many names, and three named to be
        // sought: folded, and on a page far from the first.
        QTemporaryDir d;
        const QByteArray texto = "BGMODE=SOLID\r\nSOLIDCOLOR=2E7D32\r\n";
        for (int i = 0; i < 20000; ++i)
            Escribir(d.filePath(QStringLiteral("src/s%1.skin").arg(i, 5, 10, QLatin1Char('0'))),
                     i % 997 == 0 ? QByteArray("LOGO=falta.bmp\r\n") + texto : texto);
        for (const char *nombre : {"Café", "Über", "t/Fundación"})
            Escribir(d.filePath(QStringLiteral("src/%1.skin").arg(QString::fromUtf8(nombre))), texto);
        const QString g = d.filePath("g");
        QCOMPARE(Ejecutar({"--gallery", g, "--at", a_las, d.filePath("src")}).codigo, 0);
        En_navegador_con_axe("galeria_paginas.py", {g, "200"});
    }

    void contra_una_linea_base()
    {
        // A review of a collection: each card marked against an earlier
        // gallery, drawn as that gallery was, and the page in a browser.
        QTemporaryDir d;
        const QString src = d.filePath("src");
        for (int i = 0; i < 4; ++i)
            Skin_generada(src + QStringLiteral("/s%1").arg(i), QStringLiteral("s%1.skin").arg(i), i);
        const QString g1 = d.filePath("g1"), g2 = d.filePath("g2");
        QCOMPARE(Ejecutar({"--gallery", g1, "--at", a_las, "--hide", "clock", src}).codigo, 0);
        // s1 recoloured, s2 gone, s9 new, s0 and s3 as they were.
        QByteArray s1 = Leer(src + "/s1/s1.skin");
        Escribir(src + "/s1/s1.skin", s1.replace("TITLEFONT=Tahoma,9,FFFFFF", "TITLEFONT=Tahoma,9,FFE0A0"));
        QVERIFY(QDir(src + "/s2").removeRecursively());
        Skin_generada(src + "/s9", "s9.skin", 9);
        // Drawn as the baseline was: its moment and its --hide, not given here.
        const Ejecucion r = Ejecutar({"--gallery", g2, "--baseline", g1, src});
        QCOMPARE(r.codigo, 0);
        QVERIFY2(r.errores.endsWith(", 1 changed, 1 new, 1 removed\n"), r.errores.constData());
        const QJsonObject j1 = QJsonDocument::fromJson(Leer(g1 + "/gallery.json")).object();
        const QJsonObject j = QJsonDocument::fromJson(Leer(g2 + "/gallery.json")).object();
        QCOMPARE(j["options"].toObject(), j1["options"].toObject());
        QCOMPARE(j["options"].toObject()["hide"].toString(), "clock");
        QHash<QString, QString> antes;  // each skin's screen in g1
        for (const QJsonValue &v : j1["skins"].toArray())
            antes.insert(v.toObject()["skin"].toString(), v.toObject()["png"].toString());
        QStringList marcas;
        QJsonObject cambiada, quitada;
        for (const QJsonValue &v : j["skins"].toArray()) {
            const QJsonObject s = v.toObject();
            marcas << s["skin"].toString() + " " + s["change"].toString();
            if (s["change"] == "changed")
                cambiada = s;
            if (s["change"] == "removed")
                quitada = s;
            if (s["change"] == "same")  // drawn alike: the same bytes as the baseline's
                QCOMPARE(Leer(g2 + "/" + s["png"].toString()), Leer(g1 + "/" + antes.value(s["skin"].toString())));
        }
        QCOMPARE(marcas, (QStringList{"src/s0/s0.skin same", "src/s1/s1.skin changed", "src/s3/s3.skin same",
                                      "src/s9/s9.skin new", "src/s2/s2.skin removed"}));
        const QJsonObject resumen = j["summary"].toObject();
        QCOMPARE(QList<int>({resumen["same"].toInt(), resumen["changed"].toInt(), resumen["new"].toInt(),
                             resumen["removed"].toInt(), resumen["skins"].toInt()}),
                 QList<int>({2, 1, 1, 1, 4}));
        // The changed card names what changed, as --diff does, and has its picture.
        const QStringList lineas = cambiada["changes"].toVariant().toStringList();
        QCOMPARE(lineas.mid(0, 1),
                 QStringList{"src/s1/s1.skin:6: change: TITLEFONT colour FFFFFF \u2192 FFE0A0: title redrawn, 401 px"});
        QVERIFY(lineas.value(1).contains(" pixels changed in "));
        QCOMPARE(QImage(g2 + "/" + cambiada["diff"].toString()).size(), QSize(720, 336));
        // A removed card keeps its old screen, copied into DIR.
        QCOMPARE(Leer(g2 + "/" + quitada["png"].toString()), Leer(g1 + "/" + antes.value("src/s2/s2.skin")));
        // No absolute path in the layouts either.
        QVERIFY(!Leer(g2 + "/gallery.json").contains(d.path().toUtf8()));
        // --strict fails on an unreviewed change; a drawing option unlike the
        // baseline's is bad usage, named.
        QCOMPARE(Ejecutar({"--gallery", d.filePath("g3"), "--baseline", g1, "--strict", src}).codigo, 3);
        const Ejecucion otra = Ejecutar({"--gallery", d.filePath("g4"), "--baseline", g1, "--hide", "menu", src});
        QCOMPARE(otra.codigo, 2);
        QVERIFY2(otra.errores.contains("--hide menu (the baseline's: clock)"), otra.errores.constData());
        QVERIFY(!QFile::exists(d.filePath("g4")));
        // A baseline of an older version has no layouts and no keys: the
        // pixels, and the pieces as this run placed them.
        QJsonObject vieja = j1;
        QJsonArray sin_disposicion;
        for (const QJsonValue &v : vieja["skins"].toArray()) {
            QJsonObject s = v.toObject();
            s.remove("layout");
            s.remove("keys");
            sin_disposicion.append(s);
        }
        vieja["skins"] = sin_disposicion;
        Escribir(g1 + "/gallery.json", QJsonDocument(vieja).toJson());
        QCOMPARE(Ejecutar({"--gallery", d.filePath("g5"), "--baseline", g1, src}).codigo, 0);
        for (const QJsonValue &v : QJsonDocument::fromJson(Leer(d.filePath("g5/gallery.json"))).object()["skins"].toArray())
            if (v.toObject()["change"] == "changed") {
                const QStringList solo = v.toObject()["changes"].toVariant().toStringList();
                QCOMPARE(solo.size(), 2);
                QCOMPARE(solo[0], "src/s1/s1.skin: change: title redrawn, no key changed");
                QVERIFY(solo[1].contains(" pixels changed in "));
            }
        // One from before 0.11 recorded no options: its own "now" and scale,
        // given again, are its own, not refused.
        vieja.remove("options");
        Escribir(g1 + "/gallery.json", QJsonDocument(vieja).toJson());
        const Ejecucion sin_opciones =
            Ejecutar({"--gallery", d.filePath("g6"), "--baseline", g1, "--at", j1["at"].toString(), "--scale", "1", src});
        QVERIFY2(sin_opciones.codigo == 0, sin_opciones.errores.constData());
        // In the browser, before the gallery is run again over itself.
        const auto En_navegador = [](const QString &galeria) {
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
                    {Fuente_del_proyecto() + "/tests/galeria_linea_base.py", galeria,
                     Fuente_del_proyecto() + "/.herramientas/node_modules/axe-core/axe.min.js"});
            if (!p.waitForStarted())
                return std::pair{-1, QByteArray("python3 is not installed: the page was not tried in a browser")};
            p.waitForFinished(120000);
            return std::pair{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 1, p.readAll()};
        };
        const auto [navegado, dicho] = En_navegador(g2);
        QVERIFY2(navegado != 1, dicho.constData());
        // Over itself: every card the same, the removed one gone for good.
        QCOMPARE(Ejecutar({"--gallery", g2, "--baseline", g2, "--strict", src}).codigo, 0);
        const QJsonObject otra_vez = QJsonDocument::fromJson(Leer(g2 + "/gallery.json")).object()["summary"].toObject();
        QCOMPARE(QList<int>({otra_vez["same"].toInt(), otra_vez["removed"].toInt()}), QList<int>({4, 0}));
        // Nothing changed, a skin new and one removed: the page opens on the new one.
        QVERIFY(QDir(src + "/s3").removeRecursively());
        Skin_generada(src + "/s7", "s7.skin", 7);
        const QString g6 = d.filePath("g6");
        QVERIFY2(Ejecutar({"--gallery", g6, "--baseline", g2, src}).errores.endsWith(", 0 changed, 1 new, 1 removed\n"),
                 qPrintable(g6));
        const auto [navegado_sin_cambios, dicho_sin_cambios] = En_navegador(g6);
        QVERIFY2(navegado_sin_cambios != 1, dicho_sin_cambios.constData());
        if (navegado != 0)
            QSKIP(dicho.trimmed().constData());
    }

    void linea_base_de_nombres_cp437()
    {
        // A baseline that read a zip's UTF-8 name as CP437 (as 0.12 did)
        // names the same card: it is the same, not removed and new.
        QTemporaryDir d;
        Skin_generada(d.filePath("hacer/\u00fcber"), "blue.skin", 3);
        QDir().mkpath(d.filePath("src"));
        if (Herramienta(d.filePath("hacer"), "zip", {"-qr", d.filePath("src/p.zip"), "\u00fcber"}) != 0)
            QSKIP("zip is not installed");
        const QString g1 = d.filePath("g1");
        QCOMPARE(Ejecutar({"--gallery", g1, "--at", a_las, d.filePath("src")}).codigo, 0);
        QByteArray manifiesto = Leer(g1 + "/gallery.json");
        QVERIFY(manifiesto.contains("\"skin\": \"src/p.zip/\xc3\xbc" "ber/blue.skin\""));
        Escribir(g1 + "/gallery.json", manifiesto.replace("\"skin\": \"src/p.zip/\xc3\xbc" "ber/",
                                                          "\"skin\": \"src/p.zip/\u251c\u255d" "ber/"));
        const Ejecucion r = Ejecutar({"--gallery", d.filePath("g2"), "--baseline", g1, d.filePath("src")});
        QVERIFY2(r.errores.endsWith(", 0 changed, 0 new, 0 removed\n"), r.errores.constData());
    }

    void cada_fichero_se_abre_una_vez_data()
    {
        QTest::addColumn<bool>("en_zip");
        QTest::newRow("sueltas") << false;
        QTest::newRow("en un zip") << true;
    }
    void cada_fichero_se_abre_una_vez()
    {
        // A gallery of loose skins opens each bitmap and each .skin once and
        // lists each folder once: what the search read and listed (a .skin's
        // start tells a package) is its card's. A package is opened twice:
        // to index it in the search, and to read its entries for its cards.
        QFETCH(bool, en_zip);
        if (Herramienta(QDir::tempPath(), "strace", {"-V"}) != 0)
            QSKIP("strace is not installed");
        QTemporaryDir d;
        QStringList mapas, skins, carpetas;
        for (int i = 0; i < 3; ++i) {
            const QString carpeta = d.filePath(QStringLiteral("src/s%1").arg(i));
            QByteArray texto;
            for (const char *clave : {"LOGO", "HOME", "MENU", "CLOSE"}) {
                const QString mapa = carpeta + "/iconos/" + QString::fromLatin1(clave).toLower() + ".bmp";
                Crear_bmp(mapa, 16, 16, Qt::red, QColor(255, 0, 255));
                mapas << mapa;
                texto += QByteArray(clave) + "=Iconos\\" + QByteArray(clave) + ".BMP\r\n";
            }
            skins << carpeta + "/s.skin";
            carpetas << carpeta << carpeta + "/iconos";
            Escribir(skins.last(), texto);
        }
        QString fuente = d.filePath("src");
        if (en_zip) {
            fuente = d.filePath("col/todas.zip");
            QVERIFY(QDir().mkpath(d.filePath("col")));
            if (Herramienta(d.filePath("src"), "zip", {"-qr", fuente, "."}) != 0)
                QSKIP("zip is not installed");
        }
        const Trazado t = Trazar("open,openat", {ZARVEL_RENDER, "--gallery", d.filePath("g"), "-j", "1", fuente});
        QVERIFY2(t.codigo == 0, t.errores.constData());
        QVERIFY2(t.errores.contains("3 skins, 0 with errors, 0 with warnings"), t.errores.constData());
        if (en_zip) {
            QCOMPARE(t.veces(fuente), 2);
            return;
        }
        for (const QString &f : mapas + skins + carpetas)
            QVERIFY2(t.veces(f) == 1, qPrintable(QStringLiteral("%1 opened %2 times").arg(f).arg(t.veces(f))));
    }

    void linea_base_con_un_campo_enorme_data()
    {
        // How long the one big string of a baseline's card is, and whether
        // the run takes the baseline.
        QTest::addColumn<qint64>("largo");
        QTest::addColumn<bool>("tomada");
        QTest::newRow("justo bajo el limite") << zarvel::CAMPO_MAXIMO - 16 << true;
        QTest::newRow("justo pasado") << zarvel::CAMPO_MAXIMO + 1 << false;
        QTest::newRow("200 MiB") << (qint64(200) << 20) << false;
    }
    void linea_base_con_un_campo_enorme()
    {
        // A baseline is read card by card: a field past the limit is refused
        // by its card's name (named after it in the card), never held, so
        // the run costs what one against a plain baseline costs.
        QFETCH(qint64, largo);
        QFETCH(bool, tomada);
        QTemporaryDir d;
        const QString src = d.filePath("src"), g1 = d.filePath("g1"), g2 = d.filePath("g2");
        for (const char *n : {"a", "b"})
            Escribir(src + "/" + n + "/" + n + ".skin", "BGMODE=SOLID\r\nSOLIDCOLOR=2E7D32\r\n");
        QCOMPARE(Ejecutar({"--gallery", g1, src}).codigo, 0);
        const QString programa = "import json, sys\n"
                                 "d = json.load(open(sys.argv[1] + '/gallery.json'))\n"
                                 "d['skins'][1]['caption'] = 'x' * int(sys.argv[3])\n"
                                 "json.dump(d, open(sys.argv[2] + '/gallery.json', 'w'), sort_keys=True)\n";
        QVERIFY(QDir().mkpath(g2));
        if (Herramienta(d.path(), "python3", {"-c", programa, g1, g2, QString::number(largo)}) != 0)
            QSKIP("python3 is not installed");
        const QString b = QJsonDocument::fromJson(Leer(g1 + "/gallery.json"))
                              .object()["skins"]
                              .toArray()[1]
                              .toObject()["skin"]
                              .toString();
        long pico[2] = {};
        const int normal = Ejecutar_crudo({"--gallery", QFile::encodeName(d.filePath("n")), "--baseline",
                                           QFile::encodeName(g1), QFile::encodeName(src)},
                                          d.filePath("n.txt"), &pico[0]);
        QCOMPARE(normal, 0);
        const Ejecucion r = Ejecutar({"--gallery", d.filePath("h"), "--baseline", g2, src});
        QCOMPARE(r.codigo, tomada ? 0 : 1);
        if (!tomada) {
            QVERIFY2(r.errores.contains(QStringLiteral("the card of '%1' has a field of more than 4 MiB").arg(b).toUtf8()),
                     r.errores.constData());
            QVERIFY(!QFile::exists(d.filePath("h")));  // refused before anything is written
        }
        Ejecutar_crudo({"--gallery", QFile::encodeName(d.filePath("m")), "--baseline", QFile::encodeName(g2),
                        QFile::encodeName(src)},
                       d.filePath("m.txt"), &pico[1]);
        QVERIFY2(pico[1] - pico[0] < 50 * 1024, qPrintable(QStringLiteral("%1 KiB against %2").arg(pico[1]).arg(pico[0])));
    }

    void revision_en_su_sitio()
    {
        // Rebuilt in place against itself after its first skin went: no other
        // card's files move or change, skins/ holds this run's pictures and
        // the removed card's alone, and the next run drops that one too.
        QTemporaryDir d;
        const QString src = d.filePath("src"), g = d.filePath("g");
        for (int i = 0; i < 4; ++i)
            Skin_generada(src + QStringLiteral("/s%1").arg(i), QStringLiteral("s%1.skin").arg(i), i);
        QCOMPARE(Ejecutar({"--gallery", g, "--sheets", "--at", a_las, src}).codigo, 0);
        const auto Pngs = [&] {
            QMap<QString, QByteArray> r;
            for (const QString &n : QDir(g + "/skins").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                r.insert(n, Leer(g + "/skins/" + n));
            return r;
        };
        const auto Nombrados = [&] {
            QStringList r;
            for (const QJsonValue &v : QJsonDocument::fromJson(Leer(g + "/gallery.json")).object()["skins"].toArray())
                for (const char *campo : {"png", "sheet", "diff"})
                    if (const QString f = v.toObject()[campo].toString(); !f.isEmpty())
                        r << f.mid(int(sizeof("skins/") - 1));
            r.sort();
            return r;
        };
        auto antes = Pngs();
        QCOMPARE(antes.keys(), Nombrados());
        QCOMPARE(antes.size(), 8);
        QVERIFY(QDir(src + "/s0").removeRecursively());
        QCOMPARE(Ejecutar({"--gallery", g, "--baseline", g, src}).codigo, 0);
        auto despues = Pngs();
        QCOMPARE(despues.keys(), Nombrados());
        QStringList quitadas = despues.keys().filter(QRegularExpression("^removed-"));
        QCOMPARE(quitadas.size(), 1);
        const QString id = quitadas[0].mid(8).chopped(4);  // removed-ID.png
        QVERIFY(id.startsWith("s0-"));
        QCOMPARE(despues.take(quitadas[0]), antes.value(id + ".png"));
        antes.remove(id + ".png");
        antes.remove(id + "-sheet.png");
        QCOMPARE(despues, antes);
        QCOMPARE(Ejecutar({"--gallery", g, "--baseline", g, src}).codigo, 0);
        despues = Pngs();
        QCOMPARE(despues.keys(), Nombrados());
        QCOMPARE(despues, antes);
    }

    void ficha_leida_de_vuelta()
    {
        // A card read back from gallery.json and written again with its own
        // place and name gives the same card: a field the writer has and the
        // reader lacks (or reads wrong) shows, except the problems, which a
        // card read back never keeps.
        const QString g = dir.filePath("de_vuelta");
        QCOMPARE(Ejecutar({"--gallery", g, "--at", a_las, coleccion}).codigo, 0);
        const QJsonObject manifiesto = QJsonDocument::fromJson(Leer(g + "/gallery.json")).object();
        zarvel::Ajustes_de_galeria a;
        int vistas = 0;
        for (const QJsonValue &v : manifiesto["skins"].toArray()) {
            QJsonObject card = v.toObject();
            const zarvel::Ficha f = zarvel::Ficha_de_json(card);
            const QString nombre = card["png"].isString() ? card["png"].toString().mid(6).chopped(4)
                                                          : zarvel::Id_de_ficha(f);
            QJsonObject otra = QJsonDocument::fromJson(zarvel::Json_de_ficha(f, card["index"].toInt(), nombre, a)).object();
            card.remove("problems");
            otra.remove("problems");
            QCOMPARE(otra, card);
            ++vistas;
        }
        QCOMPARE(vistas, 30);
    }

    void una_imagen_quitada_mientras_se_escribe()
    {
        // Something else removes a picture while the run writes (a refused
        // run of an earlier version clears .gallery-new): the run fails
        // rather than put in place a gallery short of it.
        QTemporaryDir d;
        QVector<zarvel::Hallada> skins;
        for (int i = 0; i < 3; ++i) {
            const QString rel = QStringLiteral("src/s%1/s%1.skin").arg(i);
            Skin_generada(d.filePath(rel.section('/', 0, 1)), rel.section('/', 2), i);
            skins.append({d.filePath(rel), "src", rel, {}, {}});
        }
        zarvel::Ajustes_de_galeria a;
        a.ahora = QDateTime::fromString(a_las, Qt::ISODate);
        const QString g = d.filePath("g");
        const QStringList nombres = zarvel::Nombres_de_fichas(skins);
        const QString quitada = g + "/.gallery-new/skins/" + nombres[0] + ".png";
        zarvel::Galeria_hecha hecha;
        const zarvel::Hecho escrita = zarvel::Escribir_galeria(g, skins, a, 1, hecha, [&](int hechos, int, const QString &) {
            if (hechos == 2)
                QFile::remove(quitada);
        });
        QVERIFY(!escrita);
        QCOMPARE(escrita.fallo().clase, zarvel::Clase_de_fallo::no_se_escribe);
        QCOMPARE(escrita.texto(), "cannot write '" + quitada + "': it was removed while the run wrote the gallery");
        QVERIFY(!QFileInfo::exists(g));
    }

    void en_un_navegador()
    {
        const QString g = dir.filePath("navegador");
        QCOMPARE(Ejecutar({"--gallery", g, "--sheets", "--scale", "2", "--at", a_las, coleccion}).codigo, 0);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // Debian's python3-selenium is for the system's Python, whatever else is on PATH.
        p.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
                {Fuente_del_proyecto() + "/tests/galeria_en_navegador.py", g, "30", g + "/pantalla.png"});
        if (!p.waitForStarted())
            QSKIP("python3 is not installed");
        QVERIFY(p.waitForFinished(120000));
        const QByteArray dicho = p.readAll();
        if (p.exitCode() == 77)
            QSKIP(dicho.trimmed().constData());
        QVERIFY2(p.exitCode() == 0, dicho.constData());
        const QImage pantalla(g + "/pantalla.png");
        QCOMPARE(pantalla.size(), QSize(1280, 900));
    }
};

QTEST_MAIN(Tst_galeria)
#include "tst_galeria.moc"
