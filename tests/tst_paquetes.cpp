// Skin packages as users share them: archives made by the tools people
// have, opened in place by zarvel-render; hostile ones refused with a clear
// message and bounded memory.
#include "ayuda.h"
#include "cancelacion.h"
#include "origen.h"
#include "skin/lector_skin.h"

#include <QDir>
#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <QJsonArray>
#include <QJsonObject>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// These tests build skin packages with common archivers or short Python programs, run
// zarvel-render on them and compare its exit code, messages, layout and picture with exact
// expectations or with the same skin loose on disk. The helpers here do the building and return an
// empty value when a tool fails, which the tests turn into a skip. Content reaches Python mostly
// as hex, so odd names and binary data arrive intact. In the checks below, exit 1 goes with a
// package that cannot be opened, 3 with errors found in a skin and 0 with a run that passes. One
// test calls the library directly to count cancellation questions, and two keep a watching process
// alive while its archive changes.
QString Ejemplos() { return Fuente_del_proyecto() + QStringLiteral("/examples/skins"); }

// The archive a tool makes of the folder `que` of `carpeta`; empty when the
// tool is not installed.
QString Empaquetar(const QString &herramienta, const QString &carpeta, const QString &que, const QString &archivo)
{
    // Each template is a program and its arguments. %A stands for the archive, %Q for the folder
    // to pack and %F for the list of files under it. A placeholder counts only when it is the
    // whole argument, so one glued to other text would reach the tool as written.
    static const QHash<QString, std::pair<QString, QStringList>> ordenes = {
        {"zip", {"zip", {"-qr", "%A", "%Q"}}},
        {"7z", {"7z", {"a", "-bso0", "-bsp0", "%A", "%Q"}}},
        {"bsdtar zstd", {"bsdtar", {"--zstd", "-cf", "%A", "%Q"}}},
        {"bsdtar xz", {"bsdtar", {"-cJf", "%A", "%Q"}}},
        {"tar czf", {"tar", {"czf", "%A", "%Q"}}},
        {"tar cjf", {"tar", {"cjf", "%A", "%Q"}}},
        // A cabinet stores its names with backslashes, as Windows does.
        {"gcab", {"gcab", {"-c", "-z", "%A", "%F"}}},
        {"python zipfile",
         {"python3",
          {"-c",
           "import os, sys, zipfile\n"
           "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
           "    for raiz, _, ficheros in os.walk(sys.argv[2]):\n"
           "        for f in ficheros: z.write(os.path.join(raiz, f))\n",
           "%A", "%Q"}}},
    };
    // value() returns a temporary, and binding it to a const reference keeps the pair alive until
    // the function ends. A name missing from the table gives an empty program and no arguments.
    const auto &[programa, plantilla] = ordenes.value(herramienta);
    QStringList args;
    for (const QString &a : plantilla) {
        if (a != "%F") {
            args << (a == "%A" ? archivo : a == "%Q" ? que : a);
            continue;
        }
        // gcab gets a list of files where the other tools get the folder. The iterator returns
        // paths that begin with carpeta, so cutting its length plus one for the slash leaves a
        // relative name such as full/full.skin. This needs carpeta to come without a trailing
        // slash.
        QDirIterator it(carpeta + "/" + que, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            args << it.next().mid(carpeta.size() + 1);
    }
    // Only the exit code is judged here. The empty string stands for any failure of the tool, so
    // callers test isEmpty() before using the path.
    return Herramienta(carpeta, programa, args) == 0 ? archivo : QString();
}

// A zip written by Python's zipfile from (name, content) pairs; names are
// taken as given, so hostile ones ("../x.bmp") stay hostile.
QString Zip_a_mano(const QString &archivo, const QList<std::pair<QByteArray, QByteArray>> &entradas,
                   const QByteArray &extra = QByteArray())
{
    // The archive path is read from sys.argv and not pasted into the source, so quotes or spaces
    // in it cannot break the program.
    QByteArray programa = "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n";
    // Hex keeps quotes, line breaks and control bytes out of the Python source: the name a becomes
    // bytes.fromhex('61').decode(). The name is decoded as UTF-8, so it must be valid UTF-8 or the
    // program fails; the content may be any bytes.
    for (const auto &[nombre, datos] : entradas)
        programa += "z.writestr(" + QByteArray("bytes.fromhex('") + nombre.toHex() + "').decode(), bytes.fromhex('"
            + datos.toHex() + "'))\n";
    // extra is Python that runs while z is still open, after the listed entries. The closing line
    // is glued straight on, so extra has to end with a line break of its own.
    programa += extra + "z.close()\n";
    // The whole program travels as one argument, with content doubled in size by the hex. That
    // suits small bitmaps; big entries are written by a loop passed in extra, and very long names
    // go through a script file in nombres_profundos.
    return Herramienta(QDir::tempPath(), "python3", {"-c", QString::fromUtf8(programa), archivo}) == 0 ? archivo
                                                                                                       : QString();
}

// A package of a skin, then an entry of zeros no key names, mib MiB
// unpacked: a tar.FORMATO, or a 7z. Empty when python3 or 7z is missing.
QString Paquete_con_ceros(const QTemporaryDir &d, const QString &formato, int mib)
{
    // For the tar formats the same word is used in the suffix and in tarfile's mode: xz gives
    // p.tar.xz and w:xz. It must therefore be a compression tarfile knows.
    const QString p = d.filePath("p." + (formato == "7z" ? QString("7z") : "tar." + formato));
    // The zeros are produced as they are read, or come from a file that is only truncated to size,
    // so building the package does not hold them in memory. The lowest compression levels keep it
    // quick. In the 7z case os.makedirs raises if the folder s is already there, so a temporary
    // folder serves for one such package, and the exit code is that of the first 7z run to fail.
    const QByteArray programa =
        "import io, os, subprocess, sys, tarfile\n"
        "ruta, formato, n = sys.argv[1], sys.argv[2], int(sys.argv[3]) << 20\n"
        "skin = b'BGMODE=SOLID\\r\\n'\n"
        "class Ceros(io.RawIOBase):\n"
        "    def __init__(s, n): s.n = n\n"
        "    def readable(s): return True\n"
        "    def readinto(s, b):\n"
        "        k = min(len(b), s.n); b[:k] = bytes(k); s.n -= k; return k\n"
        "if formato == '7z':\n"
        "    os.makedirs('s'); open('s/a.skin', 'wb').write(skin)\n"
        "    with open('README', 'wb') as f: f.truncate(n)\n"
        "    z = subprocess.run(['7z', 'a', '-bd', '-mx=1', ruta, 'README'], stdout=subprocess.DEVNULL).returncode\n"
        "    os.remove('README')\n"
        "    sys.exit(z or subprocess.run(['7z', 'a', '-bd', ruta, 's/a.skin'], stdout=subprocess.DEVNULL).returncode)\n"
        "with tarfile.open(ruta, 'w:' + formato, **({'preset': 0} if formato == 'xz' else {'compresslevel': 1})) as t:\n"
        "    i = tarfile.TarInfo('s/a.skin'); i.size = len(skin); t.addfile(i, io.BytesIO(skin))\n"
        "    i = tarfile.TarInfo('s/README'); i.size = n; t.addfile(i, io.BufferedReader(Ceros(n)))\n";
    // The size is passed in MiB and shifted by 20 in Python: 100 becomes 104857600 bytes.
    if (Herramienta(d.path(), "python3", {"-c", QString::fromUtf8(programa), p, formato, QString::number(mib)}) != 0)
        return QString();
    return p;
}

// A one-colour BMP whose bottom-left pixel is the key colour, so it shows.
QByteArray Bmp_en_bytes(int w, int h, QColor color)
{
    // The marked pixel is at column 0 of row h - 1, so both sizes must be at least 1.
    QImage img = Bmp(w, h, color);
    img.setPixel(0, h - 1, qRgb(255, 0, 255));
    QByteArray b;
    // The buffer writes into b, which is declared first and so outlives it. Encoding in memory
    // gives bytes that can go straight into an entry of Zip_a_mano.
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return b;
}

// zarvel-render in a child whose peak memory is measured; its stdout and stderr.
struct Medido {
    // This field has no default of its own; Ejecutar_medido creates the struct with empty braces,
    // which sets it to zero.
    int codigo;
    // In KiB, so limits in the tests are written as MiB times 1024.
    long pico_kib = 0;
    QByteArray salida, errores;
};
Medido Ejecutar_medido(const QStringList &args, const QString &carpeta)
{
    // Arguments are turned into the bytes the file system uses before the program is started, so a
    // path with letters outside ASCII names the same file in both processes.
    QList<QByteArray> crudos;
    for (const QString &a : args)
        crudos << QFile::encodeName(a);
    const QString out = carpeta + "/salida.txt", err = carpeta + "/errores.txt";
    // Encoded ahead of time so that the hook below has only the open and dup2 calls to make.
    const QByteArray err_bytes = QFile::encodeName(err);
    Medido m{};
    // Standard output goes to a file by way of Ejecutar_crudo, and the hook sends descriptor 2 to
    // another. Both have fixed names in carpeta and the error file is truncated on opening, so a
    // second run in the same folder replaces the first; the results are read into m before
    // returning, which lets a test do that.
    m.codigo = Ejecutar_crudo(crudos, out, &m.pico_kib, [&] {
        const int fd = ::open(err_bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 2);
    });
    m.salida = Leer(out);
    m.errores = Leer(err);
    return m;
}

// A fixed moment for --at. Pictures from separate runs are compared, and a clock drawn at the
// current time could differ between them.
const QString a_las = QStringLiteral("2004-03-07T09:05");


}  // namespace

