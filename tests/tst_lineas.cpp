// Paths, the shared line reader, the settings file, and how the file layer fails.
#include "Trabajo_con_paths.h"
#include "acceso.h"
#include "ajustes.h"
#include "ayuda.h"
#include "carpetas.h"
#include "lineas.h"
#include "origen.h"
#include "proceso.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <QtTest>

using namespace zarvel;

namespace {
// Longer than a page, so no write of it can fit in a partly full block.
QString Skin_larga() { return QStringLiteral("/skins/") + QString(5000, QLatin1Char('n')) + QStringLiteral(".skin"); }
// Builds the bytes a complete save of Skin_larga() with ZRV_Lng_ES.txt would put on disk. That is
// 9 + 5012 + 2 for the first line and 23 + 2 for the second, 5048 bytes.
// disco_lleno_conserva_el_viejo_data() takes its largest limit from this size, so it must stay in
// step with what Guardar_ajustes() writes.
QByteArray Ini_nuevo() { return "LastSkin=" + Skin_larga().toUtf8() + "\r\nLanguage=ZRV_Lng_ES.txt\r\n"; }
}  // namespace

// QtTest runs each private slot as a test. A slot with a twin ending in _data runs once per row
// the twin adds, and QFETCH reads the columns by name, so a column name and its variable must
// match. Tests that touch the disk make their own QTemporaryDir, which is removed when it leaves
// scope, so they share no files and need no order among themselves.
class Tst_lineas : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this once before the first test, so what it prepares holds for all of them;
    // ubicacion_del_ini() checks the home folder that results.
    void initTestCase() { Preparar_entorno(); }

    // The folder is the text before the last slash and the name is the text after it. Without the
    // extension, the name is cut at its last dot.
    void rutas_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("carpeta");
        QTest::addColumn<QString>("sin_ext");
        QTest::addColumn<QString>("con_ext");
        QTest::newRow("normal") << "/skins/blue/blue.skin"
                                << "/skins/blue"
                                << "blue"
                                << "blue.skin";
        // The last slash is also the first character, so the text before it is empty: the folder
        // comes back as "" and not "/".
        QTest::newRow("raiz") << "/blue.skin"
                              << ""
                              << "blue"
                              << "blue.skin";
        // The name is cut at the last dot, not the first: my.blue.skin gives my.blue.
        QTest::newRow("varios puntos") << "/skins/my.blue.skin"
                                       << "/skins"
                                       << "my.blue"
                                       << "my.blue.skin";
        // The dot comes before the last slash, so it must not count as the start of an extension;
        // a search over the whole path would cut at "/my".
        QTest::newRow("punto en carpeta") << "/my.skins/blue"
                                          << "/my.skins"
                                          << "blue"
                                          << "blue";
        // The name's one dot is its first character, so nothing is left once the extension is cut.
        QTest::newRow("solo extension") << "/skins/.skin"
                                        << "/skins"
                                        << ""
                                        << ".skin";
        QTest::newRow("carpeta") << "/skins/"
                                 << "/skins"
                                 << ""
                                 << "";
        // With no slash at all the three results are empty: the name is not taken as a file in the
        // current folder.
        QTest::newRow("sin barra") << "blue.skin"
                                   << ""
                                   << ""
                                   << "";
    }
    void rutas()
    {
        QFETCH(QString, ruta);
        QFETCH(QString, carpeta);
        QFETCH(QString, sin_ext);
        QFETCH(QString, con_ext);
        QCOMPARE(Carpeta_de_path(ruta), carpeta);
        QCOMPARE(Fichero_de_path(ruta, false), sin_ext);
        QCOMPARE(Fichero_de_path(ruta, true), con_ext);
    }

    void lector_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("entradas");  // key=value|... as applied
        QTest::addColumn<QString>("saltadas");  // line numbers reported
        QTest::newRow("crlf, cr, lf") << QByteArray("A=1\r\nB=2\rC=3\nD=4") << "A=1|B=2|C=3|D=4"
                                      << "";
        // Spaces are stripped from the ends of the line before it is split, not around the "=".
        // The first key is therefore "A " and its value " 1". A tab is ordinary text and stays in
        // the key.
        QTest::newRow("espacios, no tabs") << QByteArray("  A = 1  \r\n\tB=2") << "A = 1|\tB=2"
                                           << "";
        // The "#" is looked for after the leading spaces are gone, so an indented comment is
        // skipped too. Comments and blank lines are not reported as skipped.
        QTest::newRow("comentarios y vacias") << QByteArray("# x=1\r\n   # y=2\r\n\r\n   \r\nZ=3") << "Z=3"
                                              << "";
        // A line without "=" is reported by its number, counted from 1, and reading goes on with
        // the next line.
        QTest::newRow("sin igual") << QByteArray("hola\r\nA=1") << "A=1"
                                   << "1";
        // Later "=" signs belong to the value. An empty key is still handed to the callback and
        // not reported as a bad line.
        QTest::newRow("primer igual") << QByteArray("A=b=c\r\n=v") << "A=b=c|=v"
                                      << "";
        // A byte order mark at the very start is dropped; left in, it would become part of the
        // first key and LANGUAGE would not be recognised.
        QTest::newRow("bom") << QByteArray("\xEF\xBB\xBFLANGUAGE=x") << "LANGUAGE=x"
                             << "";
        // 0xF1 followed by "o" is not valid UTF-8, so the text is read as Windows-1252, where 0xF1
        // is ñ and 0x80 is the euro sign.
        QTest::newRow("cp1252") << QByteArray("A=Espa\xF1ol \x80") << QString::fromUtf8("A=Español €") << "";
        QTest::newRow("utf8") << QByteArray("A=Espa\xC3\xB1ol") << QString::fromUtf8("A=Español") << "";
        // The length 7 is given because the literal holds a NUL, at which the one-argument
        // constructor would stop. The reader must carry on past it too: the value is x, NUL, y,
        // and the line "B" after it is reported as number 2.
        QTest::newRow("nul") << QByteArray("A=x\0y\nB", 7) << QString::fromUtf8("A=x\0y", 5) << "2";
        QTest::newRow("bom dentro") << QByteArray("A=1\r\n\xEF\xBB\xBF B=2\r\nC=\xEF\xBB\xBFx")
                                    << QString::fromUtf8("A=1|\xEF\xBB\xBF B=2|C=\xEF\xBB\xBFx") << "";
        QTest::newRow("cr cr lf") << QByteArray("A=1\r\r\nB=2") << "A=1|B=2"
                                  << "";
        // Every byte 1252 gives beyond Latin-1; the five it leaves undefined keep their C1 code point.
        QByteArray altos("A=");
        // These bytes are UTF-8 continuation bytes with no lead byte before them, so the text is
        // not valid UTF-8 and takes the Windows-1252 path.
        for (int b = 0x80; b <= 0x9F; ++b)
            altos += char(b);
        // The index is the byte minus 0x80: byte 0x99 is entry 25, 0x2122.
        const char16_t tabla_1252[32] = {
            0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
            0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
        };
        // The length 32 is needed because the table has no closing zero for fromUtf16() to stop
        // at.
        QTest::newRow("cp1252 de 0x80 a 0x9F") << altos << "A=" + QString::fromUtf16(tabla_1252, 32) << "";
    }
    void lector()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, entradas);
        QFETCH(QString, saltadas);
        QStringList aplicadas, numeros;
        // The entry callback accepts each key by returning true, so the lines reported here are
        // those the reader could not split, never unknown keys.
        Leer_lineas(
            bytes,
            [&](const Campo &k, const Campo &v, int) {
                aplicadas << k.texto() + QLatin1Char('=') + v.texto();
                return true;
            },
            [&](const Linea_saltada &l) { numeros << QString::number(l.numero); });
        QCOMPARE(aplicadas.join(QLatin1Char('|')), entradas);
        QCOMPARE(numeros.join(QLatin1Char(',')), saltadas);
    }

    // An entry callback that returns false makes the reader report that line and go on. "GOOD =3"
    // is refused as well, since its key keeps the trailing space, and it gets a reason of its own
    // so that the user can tell a stray space from a wrong name.
    void lector_desconocidas_informadas()
    {
        QVector<Linea_saltada> s;
        Leer_lineas(
            "GOOD=1\r\nBAD=2\r\nGOOD =3",
            [](const Campo &k, const Campo &, int) { return k.es(QLatin1String("GOOD")); },
            [&](const Linea_saltada &l) { s << l; });
        QCOMPARE(s.size(), 2);
        QCOMPARE(s[0].numero, 2);
        QCOMPARE(s[0].motivo_texto(), QStringLiteral("unknown key"));
        QCOMPARE(s[1].numero, 3);
        QCOMPARE(s[1].motivo_texto(), QStringLiteral("key with spaces"));
    }

    void lector_linea_enorme()
    {
        // A megabyte line without an end and invalid UTF-8 reads in one pass.
        QByteArray b = "K=" + QByteArray(1 << 20, '\xFF');
        int n = 0;
        qsizetype largo = 0;
        Leer_lineas(b, [&](const Campo &, const Campo &v, int) {
            ++n;
            largo = v.texto().size();
            return true;
        });
        QCOMPARE(n, 1);
        // Each 0xFF becomes one character in Windows-1252, so the value has as many characters as
        // it had bytes, 1048576.
        QCOMPARE(largo, qsizetype(1 << 20));
    }

    void claves_como_mayusculas_unicode()
    {
        // The lookup must agree with upper-casing the key's text: every case
        // of every name, bit 5 flipped on any byte (so "CUSTOM\x11" is not
        // CUSTOM1), names cut short or run on, and keys beyond ASCII (a
        // dotless i upper-cases to I).
        const QByteArrayView nombres[] = {"TASKBAR",
                                          "OK",
                                          "LOGO",
                                          "CUSTOM1",
                                          "CUSTOM2",
                                          "BATTERY/MEMORY",
                                          "SMALLCLOCKFONT",
                                          "CUSTOMBATTERYCOLOR",
                                          "A",
                                          "AB",
                                          "ABC",
                                          "ABCDEFGH",
                                          "ABCDEFGHIJKLMNOPQRSTUVWX",
                                          "ABCDEFGHIJKLMNOPQRSTUVWXY"};
        // Names such as A, AB and ABC, and the pair of 24 and 25 letters, share a beginning and
        // differ in length, so a lookup that compares too few bytes returns the wrong index.
        const Claves_conocidas tabla(nombres);
        // The reference answer, found the slow way: decode the key, upper-case it and compare it
        // with each name in turn. It gives the index of the match, or -1.
        const auto esperado = [&](const QByteArray &k) {
            const QString t = Campo(k, true).texto().toUpper();
            for (int i = 0; i < tabla.cuantos(); ++i)
                if (t == QLatin1String(tabla.nombre(i)))
                    return i;
            return -1;
        };
        // Near misses: the empty key, a name one letter short or long, a dotless i where CUSTOM1
        // has its digit (it upper-cases to CUSTOMI), and a no-break space after OK.
        QList<QByteArray> claves{"", "=", "TASKBA", "TASKBARX", "t\xC4\xB1tle", "cUSTOM\xC4\xB1", "OK\xC2\xA0"};
        for (QByteArrayView n : nombres) {
            const QByteArray nombre = n.toByteArray();
            // A shortened name may itself be a name: AB without its last letter is A. That is why
            // the expected index is worked out by esperado() and not assumed to be -1.
            claves << nombre << nombre.toLower() << nombre + ' ' << nombre.chopped(1) << "X" + nombre;
            for (qsizetype i = 0; i < nombre.size(); ++i) {
                QByteArray k = nombre;
                // Flipping 0x20 changes the case of a letter, which must still match, but turns
                // "/" (0x2F) into 0x0F, which must not.
                k[i] = static_cast<char>(k[i] ^ 0x20);
                claves << k;
                // 0xC4 opens a two-byte UTF-8 sequence, but here an ASCII byte or the end of the
                // key follows. The key is thus malformed although it is passed as UTF-8, and it
                // must match no name.
                k[i] = '\xC4';
                claves << k;
            }
        }
        int aciertos = 0;
        for (const QByteArray &k : claves) {
            const int e = esperado(k);
            QCOMPARE(Campo(k, true).indice_en(tabla), e);
            aciertos += e >= 0;
        }
        // Without this count the loop would also pass if both sides answered -1 for each key.
        QVERIFY(aciertos > 2 * 14);  // every name in both cases at least
    }

    void partir_como_la_regla()
    {
        // The reader splits random lines of the bytes that matter exactly as
        // the rule says, written here the plain way: lines at CR LF, CR or
        // LF; spaces stripped; empty and "#" lines skipped; the first "=".
        std::mt19937 azar(20261222);
        // A list of characters has no closing NUL, so sizeof is 9 and the modulo below picks among
        // exactly these bytes. 0xFF makes an input invalid UTF-8, so both ways of decoding get
        // exercised.
        const char alfabeto[] = {'\r', '\n', '=', ' ', '#', 'a', 'B', '\xFF', '\t'};
        // Writes what the reader did as text: "n:key=value" for an entry and "n!line" for a
        // skipped line. Both go into one list, so line numbers and order are compared along with
        // the content.
        const auto leidas = [](const QByteArray &bytes) {
            QStringList r;
            Leer_lineas(
                bytes,
                [&](const Campo &k, const Campo &v, int n) {
                    r << QStringLiteral("%1:%2=%3").arg(n).arg(k.texto(), v.texto());
                    return true;
                },
                [&](const Linea_saltada &l) { r << QStringLiteral("%1!%2").arg(l.numero).arg(l.texto()); });
            return r;
        };
        const auto regla = [](const QByteArray &bytes) {
            QStringList r;
            QByteArray resto = bytes;
            // CR LF must be replaced first; the other way round it would become two line ends and
            // shift the numbers of the lines after it.
            resto.replace("\r\n", "\n").replace('\r', '\n');
            QList<QByteArray> lineas = resto.split('\n');
            if (!bytes.isEmpty() && (bytes.endsWith('\n') || bytes.endsWith('\r')))
                lineas.removeLast();  // a final line end starts no line
            // The encoding is decided once over the whole input, so a bad byte on one line also
            // settles how the others are decoded.
            const bool utf8 = bytes.isValidUtf8();
            for (int n = 0; n < lineas.size(); ++n) {
                QByteArray l = lineas[n];
                // Strips spaces by hand, since trimmed() would remove the tabs too, and the rule
                // keeps those.
                while (l.startsWith(' '))
                    l.remove(0, 1);
                while (l.endsWith(' '))
                    l.chop(1);
                if (l.isEmpty() || l.startsWith('#'))
                    continue;
                const auto de = [utf8](const QByteArray &b) { return Campo(b, utf8).texto(); };
                const qsizetype igual = l.indexOf('=');
                if (igual < 0)
                    r << QStringLiteral("%1!%2").arg(n + 1).arg(de(l));
                else
                    r << QStringLiteral("%1:%2=%3").arg(n + 1).arg(de(l.left(igual)), de(l.mid(igual + 1)));
            }
            return r;
        };
        // Lengths run from 0 to 69, so empty input is covered as well.
        for (int vez = 0; vez < 3000; ++vez) {
            QByteArray b(static_cast<qsizetype>(azar() % 70), '\0');
            for (char &c : b)
                c = alfabeto[azar() % sizeof alfabeto];
            QCOMPARE(leidas(b), regla(b));
        }
    }

    // When the file exists but has no Language line, the expected language is empty; the default
    // name belongs to a missing file, as ajustes_sin_fichero() shows.
    void ajustes_data()
    {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QString>("skin");
        QTest::addColumn<QString>("idioma");
        QTest::newRow("solo lastskin") << QByteArray("LastSkin=/a/b.skin\r\n") << "/a/b.skin"
                                       << "";
        // Keys match in any case, and when one is repeated the last value wins, here /3.
        QTest::newRow("mayusculas") << QByteArray("lastskin=/1\r\nLASTSKIN=/2\r\nLastSkin=/3\r\nlanguage=EN.txt")
                                    << "/3"
                                    << "EN.txt";
        // "LastSkin " with its space is not the key LastSkin, so the path stays empty.
        QTest::newRow("clave con espacio") << QByteArray("LastSkin =/x\r\n") << ""
                                           << "";
        // The line is stripped at its ends before the split, so a space just after "=" lies inside
        // the line and stays in the path. Spaces after the path, as in the next row, are at the
        // end of the line and are lost.
        QTest::newRow("espacio delante del valor") << QByteArray("LastSkin= /x\r\n") << " /x"
                                                   << "";
        QTest::newRow("espacios al final") << QByteArray("LastSkin=/x   \r\n") << "/x"
                                           << "";
        QTest::newRow("igual en la ruta") << QByteArray("LastSkin=/a=b/c.skin") << "/a=b/c.skin"
                                          << "";
        QTest::newRow("vacio") << QByteArray("LastSkin=\r\nLanguage=ES.txt") << ""
                               << "ES.txt";
        QTest::newRow("solo cr") << QByteArray("LastSkin=/x\rLanguage=L") << "/x"
                                 << "L";
        QTest::newRow("solo lf") << QByteArray("LastSkin=/x\nLanguage=L") << "/x"
                                 << "L";
        // The literal is split in two because "a" is a hex digit and would otherwise be read as
        // part of the \xF1 escape.
        QTest::newRow("cp1252") << QByteArray("LastSkin=/Espa\xF1"
                                              "a.skin")
                                << QString::fromUtf8("/España.skin") << "";
    }
    void ajustes()
    {
        QFETCH(QByteArray, contenido);
        QFETCH(QString, skin);
        QFETCH(QString, idioma);
        QTemporaryDir d;
        Escribir(d.filePath("ZRV.ini"), contenido);
        const Ajustes a = Leer_ajustes(d.filePath("ZRV.ini"));
        QCOMPARE(a.last_skin, skin);
        QCOMPARE(a.fichero_idioma, idioma);
    }

    // A missing file is not an error: the settings come back with no skin, hay_last_skin false and
    // the Spanish file as the language.
    void ajustes_sin_fichero()
    {
        QTemporaryDir d;
        const Ajustes a = Leer_ajustes(d.filePath("ZRV.ini"));
        QCOMPARE(a.last_skin, QString());
        QVERIFY(!a.hay_last_skin);
        QCOMPARE(a.fichero_idioma, QStringLiteral("ZRV_Lng_ES.txt"));
    }

    // A save writes the whole file anew and merges nothing: the comment and the key Other are gone
    // afterwards.
    void guardar_reemplaza_todo()
    {
        QTemporaryDir d;
        const QString ruta = d.filePath("ZRV.ini");
        Escribir(ruta, "# comment\r\nOther=1\r\nLanguage=old\r\nLastSkin=old\r\n");
        QVERIFY(Guardar_ajustes(ruta, QString::fromUtf8("/a=b/ñ.skin"), QStringLiteral("ZRV_Lng_EN.txt")));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compares raw bytes, because reading back through Leer_ajustes() would not show a change
        // of line ends, key order or encoding.
        QCOMPARE(f.readAll(), QByteArray("LastSkin=/a=b/\xC3\xB1.skin\r\nLanguage=ZRV_Lng_EN.txt\r\n"));
        const Ajustes a = Leer_ajustes(ruta);
        QCOMPARE(a.last_skin, QString::fromUtf8("/a=b/ñ.skin"));
    }

    void guardar_fallido_conserva_el_viejo()
    {
        // Tests run as root: a folder standing where the file's folder should
        // be makes the write fail without chmod.
        QTemporaryDir d;
        Escribir(d.filePath("no_carpeta"), "x");
        // no_carpeta is a regular file, so no path below it can be opened, not even by root, whom
        // permission bits do not stop.
        QVERIFY(!Guardar_ajustes(d.filePath("no_carpeta/ZRV.ini"), QStringLiteral("a"), QStringLiteral("b")));
        QDir().mkpath(d.filePath("ZRV.ini"));  // a folder where the file should be
        QVERIFY(!Guardar_ajustes(d.filePath("ZRV.ini"), QStringLiteral("a"), QStringLiteral("b")));
        QVERIFY(QFileInfo(d.filePath("ZRV.ini")).isDir());
    }

    void guardar_solo_sobre_un_fichero_data()
    {
        // What ZRV.ini is (or links to), and whether a save may replace it.
        QTest::addColumn<QString>("destino");
        QTest::addColumn<bool>("guardado");
        QTest::newRow("dispositivo") << "dispositivo" << false;
        QTest::newRow("fifo") << "fifo" << false;
        // Nothing called "nada" is ever created, so the link dangles. The save must refuse and not
        // create the target.
        QTest::newRow("enlace roto") << "nada" << false;
        QTest::newRow("enlace a un fichero") << "fichero" << true;
        QTest::newRow("enlace a un enlace a un fichero") << "enlace" << true;
    }
    // Each row points ZRV.ini at its target, saves through it, and then checks the link, the
    // target's type and the content of the regular file.
    void guardar_solo_sobre_un_fichero()
    {
        // A real device node and FIFO of our own (mknod needs root), reached
        // through the symbolic link ZRV.ini: the save must leave them be.
        QFETCH(QString, destino);
        QFETCH(bool, guardado);
        QTemporaryDir d;
        const QByteArray dispositivo = QFile::encodeName(d.filePath("dispositivo"));
        if (destino == "dispositivo" && mknod(dispositivo.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("making a device node needs root");
        if (destino == "fifo")
            QCOMPARE(mkfifo(QFile::encodeName(d.filePath("fifo")).constData(), 0600), 0);
        const QByteArray viejo("LastSkin=/old.skin\r\nLanguage=ZRV_Lng_EN.txt\r\n");
        // The regular file and the link to it exist in each row, so the refused saves can also be
        // checked for leaving them alone.
        Escribir(d.filePath("fichero"), viejo);
        QVERIFY(QFile::link(d.filePath("fichero"), d.filePath("enlace")));
        const QString ini = d.filePath("ZRV.ini");
        QVERIFY(QFile::link(d.filePath(destino), ini));
        // stat() follows links, so this describes the target and not ZRV.ini. It fails for the
        // dangling link, whose branch below does not use the result.
        struct stat antes {};
        ::stat(QFile::encodeName(d.filePath(destino)).constData(), &antes);

        QCOMPARE(Guardar_ajustes(ini, QStringLiteral("/new.skin"), QStringLiteral("ZRV_Lng_ES.txt")), guardado);
        // A save that renamed a new file over ZRV.ini itself would turn the link into a plain
        // file; the write has to go to the link's final target.
        QVERIFY(QFileInfo(ini).isSymLink());
        QCOMPARE(QFileInfo(ini).symLinkTarget(), d.filePath(destino));
        struct stat despues {};
        const bool hay = ::stat(QFile::encodeName(d.filePath(destino)).constData(), &despues) == 0;
        if (destino == "nada") {
            QVERIFY(!hay);
        } else {
            QVERIFY(hay);
            QCOMPARE(despues.st_mode & S_IFMT, antes.st_mode & S_IFMT);
            // For a device node st_rdev holds the device number, so this shows that the node is
            // still the same device and not merely of the same type.
            QCOMPARE(despues.st_rdev, antes.st_rdev);
        }
        QCOMPARE(Leer(d.filePath("fichero")),
                 guardado ? QByteArray("LastSkin=/new.skin\r\nLanguage=ZRV_Lng_ES.txt\r\n") : viejo);
    }

    void guardar_ruta_con_salto_de_linea_data()
    {
        QTest::addColumn<QString>("skin");
        // Written as it is, this path would break the line in two, and the second part would be
        // read back as a Language setting.
        QTest::newRow("LF") << "/skins/a\nLanguage=evil.txt/x.skin";
        QTest::newRow("CR") << "/skins/a\rb/x.skin";
        QTest::newRow("CR LF") << "/skins/a\r\nb/x.skin";
    }
    void guardar_ruta_con_salto_de_linea()
    {
        // A path that cannot stand on one line is not written: the file keeps
        // its last LastSkin, and stays two lines.
        QFETCH(QString, skin);
        QTemporaryDir d;
        const QString ini = d.filePath("ZRV.ini");
        QVERIFY(Guardar_ajustes(ini, QStringLiteral("/skins/old.skin"), QStringLiteral("ZRV_Lng_ES.txt")));
        // The save still succeeds and updates the language; the skin path alone is held back and
        // replaced by the one already in the file.
        QVERIFY(Guardar_ajustes(ini, skin, QStringLiteral("ZRV_Lng_EN.txt")));
        QCOMPARE(Leer(ini), QByteArray("LastSkin=/skins/old.skin\r\nLanguage=ZRV_Lng_EN.txt\r\n"));
        // With no file before it, the skin path is left empty.
        QFile::remove(ini);
        QVERIFY(Guardar_ajustes(ini, skin, QStringLiteral("ZRV_Lng_EN.txt")));
        QCOMPARE(Leer(ini), QByteArray("LastSkin=\r\nLanguage=ZRV_Lng_EN.txt\r\n"));
    }

    void carpeta_de_configuracion_data()
    {
        QTest::addColumn<QString>("xdg");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("carpeta");
        // An absolute XDG folder is used as it is, with no ".config" added; that name is appended
        // to a home folder only.
        QTest::newRow("xdg absoluta") << "/cfg"
                                      << "/home/ana"
                                      << "/cfg";
        QTest::newRow("xdg relativa, ignorada") << "cfg"
                                                << "/home/ana"
                                                << "/home/ana/.config";
        QTest::newRow("sin xdg") << ""
                                 << "/home/ana"
                                 << "/home/ana/.config";
        QTest::newRow("sin home: la base de usuarios") << ""
                                                       << ""
                                                       << "/var/lib/svc/.config";
        QTest::newRow("home relativa: la base de usuarios") << "cfg"
                                                            << "ana"
                                                            << "/var/lib/svc/.config";
    }
    void carpeta_de_configuracion()
    {
        QFETCH(QString, xdg);
        QFETCH(QString, home);
        QFETCH(QString, carpeta);
        // The folders are passed in, so the test needs no change to the environment. The third
        // argument stands for the home folder from the user database, used when neither of the
        // others is absolute.
        QCOMPARE(Carpeta_de_configuracion(xdg, home, QStringLiteral("/var/lib/svc")), carpeta);
    }

    void disco_lleno_conserva_el_viejo_data()
    {
        // How many bytes the file system still takes before the write fails.
        QTest::addColumn<int>("limite");
        QTest::newRow("nada") << 0;
        QTest::newRow("unos pocos") << 10;
        // 5047 of 5048 bytes fit, so the failure comes at the very end of the data, when nearly
        // the whole file has been written.
        QTest::newRow("todo menos uno") << int(Ini_nuevo().size()) - 1;
    }
    void disco_lleno_conserva_el_viejo()
    {
        // A real failing write(2): RLIMIT_FSIZE makes it fail with EFBIG, as a
        // full disk fails with ENOSPC. The child takes the limit, not us.
        QFETCH(int, limite);
        QTemporaryDir d;
        const QString ruta = d.filePath("ZRV.ini");
        const QByteArray viejo("LastSkin=/skins/old/old.skin\r\nLanguage=ZRV_Lng_EN.txt\r\n");
        Escribir(ruta, viejo);
        const int estado = En_proceso_hijo([&] {
            Preparar_proceso();  // as the program starts: SIGXFSZ must not kill the save
            // The limit applies to the size of a file the process writes, so 10 lets the first ten
            // bytes through and refuses the rest.
            const rlimit r{rlim_t(limite), rlim_t(limite)};
            setrlimit(RLIMIT_FSIZE, &r);
            // The result is not passed back to the parent, which judges the save by what is left
            // on disk.
            Guardar_ajustes(ruta, Skin_larga(), QStringLiteral("ZRV_Lng_ES.txt"));
        });
        QCOMPARE(estado, 0);
        QCOMPARE(Leer(ruta), viejo);
        // Hidden files are listed too, so that a temporary file left behind by the failed save
        // would show up.
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ZRV.ini"});
    }

    // The same promise on a file system that is really full. The new content is longer than a
    // page, so it needs space that is no longer there.
    void tmpfs_lleno_conserva_el_viejo()
    {
        QTemporaryDir d;
        const QString punto = d.filePath("lleno");
        if (!Montar_tmpfs_pequeno(punto))
            QSKIP("mounting a small tmpfs is not allowed here (needs root outside a locked-down container)");
        const QString ruta = punto + "/ZRV.ini";
        const QByteArray viejo("LastSkin=/skins/old/old.skin\r\nLanguage=ZRV_Lng_EN.txt\r\n");
        Escribir(ruta, viejo);
        Llenar_hasta_el_final(punto);
        const bool guardado = Guardar_ajustes(ruta, Skin_larga(), QStringLiteral("ZRV_Lng_ES.txt"));
        const QByteArray despues = Leer(ruta);
        // Unmounts before the checks: a failing QVERIFY or QCOMPARE returns at once and would
        // leave the file system mounted inside the temporary folder. The results are collected
        // above for the same reason.
        QProcess::execute("umount", {punto});
        QVERIFY(!guardado);
        QCOMPARE(despues, viejo);
    }

    // Each failure of the file layer says its kind, on the real resource
    // that fails: what code acts on (the exit status, a bitmap's words).
    void un_fallo_dice_su_clase_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("clase");
        QTest::addColumn<QString>("texto");
        // The row's name is also the value that un_fallo_dice_su_clase() compares to choose its
        // action, so the two texts must match letter for letter. A name without a branch there
        // would leave the Fallo untouched.
        const auto fila = [](const char *caso, Clase_de_fallo c, const QString &t) {
            QTest::newRow(caso) << QString::fromLatin1(caso) << int(c) << t;
        };
        fila("leer lo que no existe", Clase_de_fallo::no_existe, QStringLiteral("No such file or directory"));
        fila("leer una carpeta", Clase_de_fallo::es_carpeta, QStringLiteral("Is a directory"));
        fila("leer una fifo", Clase_de_fallo::no_regular, QStringLiteral("Not a regular file"));
        fila("abrir una skin que no existe", Clase_de_fallo::no_existe, QStringLiteral("No such file or directory"));
        fila("listar lo que no existe", Clase_de_fallo::no_existe, QStringLiteral("No such file or directory"));
        // The system error is the same as for reading a missing file, but the kind is
        // no_se_escribe: it depends on what was being done and not just on the error.
        fila("escribir donde falta la carpeta", Clase_de_fallo::no_se_escribe,
             QStringLiteral("No such file or directory"));
        // /dev/full is a Linux device on which each write fails with ENOSPC, so no disk has to be
        // filled.
        fila("escribir en un disco lleno", Clase_de_fallo::no_se_escribe, QStringLiteral("No space left on device"));
        fila("crear carpeta sobre un fichero", Clase_de_fallo::no_se_escribe, QStringLiteral("Not a directory"));
        fila("cerrojo ya tomado", Clase_de_fallo::ocupado, QStringLiteral("Resource temporarily unavailable"));
    }
    void un_fallo_dice_su_clase()
    {
        QFETCH(QString, caso);
        QFETCH(int, clase);
        QFETCH(QString, texto);
        QTemporaryDir d;
        const QString fifo = d.filePath("fifo"), fichero = d.filePath("f");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        Escribir(fichero, "x");
        Fallo f;
        if (caso == "leer lo que no existe")
            f = Leer_fichero(d.filePath("no")).fallo();
        else if (caso == "leer una carpeta")
            f = Leer_fichero(d.path()).fallo();
        else if (caso == "leer una fifo")
            f = Leer_fichero(fifo).fallo();  // opened without blocking, then refused
        else if (caso == "abrir una skin que no existe")
            f = Abrir_skin(d.filePath("no/a.skin")).fallo();
        else if (caso == "listar lo que no existe")
            f = Listar_nombres(d.filePath("no")).fallo();
        else if (caso == "escribir donde falta la carpeta")
            f = Escribir_atomico(d.filePath("no/a.ini"), "x").fallo();
        else if (caso == "escribir en un disco lleno")
            f = Guardar_png(QImage(2, 2, QImage::Format_RGB32), QStringLiteral("/dev/full")).fallo();
        else if (caso == "crear carpeta sobre un fichero")
            f = Crear_carpetas(fichero).fallo();
        else if (caso == "cerrojo ya tomado") {
            // The first lock must still be held while the second attempt is made, so it is kept in
            // a variable and released only afterwards.
            const Resultado<int> primero = Tomar_cerrojo(fichero);
            QVERIFY(primero);
            f = Tomar_cerrojo(fichero).fallo();  // its own open: flock keeps it out as another process
            Soltar_cerrojo(*primero);
        }
        QCOMPARE(int(f.clase), clase);
        QCOMPARE(f.texto, texto);
        // al_leer() must be true exactly for the kinds declared before ocupado, so the order of
        // Clase_de_fallo matters: a new kind has to go on the right side of it.
        QCOMPARE(f.al_leer(), clase < int(Clase_de_fallo::ocupado));
    }

    void ubicacion_del_ini()
    {
        QTemporaryDir d;
        // No file beside the program: the user's config folder.
        QVERIFY(!Ruta_ini(d.path()).startsWith(d.path()));
        QVERIFY(Ruta_ini(d.path()).startsWith(QDir::homePath() + QStringLiteral("/.qttest/")));
        // The tests may run as root, so this makes sure the home folder is not root's real one,
        // where settings could be overwritten.
        QVERIFY(QDir::homePath() != QStringLiteral("/root"));
        // Once a ZRV.ini stands beside the program it takes precedence over the user's folder,
        // with the same argument as before.
        Escribir(d.filePath("ZRV.ini"), "LastSkin=/x\r\n");
        QCOMPARE(Ruta_ini(d.path()), d.filePath("ZRV.ini"));
    }
};

QTEST_MAIN(Tst_lineas)
#include "tst_lineas.moc"