// Qt Test runs the slots in the order they are declared and calls the one ending in _data first to
// fill the rows of its namesake. The member dir is shared by several tests and lasts as long as
// the object, so file names in it must not clash; tests that reuse plain names such as p.zip make
// a temporary folder of their own.
class Tst_paquetes : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
private slots:
    // Qt Test calls this once before the first test, so the environment is ready before any child
    // process is started.
    void initTestCase() { Preparar_entorno(); }

    // Three skins by eight tools make 24 rows. A missing tool skips only its own rows.
    void igual_que_suelta_data()
    {
        QTest::addColumn<QString>("skin");
        QTest::addColumn<QString>("herramienta");
        for (const char *skin : {"full", "solid", "strip"})
            for (const char *h :
                 {"zip", "7z", "bsdtar zstd", "bsdtar xz", "tar czf", "tar cjf", "gcab", "python zipfile"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(skin, h))) << skin << h;
    }
    void igual_que_suelta()
    {
        QFETCH(QString, skin);
        QFETCH(QString, herramienta);
        // The row's tag becomes its folder name: "full, bsdtar zstd" turns into full_bsdtar_zstd.
        // Rows thus do not share pictures, and a picture left by one cannot pass for the result of
        // another.
        const QString base = dir.filePath(QString(QTest::currentDataTag()).replace(' ', '_').remove(','));
        QDir().mkpath(base);
        const QString archivo = Empaquetar(herramienta, Ejemplos(), skin, base + "/paquete.bin");
        if (archivo.isEmpty())
            QSKIP(qPrintable(herramienta + " is not installed"));
        const QString suelta = Ejemplos() + "/" + skin + "/" + skin + ".skin";
        // The suffix decides nothing: the archive is named .bin.
        const QString dentro = archivo + "/" + skin + "/" + skin + ".skin";
        // Both runs get the same options and the same moment, so the only difference left is where
        // the skin is read from.
        const Ejecucion a = Ejecutar({suelta, "-o", base + "/suelta.png", "--layout", "--at", a_las});
        const Ejecucion b = Ejecutar({dentro, "-o", base + "/dentro.png", "--layout", "--at", a_las});
        QCOMPARE(a.codigo, 0);
        QCOMPARE(b.codigo, 0);
        // Without this, two empty results would compare equal and the next line would prove
        // nothing.
        QVERIFY(!Leer(base + "/suelta.png").isEmpty());
        // The comparison is of the PNG files byte by byte, stricter than comparing decoded pixels.
        QCOMPARE(Leer(base + "/dentro.png"), Leer(base + "/suelta.png"));
        // The layout is the same but for where the slots' files are.
        QByteArray disposicion = b.salida;
        // The package's prefix is swapped for the loose folder's, so that paths in the two layouts
        // can be equal. The comparison below is of parsed JSON, which leaves spacing and key order
        // out of it.
        disposicion.replace(QFile::encodeName(archivo + "/" + skin), QFile::encodeName(Ejemplos() + "/" + skin));
        // This looks at the untouched output: a layout that held no archive path would make the
        // replacement above do nothing. The solid skin is let off, as its layout need not name a
        // file.
        QVERIFY(b.salida.contains(QFile::encodeName(archivo)) || skin == "solid");
        QCOMPARE(QJsonDocument::fromJson(disposicion), QJsonDocument::fromJson(a.salida));
        QVERIFY(b.salida.contains("\"caption\": \"Zarvel Preview - v0.3beta (" + skin.toUtf8() + ")\""));
    }

    void paquete_solo()
    {
        // A package of one skin is named alone; reports name the skin found.
        const QString archivo = Empaquetar("zip", Ejemplos(), "full", dir.filePath("uno.zip"));
        if (archivo.isEmpty())
            QSKIP("zip is not installed");
        // Only the archive is named here, with no path inside, and the picture must still match
        // the one from the loose skin.
        QCOMPARE(Ejecutar({archivo, "-o", dir.filePath("uno.png"), "--at", a_las}).codigo, 0);
        QCOMPARE(Ejecutar({Ejemplos() + "/full/full.skin", "-o", dir.filePath("suelta.png"), "--at", a_las}).codigo, 0);
        QCOMPARE(Leer(dir.filePath("uno.png")), Leer(dir.filePath("suelta.png")));
        // The bitmap is left out on purpose. The report must give the full path through the
        // archive for both the skin and the missing file. The position 1:6 is the first letter of
        // the value, since LOGO= takes five columns.
        Zip_a_mano(dir.filePath("aviso.zip"), {{"s/a.skin", "LOGO=falta.bmp\r\n"}});
        const Ejecucion r = Ejecutar({dir.filePath("aviso.zip"), "--check"});
        QCOMPARE(r.codigo, 3);
        QCOMPARE(r.salida,
                 QFile::encodeName(dir.filePath("aviso.zip")) + "/s/a.skin:1:6: error: image LOGO: "
                     + QFile::encodeName(dir.filePath("aviso.zip")) + "/s/falta.bmp: file not found [bitmap-not-found]\n");
    }

    // The count is per file listed in the test: the skin and its three bitmaps when loose, or the
    // archive alone when packed.
    void una_apertura_por_fichero_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<int>("veces");  // opens of each file
        QTest::newRow("suelta") << "suelta" << 1;
        QTest::newRow("paquete solo") << "paquete solo" << 1;
        QTest::newRow("ruta dentro") << "ruta dentro" << 1;
        // Indexed by the search, its entries read at the first card: twice
        // for the whole run, whatever the number of cards.
        QTest::newRow("galeria de tres") << "galeria" << 2;
    }
    void una_apertura_por_fichero()
    {
        // Each file of a load is opened once, whatever stands in for what:
        // the close, OK and tap-and-hold images all come from close.bmp, the
        // volume off from vol.bmp, the disconnected from con.bmp.
        QFETCH(QString, como);
        QFETCH(int, veces);
        // Asking strace for its version is a cheap way to learn whether it is installed before any
        // files are made.
        if (Herramienta(dir.path(), "strace", {"-V"}) != 0)
            QSKIP("strace is not installed");
        QTemporaryDir d;
        QDir().mkpath(d.filePath("s"));
        Escribir(d.filePath("s/s.skin"), "CLOSE=close.bmp\r\nVOLUMEON=vol.bmp\r\nCONNECTED=con.bmp\r\n");
        for (const char *n : {"close", "vol", "con"})
            Crear_bmp(d.filePath(QStringLiteral("s/%1.bmp").arg(n)), 12, 10, Qt::red);
        QString skin = d.filePath("s/s.skin");
        // For the loose skin all four files are counted. When the skin is packed this list is
        // replaced by the archive, as the entries are no longer files the system opens.
        QStringList abiertos{d.filePath("s/close.bmp"), d.filePath("s/vol.bmp"), d.filePath("s/con.bmp"), skin};
        // The gallery needs several cards to show that opens do not grow with them, so the folder
        // s is copied to t and u, each copy with a skin and bitmaps of its own.
        if (como == "galeria")
            for (const char *otra : {"t", "u"})
                QVERIFY(QProcess::execute("cp", {"-r", d.filePath("s"), d.filePath(otra)}) == 0);
        if (como != "suelta") {
            const QStringList dentro = como == "galeria" ? QStringList{"s", "t", "u"} : QStringList{"s"};
            if (Herramienta(d.path(), "zip", QStringList{"-qr", d.filePath("p.zip")} + dentro) != 0)
                QSKIP("zip is not installed");
            // A package named alone has to be searched for its skin, while a path inside says
            // which one to take. Both ways must cost a single open.
            skin = como == "paquete solo" ? d.filePath("p.zip") : d.filePath("p.zip/s/s.skin");
            abiertos = {d.filePath("p.zip")};
        }
        // The gallery runs with -j 3, as many jobs as there are cards, so a job that opened the
        // archive for itself would push the count past two.
        const QStringList args = como == "galeria"
            ? QStringList{"--gallery", d.filePath("g"), "-j", "3", "--at", a_las, d.filePath("p.zip")}
            : QStringList{skin, "-o", d.filePath("out.png"), "--check", "--at", a_las};
        // Three system calls are traced so that an open is counted whichever of them is used.
        const Trazado t = Trazar("open,openat,creat", QStringList{ZARVEL_RENDER} + args);
        QVERIFY2(t.codigo == 0, t.errores.constData());
        for (const QString &f : std::as_const(abiertos)) {
            // The count must match exactly. Too many opens fail, and so does zero, which would
            // mean that the path was not seen in the trace at all.
            const qsizetype n = t.veces(f);
            QVERIFY2(n == veces, qPrintable(QStringLiteral("%1 opened %2 times").arg(f).arg(n)));
        }
    }

    void varias_ninguna_y_anidadas()
    {
        const QByteArray logo = Bmp_en_bytes(30, 20, Qt::red);
        // b is stored before a, and one suffix is in capitals. The expected message lists a/A.SKIN
        // first, so the list follows the names and not the order of storage, and .SKIN counts as a
        // skin.
        const QString varias = Zip_a_mano(
            dir.filePath("varias.zip"),
            {{"b/b.skin", "LOGO=l.bmp\r\n"}, {"b/l.bmp", logo}, {"a/A.SKIN", "LOGO=l.bmp\r\n"}, {"a/l.bmp", logo}});
        if (varias.isEmpty())
            QSKIP("python3 is not installed");
        const Ejecucion r = Ejecutar({varias, "-o", dir.filePath("v.png")});
        QCOMPARE(r.codigo, 1);
        // The whole text is compared. The prefix is repeated on each line, and the path offered as
        // an example is the first in the list, ready to be used as an argument.
        QCOMPARE(r.errores,
                 "zarvel-render: cannot open skin '" + varias.toUtf8() + "': it holds 2 skins; name one as "
                     + varias.toUtf8() + "/a/A.SKIN:\nzarvel-render:   " + varias.toUtf8()
                     + "/a/A.SKIN\nzarvel-render:   " + varias.toUtf8() + "/b/b.skin\n");
        // A refused package must not leave a picture behind. It also makes the next render
        // meaningful, since it writes to the same path.
        QVERIFY(!QFile::exists(dir.filePath("v.png")));
        // Named inside, in any letter case, it renders.
        QCOMPARE(Ejecutar({varias + "/B/B.skin", "-o", dir.filePath("v.png")}).codigo, 0);

        // A readable archive with no skin in it fails on opening with exit 1, unlike a skin with
        // problems, which gives 3.
        Zip_a_mano(dir.filePath("ninguna.zip"), {{"leeme.txt", "hola"}});
        const Ejecucion n = Ejecutar({dir.filePath("ninguna.zip"), "--check"});
        QCOMPARE(n.codigo, 1);
        QCOMPARE(n.errores,
                 "zarvel-render: cannot open skin '" + dir.filePath("ninguna.zip").toUtf8() + "': no skin inside\n");

        // An archive inside is a plain file: named as a bitmap it fails as
        // one, and no path goes through it.
        QFile::copy(varias, dir.filePath("interior.zip"));
        // Copied into dir first, the earlier package becomes the content of an entry beside
        // f.skin. The skin inside interior.zip must stay out of reach, so fuera.zip counts as a
        // package of one skin and can be checked by its own name.
        const QString fuera =
            Zip_a_mano(dir.filePath("fuera.zip"),
                       {{"f.skin", "LOGO=interior.zip\r\n"}, {"interior.zip", Leer(dir.filePath("interior.zip"))}});
        const Ejecucion c = Ejecutar({fuera, "--check"});
        QCOMPARE(c.codigo, 3);
        // Only the start is compared, which leaves the reason after the path free, since it comes
        // from reading zip bytes as an image.
        QVERIFY2(c.salida.startsWith(fuera.toUtf8() + "/f.skin:1:6: error: image LOGO: " + fuera.toUtf8() + "/interior.zip: "),
                 c.salida.constData());
        // The path is split at the outer archive, and all that follows is looked up as one entry
        // name. The message therefore quotes interior.zip/b/b.skin whole.
        const Ejecucion dos = Ejecutar({fuera + "/interior.zip/b/b.skin", "--check"});
        QCOMPARE(dos.codigo, 1);
        QVERIFY2(dos.errores.endsWith(": 'interior.zip/b/b.skin' is not in the package\n"), dos.errores.constData());
        // A path through a file that is no archive says what the disk says.
        const Ejecucion texto = Ejecutar({Ejemplos() + "/full/full.skin/x.skin", "--check"});
        QCOMPARE(texto.codigo, 1);
        QVERIFY2(texto.errores.endsWith(": Not a directory\n"), texto.errores.constData());
    }

    void revisar_carpetas_y_paquetes_de_varias()
    {
        // --check of a package of several checks each, named inside it; of a
        // folder, every skin found in it as a gallery finds them, packages
        // included; the exit is as for several skins.
        QTemporaryDir d;
        const QString col = d.filePath("col");
        QVERIFY(QDir().mkpath(col));
        // One skin carries a misspelt key, which gives an error and a note, and the other an
        // unknown value, which gives a warning. Together they are the three problems in the
        // summary below.
        const QString varias = Zip_a_mano(col + "/varias.zip", {{"a/a.skin", "LOGOO=x\r\n"}, {"b/b.skin", "BGMODE=PLAID\r\n"}});
        if (varias.isEmpty())
            QSKIP("python3 is not installed");
        Escribir(col + "/sub/c.skin", "BGMODE=SOLID\r\n");
        Escribir(col + "/sub/d.skin", "HOME=falta.bmp\r\n");
        const Ejecucion p = Ejecutar({varias, "--check"});
        QCOMPARE(p.codigo, 3);
        // The skins come in name order. BGMODE= takes seven columns, so its value is reported at
        // column 8, whereas an unknown key is reported at column 1, where the key itself starts.
        QCOMPARE(p.salida, varias.toUtf8() + "/a/a.skin:1:1: error: unknown key: LOGOO=x [unknown-key]\n"
                               + varias.toUtf8() + "/a/a.skin:1:1: note: did you mean 'LOGO'? [did-you-mean]\n"
                               + varias.toUtf8()
                               + "/b/b.skin:1:8: warning: BGMODE 'PLAID' is none of SOLID, GRADIENT, FILE: the taskbar "
                                 "is drawn white [bgmode-unknown]\n");
        QCOMPARE(p.errores, "zarvel-render: 3 problems (1 error, 1 warning, 1 note) in 2 of 2 skins\n");
        // The folder adds c.skin, which has no problems, and d.skin, whose bitmap is missing. That
        // makes four problems, two of them errors, in three of the four skins.
        const Ejecucion c = Ejecutar({col, "--check"});
        QCOMPARE(c.codigo, 3);
        QStringList skins;
        // Each line is cut just after .skin, leaving the path: the index found is that of the dot,
        // and .skin has five characters. Dropping repeats keeps the first of each, so the list
        // also shows the order in which skins were checked.
        for (const QByteArray &l : c.salida.split('\n'))
            if (!l.isEmpty())
                skins << QString::fromUtf8(l.left(l.indexOf(".skin:") + 5));
        skins.removeDuplicates();
        QCOMPARE(skins, (QStringList{col + "/sub/d.skin", varias + "/a/a.skin", varias + "/b/b.skin"}));
        QCOMPARE(c.errores, "zarvel-render: 4 problems (2 errors, 1 warning, 1 note) in 3 of 4 skins\n");
        // Relative as given, the names stay relative.
        QVERIFY(QDir::setCurrent(d.path()));
        const Ejecucion relativa = Ejecutar({"col/sub", "--check"});
        QVERIFY(QDir::setCurrent(QDir::rootPath()));
        QVERIFY2(relativa.salida.startsWith("col/sub/d.skin:1:6: error: image HOME: "), relativa.salida.constData());
    }

    void revision_de_un_paquete()
    {
        // Names resolve as on disk ("\" as "/", any letter case, ".." within
        // the package and never above it); the check adds the package's lines.
        const QByteArray bmp = Bmp_en_bytes(30, 20, Qt::blue);
        // The skin lies two folders deep. LOGO climbs two levels and finds iconos/start.bmp
        // despite the letter case. HOME climbs three, which would leave the package, so it must
        // fail even though h.bmp exists at the top. Two bitmaps differ only in case, and two
        // entries have names that are refused outright.
        const QString p = Zip_a_mano(dir.filePath("revisar.zip"),
                                     {{"skins/a/a.skin",
                                       "LOGO=..\\..\\Iconos\\START.BMP\r\nHOME=..\\..\\..\\h.bmp\r\n"
                                       "MENU=Sub\\M.bmp\r\n"},
                                      {"iconos/start.bmp", bmp},
                                      {"h.bmp", bmp},
                                      {"skins/a/sub/m.bmp", bmp},
                                      {"skins/a/sub/M.bmp", bmp},
                                      {"skins/a/viejo.bmp", bmp},
                                      {"skins/a/leeme.txt", "texto"},
                                      {"skins/a/b/b.skin", ""},
                                      {"skins/a/b/suyo.bmp", bmp},
                                      {"../fuera.bmp", bmp},
                                      {"/etc/fuera.bmp", bmp}});
        if (p.isEmpty())
            QSKIP("python3 is not installed");
        // The package holds two skins, so the one to check has to be named.
        const Ejecucion r = Ejecutar({p + "/skins/a/a.skin", "--check"});
        QCOMPARE(r.codigo, 3);
        const QString s = p + "/skins/a/a.skin";
        // Lines about the package come at 1:1, before those of the keys. MENU takes sub/M.bmp,
        // which leaves sub/m.bmp unused. Nothing is said of leeme.txt, which is no bitmap, of
        // h.bmp, which lies outside the skin's folder, or of b/suyo.bmp, whose folder has a skin
        // of its own.
        QCOMPARE(QString::fromUtf8(r.salida),
                 s + ":1:1: error: entry '../fuera.bmp' refused (a name with a '..' part): it never matches "
                     "[entry-refused]\n"
                     + s
                     + ":1:1: error: entry '/etc/fuera.bmp' refused (an absolute name): it never matches "
                       "[entry-refused]\n"
                     + s
                     + ":1:1: warning: entries 'skins/a/sub/M.bmp' and 'skins/a/sub/m.bmp' differ only in letter case: "
                       "the handheld keeps one [names-differ-in-case]\n"
                     + s + ":1:1: note: unused: no key names the bitmap 'skins/a/sub/m.bmp' [unused-bitmap]\n" + s
                     + ":1:1: note: unused: no key names the bitmap 'skins/a/viejo.bmp' [unused-bitmap]\n" + s
                     + ":2:6: error: image HOME: " + p + "/skins/a/../../../h.bmp: file not found [bitmap-not-found]\n");
    }

    void entrada_repetida_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::newRow("zip") << "zip";
        QTest::newRow("tar, appended to") << "tar";
    }
    void entrada_repetida()
    {
        // Two entries of one exact name: the last is used, as unpacking
        // leaves it, and the check says so rather than keep quiet.
        QFETCH(QString, formato);
        QTemporaryDir d;
        const QString p = d.filePath("p." + formato);
        // The two copies have different colours, so the picture tells which was used: red for the
        // first, blue for the last.
        const QByteArray rojo = Bmp_en_bytes(30, 20, Qt::red), azul = Bmp_en_bytes(30, 20, Qt::blue);
        // Python warns when a zip gets a name it already holds, and the filter silences that. Both
        // formats are written from one list, so the order of the copies is the same in each.
        const QByteArray programa =
            "import io, sys, tarfile, warnings, zipfile\n"
            "warnings.simplefilter('ignore')\n"
            "entradas = [('s/a.skin', b'LOGO=a.bmp\\r\\n'), ('s/a.bmp', bytes.fromhex(sys.argv[3])),"
            " ('s/a.bmp', bytes.fromhex(sys.argv[4]))]\n"
            "if sys.argv[2] == 'zip':\n"
            "    with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
            "        for n, b in entradas: z.writestr(n, b)\n"
            "else:\n"
            "    with tarfile.open(sys.argv[1], 'w') as t:\n"
            "        for n, b in entradas:\n"
            "            i = tarfile.TarInfo(n); i.size = len(b); t.addfile(i, io.BytesIO(b))\n";
        // The bitmaps are small enough to travel as hex arguments. In hex they also survive the
        // trip as plain text.
        if (Herramienta(d.path(), "python3", {"-c", QString::fromUtf8(programa), p, formato, rojo.toHex(), azul.toHex()}) != 0)
            QSKIP("python3 is not installed");
        const Ejecucion r = Ejecutar({p, "--check"});
        // A warning alone leaves the exit at 0, as --strict is not given.
        QCOMPARE(r.codigo, 0);
        QCOMPARE(r.salida, QFile::encodeName(p) + "/s/a.skin:1:1: warning: entry 's/a.bmp' is stored 2 times: the last copy "
                                                  "is used, as unpacking leaves it [entry-repeated]\n");
        // The loose skin gets the blue bitmap, the second one stored. If the package had used the
        // red copy, the pictures would differ.
        Escribir(d.filePath("suelta/a.skin"), "LOGO=a.bmp\r\n");
        Escribir(d.filePath("suelta/a.bmp"), azul);
        QCOMPARE(Ejecutar({p, "-o", d.filePath("p.png"), "--at", a_las}).codigo, 0);
        QCOMPARE(Ejecutar({d.filePath("suelta/a.skin"), "-o", d.filePath("suelta.png"), "--at", a_las}).codigo, 0);
        QCOMPARE(QImage(d.filePath("p.png")), QImage(d.filePath("suelta.png")));
    }

    void una_nota_no_falla_strict()
    {
        // An unused bitmap is a note: --strict fails on warnings, never on notes.
        const QByteArray bmp = Bmp_en_bytes(30, 20, Qt::green);
        // The first package has an unused bitmap and nothing else to report. The second also sets
        // LOGO twice, which earns a warning, so the pair separates what --strict fails on from
        // what it lets pass.
        const QString nota = Zip_a_mano(dir.filePath("nota.zip"), {{"s/a.skin", "LOGO=a.bmp\r\n"}, {"s/a.bmp", bmp}, {"s/viejo.bmp", bmp}});
        const QString aviso = Zip_a_mano(dir.filePath("aviso_y_nota.zip"),
                                         {{"s/a.skin", "LOGO=a.bmp\r\nLOGO=a.bmp\r\n"}, {"s/a.bmp", bmp}, {"s/viejo.bmp", bmp}});
        if (nota.isEmpty() || aviso.isEmpty())
            QSKIP("python3 is not installed");
        const Ejecucion r = Ejecutar({nota, "--check", "--strict"});
        QVERIFY2(r.salida.contains(": note: unused: no key names the bitmap 's/viejo.bmp'"), r.salida.constData());
        QCOMPARE(r.codigo, 0);
        // The same package is run with and without --strict, so the change from 3 to 0 can only
        // come from the option.
        QCOMPARE(Ejecutar({aviso, "--check", "--strict"}).codigo, 3);
        QCOMPARE(Ejecutar({aviso, "--check"}).codigo, 0);
    }

    // The exit code also says where to look for the text: 1 means the package was not opened and
    // the reason is on stderr, while 0 and 3 mean that the check ran and reported on stdout.
    void paquetes_hostiles_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("dicho");  // in stderr (exit 1) or stdout (--check)
        QTest::newRow("bomba de una entrada") << "bomba" << 1 << "entry 'a.bmp' is larger than 64 MiB";
        QTest::newRow("bomba en varias") << "bomba total" << 1 << "more than 128 MiB once unpacked";
        QTest::newRow("20 000 entradas") << "entradas" << 1 << "more than 10000 entries";
        QTest::newRow("zip cortado") << "cortado" << 1 << "broken archive: ";
        QTest::newRow("entrada cifrada") << "cifrada" << 1 << "encrypted entry 'a.bmp'";
        QTest::newRow("../x.bmp") << "sube" << 3 << "error: entry '../x.bmp' refused (a name with a '..' part)";
        QTest::newRow("/etc/x.bmp") << "absoluta" << 3 << "error: entry '/etc/x.bmp' refused (an absolute name)";
        QTest::newRow("solo mayusculas") << "mayusculas" << 0
                                         << "warning: entries 'A.bmp' and 'a.bmp' differ only in letter case";
        QTest::newRow("enlace simbolico") << "enlace" << 3 << "error: entry 'l.bmp' refused (a link)";
        // libarchive's own reason ends in a line break: said once, on one line.
        QTest::newRow("tamano que miente") << "miente" << 1 << "ZIP uncompressed data is wrong size (read 1200, expected 7)";
    }
    void paquetes_hostiles()
    {
        QFETCH(QString, caso);
        QFETCH(int, codigo);
        QFETCH(QString, dicho);
        QTemporaryDir d;
        const QString archivo = d.filePath("p.zip");
        const QByteArray bmp = Bmp_en_bytes(30, 20, Qt::green);
        const QByteArray skin = "LOGO=a.bmp\r\n";
        // A megabyte of zeros written over and over: a small entry that
        // unpacks past any limit.
        const auto ceros = [](const char *nombre, int mib) {
            // The entry is written as a stream whose final size Python does not know at the start,
            // so force_zip64 makes room for large sizes in its header. The fragment ends in a line
            // break, which lets several be joined and z.close() follow.
            return QByteArray("with z.open('") + nombre + "', 'w', force_zip64=True) as f:\n    for i in range("
                + QByteArray::number(mib) + "): f.write(bytes(1 << 20))\n";
        };
        // A branch sets this to false when its tool fails, and the test is then skipped. In the
        // case of the false size, offset 22 of the local header and offset 24 of the central
        // record hold the unpacked size. Both are changed to 7, so the two headers agree with each
        // other and only the unpacked data contradicts them.
        bool hecho = true;
        // A single entry of 1024 MiB goes past the limit of 64 MiB for one entry. The next case
        // uses three of 60 MiB, each under that limit, whose sum of 180 MiB goes past the 128
        // allowed in total. Together they show that the two limits are applied separately.
        if (caso == "bomba")
            hecho = !Zip_a_mano(archivo, {{"a.skin", skin}}, ceros("a.bmp", 1024)).isEmpty();
        else if (caso == "bomba total")  // only entries a key names are kept, so they count
            hecho = !Zip_a_mano(archivo, {{"a.skin", "LOGO=b.bmp\r\nHOME=c.bmp\r\nMENU=d.bmp\r\n"}},
                                ceros("b.bmp", 60) + ceros("c.bmp", 60) + ceros("d.bmp", 60))
                         .isEmpty();
        else if (caso == "entradas")
            hecho = !Zip_a_mano(archivo, {{"a.skin", skin}}, "for i in range(20000): z.writestr('f%05d.txt' % i, '')\n")
                         .isEmpty();
        else if (caso == "cortado") {
            // A zip keeps its central directory at the end, so the first half has entries but no
            // directory.
            hecho = !Empaquetar("zip", Ejemplos(), "full", d.filePath("entero.zip")).isEmpty();
            const QByteArray entero = Leer(d.filePath("entero.zip"));
            Escribir(archivo, entero.left(entero.size() / 2));
        } else if (caso == "cifrada") {
            // Two runs of zip are needed because the password applies to the files added in that
            // run. The skin stays readable and only its bitmap is encrypted.
            Escribir(d.filePath("a.skin"), skin);
            Escribir(d.filePath("a.bmp"), bmp);
            hecho = Herramienta(d.path(), "zip", {"-q", archivo, "a.skin"}) == 0
                && Herramienta(d.path(), "zip", {"-q", "-P", "secreto", archivo, "a.bmp"}) == 0;
        } else if (caso == "sube")
            hecho = !Zip_a_mano(archivo, {{"a.skin", "LOGO=../x.bmp\r\n"}, {"../x.bmp", bmp}}).isEmpty();
        else if (caso == "absoluta")
            hecho = !Zip_a_mano(archivo, {{"a.skin", "LOGO=/etc/x.bmp\r\n"}, {"/etc/x.bmp", bmp}}).isEmpty();
        else if (caso == "mayusculas")
            hecho = !Zip_a_mano(archivo, {{"a.skin", skin}, {"A.bmp", bmp}, {"a.bmp", bmp}}).isEmpty();
        else if (caso == "miente") {
            // The skin's size in both headers says 7; it unpacks to 1200.
            hecho = !Zip_a_mano(archivo, {{"a.skin", QByteArray("LOGO=a.bmp\r\n").repeated(100)}}).isEmpty()
                && Herramienta(d.path(), "python3",
                               {"-c",
                                "import struct, sys\nb = bytearray(open(sys.argv[1], 'rb').read())\n"
                                "struct.pack_into('<I', b, 22, 7)\n"
                                "struct.pack_into('<I', b, b.find(b'PK\\x01\\x02') + 24, 7)\n"
                                "open(sys.argv[1], 'wb').write(b)\n",
                                archivo})
                    == 0;
        } else if (caso == "enlace") {
            // With -y zip stores the link itself and not the file it points to. The target is
            // outside the package, so following the link would read a file of the host; the check
            // must refuse the entry instead.
            Escribir(d.filePath("a.skin"), "LOGO=l.bmp\r\n");
            QFile::link("/etc/passwd", d.filePath("l.bmp"));
            hecho = Herramienta(d.path(), "zip", {"-qy", archivo, "a.skin", "l.bmp"}) == 0;
        }
        if (!hecho)
            QSKIP("zip or python3 is not installed");
        const Medido m = Ejecutar_medido({archivo, "--check"}, d.path());
        // The exit code is checked first, because it decides which stream is searched next.
        QCOMPARE(m.codigo, codigo);
        const QByteArray donde = codigo == 1 ? m.errores : m.salida;
        QVERIFY2(donde.contains(dicho.toUtf8()), (m.salida + m.errores).constData());
        // A refusal is exactly one line. A reason that brought its own line break, or a second
        // message, would raise the count above one.
        if (codigo == 1)
            QVERIFY2(m.errores.startsWith("zarvel-render: cannot open skin '" + archivo.toUtf8() + "': ")
                         && m.errores.count('\n') == 1,
                     m.errores.constData());
        // The ceiling is 400 MiB for every case. Unpacking the 1024 MiB entry whole in memory
        // would go well past it.
        QVERIFY2(m.pico_kib < 400 * 1024, qPrintable(QString::number(m.pico_kib)));
        if (codigo == 1) {  // the reason as --check --json gives it: no line break inside
            // This run overwrites the output files of the first in the same folder, which is fine
            // because m already holds their content.
            const Medido j = Ejecutar_medido({archivo, "--check", "--json"}, d.path());
            const QJsonObject o = QJsonDocument::fromJson(j.salida).object();
            QVERIFY2(!o.value("reason").toString().isEmpty() && !o.value("reason").toString().contains('\n'),
                     j.salida.constData());
        }
    }

    // The rows cover the gzip, bzip2, xz and zstd compressions of tar, together with zip and 7z. A
    // stream cut short and a missing end directory break in different ways but must give the same
    // kind of message.
    void archivos_cortados_data()
    {
        QTest::addColumn<QString>("herramienta");
        for (const char *h : {"tar czf", "tar cjf", "bsdtar xz", "bsdtar zstd", "zip", "7z"})
            QTest::newRow(h) << QString::fromLatin1(h);
    }
    void archivos_cortados()
    {
        // A package cut short, as a copy or a download stopped half-way
        // leaves it: its first bytes say it is an archive, so it is one that
        // cannot be read, never a text skin of binary lines.
        QFETCH(QString, herramienta);
        QTemporaryDir d;
        const QString entero = Empaquetar(herramienta, Ejemplos(), "full", d.filePath("entero.bin"));
        if (entero.isEmpty())
            QSKIP(qPrintable(herramienta + " is not installed"));
        const QByteArray bytes = Leer(entero);
        const QString archivo = d.filePath("cortado.bin");
        Escribir(archivo, bytes.left(bytes.size() / 2));
        // The cut package is tried by its own name and by a path inside it. The error must quote
        // the name as it was given, and the cause must be the archive in both cases, not a missing
        // entry.
        for (const QString &skin : {archivo, archivo + "/full/full.skin"}) {
            const Ejecucion r = Ejecutar({skin, "-o", d.filePath("p.png"), "--at", a_las});
            QCOMPARE(r.codigo, 1);
            QVERIFY2(r.errores.startsWith("zarvel-render: cannot open skin '" + QFile::encodeName(skin)
                                          + "': broken archive: ")
                         && r.errores.count('\n') == 1,
                     r.errores.constData());
            const Ejecucion j = Ejecutar({skin, "--check", "--json"});
            QCOMPARE(j.codigo, 1);
            // The JSON is still written when opening fails, so a program reading it gets the
            // reason there as well as the exit code.
            const QJsonObject o = QJsonDocument::fromJson(j.salida).object();
            QVERIFY2(o.value("reason").toString().startsWith("broken archive: "), j.salida.constData());
            // Its one problem is that it cannot be opened, at 1:1.
            QCOMPARE(o.value("problems").toArray().size(), 1);
            QCOMPARE(o.value("problems").toArray()[0].toObject()["code"].toString(), QStringLiteral("cannot-open"));
        }
        // Checked after both ways of naming, so neither attempt may leave a file, not even an
        // empty one.
        QVERIFY(!QFile::exists(d.filePath("p.png")));
    }

    void nombres_profundos_data()
    {
        // An entry named deeper or longer than a file system allows, in a zip
        // and in a pax tar: refused, at a cost linear in the name.
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QByteArray>("nombre");
        QTest::addColumn<QString>("por_que");
        // The name has 32000 folders of two bytes and a final x.bmp of five, 64005 bytes in all.
        // It breaks both limits, and the message expected is the one about length.
        const QByteArray hondo = QByteArray("a/").repeated(32000) + "x.bmp";
        QTest::newRow("zip, 32 000 partes") << "zip" << hondo << "a name longer than 4096 bytes";
        // 255 folders and the file make 256 parts but only 515 bytes, so the limit on parts is
        // tested with the length well within its own.
        QTest::newRow("zip, 256 partes") << "zip" << QByteArray("a/").repeated(255) + "x.bmp"
                                         << "a name of more than 255 parts";
        // A single part of 5004 bytes: only the length limit can refuse it.
        QTest::newRow("zip, 5 000 bytes") << "zip" << QByteArray(5000, 'n') + ".bmp" << "a name longer than 4096 bytes";
        QTest::newRow("tar.xz pax, 32 000 partes") << "tar" << hondo << "a name longer than 4096 bytes";
        QTest::newRow("tar.xz pax, 256 partes") << "tar" << QByteArray("a/").repeated(255) + "x.bmp"
                                                << "a name of more than 255 parts";
    }
    void nombres_profundos()
    {
        QFETCH(QString, formato);
        QFETCH(QByteArray, nombre);
        QFETCH(QString, por_que);
        QTemporaryDir d;
        const QByteArray bmp = Bmp_en_bytes(30, 20, Qt::green);
        // The same package twice: the hostile name, and x.bmp for the baseline.
        // The program goes in a file: the name alone is longer than one argument may be.
        const auto hacer = [&](const QString &archivo, const QByteArray &n) {
            // Both formats define the same poner(name, content), so the rest of the script does
            // not depend on the format. PAX is asked for by name because it can hold long names in
            // its extended headers.
            const QByteArray abrir = formato == "zip"
                ? "z = zipfile.ZipFile(sys.argv[1], 'w')\nponer = lambda n, b: z.writestr(n.decode(), b)\n"
                : "z = tarfile.open(sys.argv[1], 'w:xz', format=tarfile.PAX_FORMAT)\n"
                  "def poner(n, b):\n    i = tarfile.TarInfo(n.decode()); i.size = len(b); z.addfile(i, io.BytesIO(b))\n";
            // Name and bitmap are written as hex inside the script, and only the archive's path is
            // passed as an argument. The script file is overwritten by the second call, so the two
            // packages are made one after the other.
            Escribir(d.filePath("hacer.py"), "import io, sys, tarfile, zipfile\n" + abrir
                                                 + "poner(b'a.skin', b'LOGO=x.bmp\\r\\n')\nponer(bytes.fromhex('" + n.toHex()
                                                 + "'), bytes.fromhex('" + bmp.toHex() + "'))\nz.close()\n");
            return Herramienta(d.path(), "python3", {d.filePath("hacer.py"), archivo}) == 0;
        };
        // The two packages differ only in the name of the bitmap's entry, so a difference in
        // memory comes from handling that name.
        const QString hostil = d.filePath("hostil." + formato), llano = d.filePath("llano." + formato);
        if (!hacer(hostil, nombre) || !hacer(llano, "x.bmp"))
            QSKIP("python3 is not installed");
        const Medido m = Ejecutar_medido({hostil, "--check"}, d.path());
        const Medido base = Ejecutar_medido({llano, "--check"}, d.path());
        QCOMPARE(base.codigo, 0);
        // LOGO asks for x.bmp, and several of the hostile names end in exactly that. The exit of 3
        // shows that the refused entry was not matched by its last part.
        QCOMPARE(m.codigo, 3);
        // Only the end of the output is shown on failure, since the report may quote a name of
        // many thousands of bytes.
        QVERIFY2(m.salida.contains("refused (" + por_que.toUtf8() + "): it never matches"), m.salida.right(300).constData());
        QVERIFY2(m.salida.contains("image LOGO: "), m.salida.right(300).constData());  // the entry never matches
        // The allowance is 10 MiB above the plain package. A cost that grew with the square of the
        // name's length, such as keeping the path of each parent folder, would far exceed it for
        // 32000 parts.
        QVERIFY2(m.pico_kib <= base.pico_kib + 10 * 1024,
                 qPrintable(QStringLiteral("%1 KiB against %2 KiB").arg(m.pico_kib).arg(base.pico_kib)));
    }

    void nombres_con_controles()
    {
        // Entry names that would set the terminal's title, clear its screen
        // or break a line reach stderr written \xNN, in the list of a
        // package's skins and in the gallery's progress line on a terminal.
        QTemporaryDir d;
        const QByteArray skin = "LOGO=l.bmp\r\n";
        // One name would set a title, one would clear the screen and one holds a line break. As
        // the package has three skins and none is named, the run must list them all.
        const QString p = Zip_a_mano(d.filePath("p.zip"), {{"t\x1b]0;pwned\x07.skin", skin},
                                                           {"c\x1b[2J.skin", skin},
                                                           {"n\nm.skin", skin}});
        if (p.isEmpty())
            QSKIP("python3 is not installed");
        const auto limpio = [](const QByteArray &b) {
            // Our own line ends and the progress line's erase-to-end are the only controls.
            QByteArray resto = b;
            // Line breaks are removed before looking for controls, so a raw one inside a name
            // would go unnoticed here. The count of lines below is what catches it.
            resto.replace("\x1b[K", "").replace('\r', "").replace('\n', "");
            // The cast matters: where char is signed, bytes of 0x80 and above are negative and
            // would pass for controls, so any UTF-8 text would fail. 0x7F is the one control above
            // the printable ASCII range.
            return std::none_of(resto.begin(), resto.end(), [](char c) { return uchar(c) < 0x20 || uchar(c) == 0x7f; });
        };
        const Ejecucion r = Ejecutar({p, "-o", d.filePath("x.png")});
        QCOMPARE(r.codigo, 1);
        // Shown in hex so that a failure does not send the controls to the terminal of whoever
        // runs the test.
        QVERIFY2(limpio(r.errores), r.errores.toHex().constData());
        QCOMPARE(r.errores.count('\n'), 4);  // the reason, then one line a skin
        QVERIFY2(r.errores.contains("/t\\x1B]0;pwned\\x07.skin"), r.errores.constData());
        // script runs a command on a pseudo-terminal. With a plain pipe the program would not see
        // a terminal, and the progress line could not be tested.
        if (QProcess::execute("script", {"-V"}) != 0)
            QSKIP("script is not installed: the progress line is not seen on a terminal");
        QProcess t;
        // The command goes through a shell, so the paths are in single quotes. The record that
        // script keeps is thrown away, as the output is read from the process itself.
        t.start("script", {"-qfec", QStringLiteral("'%1' --gallery '%2' '%3'").arg(ZARVEL_RENDER, d.filePath("g"), p),
                           "/dev/null"});
        QVERIFY(t.waitForFinished(60000));
        const QByteArray terminal = t.readAllStandardOutput();
        // Finding [1/3] proves that the progress line was drawn. Without it an output free of
        // controls could just mean that nothing was shown.
        QVERIFY2(terminal.contains("[1/3]") && limpio(terminal), terminal.toHex().constData());
    }

    void enlaces_duros_dentro_del_paquete()
    {
        // tar of a folder whose bitmaps are hard links of one another: each
        // link reads its entry, as the loose folder does; a symbolic link
        // stays refused.
        QTemporaryDir d;
        QDir().mkpath(d.filePath("s/icons"));
        Crear_bmp(d.filePath("s/icons/close.bmp"), 14, 12, Qt::red, QColor(255, 0, 255));
        // The names must be true hard links, since tar then stores the content once and the other
        // names as entries that refer to it. Copies would be stored in full and would test
        // nothing.
        QCOMPARE(::link(QFile::encodeName(d.filePath("s/icons/close.bmp")).constData(),
                        QFile::encodeName(d.filePath("s/icons/ok.bmp")).constData()),
                 0);
        QCOMPARE(::link(QFile::encodeName(d.filePath("s/icons/close.bmp")).constData(),
                        QFile::encodeName(d.filePath("s/icons/home.bmp")).constData()),
                 0);
        Escribir(d.filePath("s/s.skin"), "BGMODE=SOLID\r\nCLOSE=icons/close.bmp\r\nOK=icons/ok.bmp\r\n"
                                         "HOME=icons/home.bmp\r\n");
        if (Herramienta(d.path(), "tar", {"czf", d.filePath("p.tar.gz"), "s"}) != 0)
            QSKIP("tar is not installed");
        // OK and HOME name the linked files. If the package did not follow a link to its content,
        // those images would be missing and the pictures would differ.
        const Ejecucion suelta = Ejecutar({d.filePath("s/s.skin"), "-o", d.filePath("suelta.png"), "--at", a_las});
        const Ejecucion paquete = Ejecutar({d.filePath("p.tar.gz/s/s.skin"), "-o", d.filePath("paquete.png"), "--at", a_las});
        QCOMPARE(suelta.codigo, 0);
        QVERIFY2(paquete.codigo == 0, paquete.errores.constData());
        QCOMPARE(QImage(d.filePath("paquete.png")), QImage(d.filePath("suelta.png")));
        // The pictures alone would not show a warning, so the check is run as well, and no entry
        // may be reported as refused.
        const Ejecucion revision = Ejecutar({d.filePath("p.tar.gz/s/s.skin"), "--check"});
        QVERIFY2(revision.codigo == 0 && !revision.salida.contains("refused"), revision.salida.constData());
    }

    // The skin's only line is an unknown key, so the check prints one error that begins with the
    // skin's path. That makes the decoded name visible in the output.
    void nombres_de_zip_data()
    {
        // How each stored name came to be: its bytes, the UTF-8 flag, an
        // Info-ZIP Unicode Path field (0x7075) and whether its CRC is right.
        QTest::addColumn<QByteArray>("guardado");
        QTest::addColumn<bool>("marca");
        QTest::addColumn<QByteArray>("unicode");  // none: empty
        QTest::addColumn<bool>("crc_bueno");
        QTest::addColumn<QString>("leido");
        // The literals are split after the escape because ber begins with hex digits, and the
        // compiler would read them as part of it. The bytes are valid UTF-8 and are read as such
        // even without the flag.
        QTest::newRow("UTF-8 without the flag, as Linux zip writes") << QByteArray("\xc3\xbc" "ber/s.skin") << false
                                                                     << QByteArray() << true << "\u00fcber/s.skin";
        // 0x81 alone is not valid UTF-8, so the name is read as CP437, where that byte is the
        // letter u with a diaeresis.
        QTest::newRow("CP437, as DOS and old Windows tools write") << QByteArray("\x81" "ber/s.skin") << false
                                                                   << QByteArray() << true << "\u00fcber/s.skin";
        QTest::newRow("flagged UTF-8") << QByteArray("\xc3\xb1" "and\xc3\xba/s.skin") << true << QByteArray() << true
                                       << "\u00f1and\u00fa/s.skin";
        // The stored name has an X where the field has the right letter, so the result shows which
        // of the two was used.
        QTest::newRow("a Unicode Path field") << QByteArray("Xber/s.skin") << false << QByteArray("\xc3\xbc" "ber/s.skin")
                                              << true << "\u00fcber/s.skin";
        // The field's CRC is that of the stored name it was made for. When it does not match, the
        // entry was renamed by a tool that left the field as it was, so the stored name must win.
        QTest::newRow("a stale Unicode Path field") << QByteArray("alt/s.skin") << false
                                                    << QByteArray("otro/s.skin") << false << "alt/s.skin";
    }
    void nombres_de_zip()
    {
        // As unzip, bsdtar and 7z show the name, under any locale.
        QFETCH(QByteArray, guardado);
        QFETCH(bool, marca);
        QFETCH(QByteArray, unicode);
        QFETCH(bool, crc_bueno);
        QFETCH(QString, leido);
        QTemporaryDir d;
        const QString p = d.filePath("p.zip");
        // Written by hand: zipfile sets the flag itself for any non-ASCII name.
        const QByteArray programa =
            "import struct, sys, zlib\n"
            "nombre, unicode = bytes.fromhex(sys.argv[2]), bytes.fromhex(sys.argv[3])\n"
            "marca = 0x800 if sys.argv[4] == '1' else 0\n"
            "crc = zlib.crc32(nombre) ^ (0 if sys.argv[5] == '1' else 1)\n"
            "extra = struct.pack('<HHBI', 0x7075, 5 + len(unicode), 1, crc) + unicode if unicode else b''\n"
            "datos = b'SHADOWS=YES\\r\\n'\n"
            "c = zlib.crc32(datos)\n"
            "local = struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, marca, 0, 0, 33, c, len(datos), len(datos),"
            " len(nombre), len(extra)) + nombre + extra + datos\n"
            "central = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, marca, 0, 0, 33, c, len(datos),"
            " len(datos), len(nombre), len(extra), 0, 0, 0, 0o100644 << 16, 0) + nombre + extra\n"
            "fin = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(central), len(local), 0)\n"
            "open(sys.argv[1], 'wb').write(local + central + fin)\n";
        if (Herramienta(d.path(), "python3", {"-c", QString::fromUtf8(programa), p, guardado.toHex(), unicode.toHex(),
                                              marca ? "1" : "0", crc_bueno ? "1" : "0"}) != 0)
            QSKIP("python3 is not installed");
        // The C locale has no UTF-8, so a program that converted names by locale would fail in the
        // second turn. Both turns expect the same bytes.
        for (const char *locale : {"C.UTF-8", "C"}) {
            const QByteArray antes = qgetenv("LC_ALL");
            qputenv("LC_ALL", locale);
            const Ejecucion r = Ejecutar({p, "--check"});
            // Put back before the comparisons, which return from the test when they fail and would
            // otherwise leave the changed locale to later tests.
            qputenv("LC_ALL", antes);
            QCOMPARE(r.codigo, 3);
            QCOMPARE(QString::fromUtf8(r.salida),
                     d.filePath("p.zip/") + leido + ":1:1: error: unknown key: SHADOWS=YES [unknown-key]\n");
        }
    }

    void nombres_de_zip_en_cp437()
    {
        // An old Windows archiver stores names in the DOS code page, with no
        // UTF-8 flag: na\x8bve.bmp is naive.bmp with a diaeresis, and the skin names it so.
        QTemporaryDir d;
        // The entry's name is plain ASCII at this point, so Python does not set the UTF-8 flag.
        // The skin names the bitmap in UTF-8.
        const QString p = Zip_a_mano(d.filePath("p.zip"), {{"s.skin", "LOGO=na\xc3\xafve.bmp\r\n"},
                                                           {"naXve.bmp", Bmp_en_bytes(30, 20, Qt::red)}});
        if (p.isEmpty())
            QSKIP("python3 is not installed");
        QByteArray z = Leer(p);  // the X, in the local header and the central directory, as CP437's 0x8B
        // The name must appear twice, once per header. Another count would mean that the
        // replacement changes something else or misses a copy.
        QCOMPARE(z.count("naXve.bmp"), 2);
        // One byte replaces one byte, so lengths and offsets stay right. The entry's CRC covers
        // its content and not its name, so it needs no change either.
        z.replace("naXve.bmp", "na\x8bve.bmp");
        Escribir(p, z);
        const Ejecucion r = Ejecutar({p, "--check"});
        // Silence is the proof: had the names not matched, LOGO would be reported as missing and
        // the bitmap as unused.
        QVERIFY2(r.codigo == 0 && r.salida.isEmpty(), (r.salida + r.errores).constData());
    }

    // The limit in the message is 256 MiB, so 100 lies under it and 300 over it. Zip has no row,
    // as its entries can be passed without unpacking them.
    void descomprimido_para_saltar_data()
    {
        // A skin, then an entry of zeros no key names, SIZE MiB unpacked.
        QTest::addColumn<QString>("formato");
        QTest::addColumn<int>("mib");
        QTest::addColumn<bool>("abre");
        QTest::newRow("tar.xz under the bound") << "xz" << 100 << true;
        QTest::newRow("tar.xz over it") << "xz" << 300 << false;
        QTest::newRow("tar.gz over it") << "gz" << 300 << false;
        QTest::newRow("7z under the bound") << "7z" << 100 << true;
        QTest::newRow("7z over it") << "7z" << 300 << false;
    }
    void descomprimido_para_saltar()
    {
        // Where passing an entry means unpacking it, what a pass may unpack
        // is bounded: past it the package is refused at once, named, with the
        // limit; under it the skin opens.
        QFETCH(QString, formato);
        QFETCH(int, mib);
        QFETCH(bool, abre);
        QTemporaryDir d;
        const QString p = Paquete_con_ceros(d, formato, mib);
        if (p.isEmpty())
            QSKIP("python3 or 7z is not installed");
        const Ejecucion r = Ejecutar({p, "--check"});
        // Under the limit it is enough that the check finds nothing wrong. The large entry is not
        // a bitmap by its name, so it is not reported as unused.
        if (abre) {
            QVERIFY2(r.codigo == 0, r.errores.constData());
            return;
        }
        QCOMPARE(r.codigo, 1);
        QCOMPARE(r.errores, "zarvel-render: cannot open skin '" + QFile::encodeName(p)
                                + "': more than 256 MiB to unpack to reach or pass its entries\n");
    }

    void una_carga_cancelada_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::newRow("tar.gz") << "gz";
        QTest::newRow("7z") << "7z";
    }
    void una_carga_cancelada()
    {
        // A load that may be given up is asked at every MiB it unpacks, even
        // passing an entry no key names, and stops at the first yes.
        QFETCH(QString, formato);
        QTemporaryDir d;
        const QString p = Paquete_con_ceros(d, formato, 100);
        if (p.isEmpty())
            QSKIP("python3 or 7z is not installed");
        // The answer is yes only at question number hasta. Counting starts at 1, so -1 is never
        // reached and the load runs to its end. The Cancelable lives in the lambda's scope and so
        // covers exactly one load.
        const auto abrir = [&](int hasta, int &preguntas) {
            preguntas = 0;
            zarvel::Cancelable c([&] { return ++preguntas == hasta; });
            return zarvel::Abrir_skin(p, zarvel::Valores_de_ficheros_de_skin);
        };
        int preguntas = 0;
        // First a load with nothing to ask, to show that the package opens without a Cancelable in
        // place.
        QVERIFY(zarvel::Abrir_skin(p, zarvel::Valores_de_ficheros_de_skin));
        QVERIFY(abrir(-1, preguntas));
        // The package has 100 MiB of zeros, so one question per MiB gives at least 100. Fewer
        // would mean long stretches in which a cancellation goes unheard.
        QVERIFY2(preguntas >= 100, qPrintable(QString::number(preguntas)));
        const auto cancelada = abrir(5, preguntas);
        QVERIFY(!cancelada);
        // Later questions would be answered no, as only the fifth gets a yes. A count of exactly 5
        // shows that the load stopped there and did not ask again.
        QCOMPARE(preguntas, 5);
        QVERIFY2(cancelada.fallo().texto.contains(QLatin1String(zarvel::CANCELADA)),
                 qPrintable(cancelada.fallo().texto));
    }

    void entrada_enorme_sin_nombrar_data()
    {
        QTest::addColumn<QStringList>("args");  // %P: the package, %D: a folder of the test's
        QTest::addColumn<int>("codigo");
        QTest::newRow("--check") << QStringList{"%P", "--check"} << 0;
        QTest::newRow("-o") << QStringList{"%P", "-o", "%D/out.png"} << 0;
        QTest::newRow("--gallery") << QStringList{"--gallery", "%D/galeria", "%P"} << 0;
    }
    void entrada_enorme_sin_nombrar()
    {
        // An entry no key names is skipped by its header: 4 GiB of it cost
        // what its name costs.
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        // These are static so that the packages are built once and shared by the three rows. The
        // folder is declared first, since the packages are written inside it.
        static QTemporaryDir d;
        static const QString grande = Zip_con_hueco(d.filePath("grande.zip"), true);
        static const QString pequeno = Zip_con_hueco(d.filePath("pequeno.zip"), false);
        if (grande.isEmpty() || pequeno.isEmpty())
            QSKIP("python3 is not installed");
        // Guards the test itself: a smaller file would make the comparison of memory meaningless.
        QVERIFY(QFileInfo(grande).size() > (qint64(4) << 30));
        long pico[2] = {};
        QByteArray dicho[2];
        // Turn 0 uses the small package and turn 1 the large one, with the same arguments
        // otherwise. Each has its own output folder, so the second does not write over the first.
        for (int i = 0; i < 2; ++i) {
            QStringList a = args;
            for (QString &x : a)
                x.replace("%P", i ? grande : pequeno).replace("%D", d.filePath(QString::number(i)));
            QDir().mkpath(d.filePath(QString::number(i)));
            const Medido m = Ejecutar_medido(a, d.path());
            QVERIFY2(m.codigo == codigo, (m.salida + m.errores).constData());
            pico[i] = m.pico_kib;
            dicho[i] = m.salida;
            // The two packages have different paths, so both are replaced by P before the outputs
            // are compared.
            dicho[i].replace(QFile::encodeName(i ? grande : pequeno), "P");
        }
        QCOMPARE(dicho[1], dicho[0]);
        if (args.contains("-o"))
            QCOMPARE(Leer(d.filePath("1/out.png")), Leer(d.filePath("0/out.png")));
        // The large run may use at most 20 MiB more than the small one, a tiny share of the 4 GiB
        // it has to pass over.
        QVERIFY2(pico[1] - pico[0] < 20 * 1024, qPrintable(QStringLiteral("%1 KiB against %2").arg(pico[1]).arg(pico[0])));
    }

    void vigilar_un_paquete()
    {
        // --watch follows the archive file, rewritten in place by zip -u or
        // replaced by a rename.
        QTemporaryDir d;
        QDir().mkpath(d.filePath("s"));
        Escribir(d.filePath("s/s.skin"), "LOGO=l.bmp\r\n");
        Escribir(d.filePath("s/l.bmp"), Bmp_en_bytes(30, 20, Qt::red));
        const QString archivo = d.filePath("s.zip");
        if (Herramienta(d.path(), "zip", {"-qr", archivo, "s"}) != 0)
            QSKIP("zip is not installed");
        const QString png = d.filePath("out.png");
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QStringLiteral(ZARVEL_RENDER), {archivo + "/s/s.skin", "--watch", "-o", png, "--at", a_las});
        // The file may exist before its content is complete, so this only shows that the program
        // has started to write. The wait for the colour below is what confirms the picture.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(png), 5000);
        // The file is loaded again on each call, so the waiting macros see the latest picture. The
        // point (20, 10) is expected to fall inside the logo.
        const auto logo = [&] { return QImage(png).pixelColor(20, 10); };
        QTRY_COMPARE_WITH_TIMEOUT(logo(), QColor(Qt::red), 5000);
        Escribir(d.filePath("s/l.bmp"), Bmp_en_bytes(30, 20, Qt::blue));
        // zip -u only takes a file newer than its entry, by zip's 2 s clock.
        QFile nuevo(d.filePath("s/l.bmp"));
        QVERIFY(nuevo.open(QIODevice::ReadWrite));
        // Four seconds ahead is more than the two-second step of zip's times, so the file counts
        // as newer even though it was packed moments ago.
        QVERIFY(nuevo.setFileTime(QDateTime::currentDateTime().addSecs(4), QFileDevice::FileModificationTime));
        nuevo.close();
        QCOMPARE(Herramienta(d.path(), "zip", {"-qu", archivo, "s/l.bmp"}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(logo(), QColor(Qt::blue), 5000);
        Escribir(d.filePath("s/l.bmp"), Bmp_en_bytes(30, 20, Qt::yellow));
        // The second archive is built under another name and moved over the first in one step. The
        // path then leads to a different file, so a watch tied to the old file would miss the
        // change and the colour would stay blue.
        QCOMPARE(Herramienta(d.path(), "zip", {"-qr", d.filePath("nuevo.zip"), "s"}), 0);
        QVERIFY(::rename(QFile::encodeName(d.filePath("nuevo.zip")).constData(), QFile::encodeName(archivo).constData())
                == 0);
        QTRY_COMPARE_WITH_TIMEOUT(logo(), QColor(Qt::yellow), 5000);
        // On Unix this sends SIGTERM. The watcher has to take it as a normal end and exit with 0,
        // not die from the signal.
        p.terminate();
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitCode(), 0);
    }

    void vigilar_un_paquete_a_medio_escribir()
    {
        // A .tar.gz caught half-written is a package that cannot be read yet:
        // the watch says so and keeps the last picture until the write ends.
        QTemporaryDir d;
        QDir().mkpath(d.filePath("s"));
        Escribir(d.filePath("s/s.skin"), "LOGO=l.bmp\r\n");
        // The archive is made as hecho.tar.gz and returned as bytes. The watched file therefore
        // changes only when the test writes it, and can be given just a part of those bytes.
        const auto empaquetar = [&](QColor color) {
            Escribir(d.filePath("s/l.bmp"), Bmp_en_bytes(30, 20, color));
            return Herramienta(d.path(), "tar", {"czf", d.filePath("hecho.tar.gz"), "s"}) == 0
                ? Leer(d.filePath("hecho.tar.gz"))
                : QByteArray();
        };
        const QString archivo = d.filePath("s.tar.gz");
        // Red has to be packed and written before blue is packed, because both calls reuse the
        // same bitmap and archive names.
        Escribir(archivo, empaquetar(Qt::red));
        const QByteArray azul = empaquetar(Qt::blue);
        if (azul.isEmpty())
            QSKIP("tar is not installed");
        const QString png = d.filePath("out.png");
        QProcess p;
        p.start(QStringLiteral(ZARVEL_RENDER), {archivo, "--watch", "-o", png, "--at", a_las});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(png), 5000);
        const auto logo = [&] { return QImage(png).pixelColor(20, 10); };
        QTRY_COMPARE_WITH_TIMEOUT(logo(), QColor(Qt::red), 5000);
        QByteArray errores;
        // Half of the blue archive still starts like a gzip file, so it is recognised as an
        // archive that cannot be read.
        Escribir(archivo, azul.left(azul.size() / 2));
        // Reading empties the process's buffer and the message may come in pieces, so the text is
        // gathered in errores across the attempts.
        QTRY_VERIFY_WITH_TIMEOUT((errores += p.readAllStandardError()).contains("broken archive: "), 5000);
        // Checked once the error has been seen, so the program has already dealt with the broken
        // file and still left the red picture in place.
        QCOMPARE(logo(), QColor(Qt::red));
        // The same path now gets all the bytes. The watch must recover by itself, without a
        // restart.
        Escribir(archivo, azul);
        QTRY_COMPARE_WITH_TIMEOUT(logo(), QColor(Qt::blue), 5000);
        p.terminate();
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitCode(), 0);
    }
};

// Supplies main() and runs the slots above. The include that follows is needed because the class
// with Q_OBJECT is declared in a .cpp file, so its generated code has to be compiled along with
// it.
QTEST_MAIN(Tst_paquetes)
#include "tst_paquetes.moc"
