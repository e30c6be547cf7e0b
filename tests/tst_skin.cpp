// The skin reader and the preparation of its images.
#include "ayuda.h"
#include "nombres_de_bytes.h"
#include "skin/lector_skin.h"
#include "skin/preparacion.h"
#include "bitmaps.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>
#include <QtTest>
#include <QBuffer>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zarvel;

namespace {
// Everything one load leaves behind, kept together so a check can look at the model, the options
// and the diagnosis at once. The options start from Opciones_de_diseno, so a tick a check finds
// missing was taken away by the load.
struct Carga {
    Modelo_skin m;
    Opciones o = Opciones_de_diseno();
    Diagnostico_skin d;
    bool abierto = false;
};

// Runs one complete load on fresh objects, so nothing carries over from one check to the next. A
// file that does not open is no error here: the result still comes back, with abierto false and
// whatever state the reader left.
Carga Cargar(const QString &ruta)
{
    Carga c;
    // The reset comes before the load, so entries the skin leaves out show the reset state. The
    // battery checks rely on this when they expect the reset colours to survive.
    Limpiar_skin(c.m, c.o);
    c.abierto = Cargar_skin(ruta, c.m, c.o, &c.d);
    return c;
}

// Drops the folder but keeps the letter case, which is what tells logo.bmp from Logo.bmp in the
// checks.
QString Nombre(const QString &ruta) { return QFileInfo(ruta).fileName(); }

// A bitmap's load as the checks below read it: whether it loaded, the
// picture when it did, the words when it did not.
bool Cargada(const Resultado<QImage> &r, QImage &imagen, QString *motivo = nullptr)
{
    // One output is written per call: a success leaves motivo as it was and a failure leaves
    // imagen as it was. Callers that compare motivo with an empty text after a success depend on
    // this.
    if (r)
        imagen = *r;
    else if (motivo)
        *motivo = r.texto();
    return static_cast<bool>(r);
}
}  // namespace

// Qt Test runs initTestCase first and then the other private slots in the order they are declared.
// A slot whose name ends in _data gives the rows for the slot of the same name without that
// ending. The checks share one temporary folder, which holds the bitmaps initTestCase draws and
// whatever earlier checks added, so a new fixed file name must not clash with an existing one.
class Tst_skin : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Writes the same s.skin at each call and returns its path. The previous text is lost, so a
    // skin has to be loaded before the next one is written.
    QString skin(const QByteArray &texto)
    {
        const QString r = dir.filePath("s.skin");
        Escribir(r, texto);
        return r;
    }

private slots:
    void initTestCase()
    {
        Preparar_entorno();
        // The widths 21, 22 and 23 differ so that the size of a loaded picture can tell which file
        // it came from.
        Crear_bmp(dir.filePath("good.bmp"), 21, 18, Qt::red);
        Crear_bmp(dir.filePath("sub/good.bmp"), 22, 18, Qt::red);
        // The leading space belongs to the file name. The entry "LOGO= spaced.bmp" can load only
        // if the reader keeps the space after the equals sign.
        Crear_bmp(dir.filePath(" spaced.bmp"), 23, 18, Qt::red);
        // Widths 10 to 13 set the four close and OK pictures apart, so a slot paired with another
        // file's picture is caught by its width alone.
        for (auto [n, w] : {std::pair{"c", 10}, {"tc", 11}, {"o", 12}, {"to", 13}})
            Crear_bmp(dir.filePath(QLatin1String(n) + ".bmp"), w, 17, Qt::blue);
    }

    // The column cargada says that the slot is filled and its option enabled, marcada that the
    // option is still ticked. They are separate because a failed entry clears the tick and a later
    // good one enables the option without ticking it again.
    void entradas_de_imagen_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<bool>("cargada");
        QTest::addColumn<bool>("marcada");
        QTest::newRow("clave en minusculas") << QByteArray("logo=good.bmp") << true << true;
        // The space before the equals sign stays in the key, so the key is "LOGO " and matches
        // nothing. The file itself exists, so only the key can make this row fail.
        QTest::newRow("espacios junto al igual") << QByteArray("LOGO = good.bmp") << false << false;
        QTest::newRow("espacio delante del valor") << QByteArray("LOGO= spaced.bmp") << true << true;
        // Blanks before the # do not stop the line from being a comment. If they did, the entry
        // might be read and good.bmp would be there to load.
        QTest::newRow("comentario con espacios") << QByteArray("   # LOGO=good.bmp") << false << false;
        QTest::newRow("tab y almohadilla") << QByteArray("\t#LOGO=good.bmp") << false << false;
        // A tick cleared by the failed entry stays cleared when the later one loads.
        QTest::newRow("la ultima gana") << QByteArray("LOGO=missing.bmp\r\nLOGO=good.bmp") << true << false;
        QTest::newRow("valor vacio") << QByteArray("LOGO=") << false << false;
        // A # inside a value starts no comment. The whole text "good.bmp # note" is taken as the
        // file name, and no such file exists.
        QTest::newRow("almohadilla en el valor") << QByteArray("LOGO=good.bmp # note") << false << false;
        // The value uses a backslash and the wrong case in both parts, yet has to find
        // sub/good.bmp: folders and file names are matched without regard to case.
        QTest::newRow("barra invertida y mayusculas") << QByteArray("Logo=SUB\\Good.BMP") << true << true;
    }
    void entradas_de_imagen()
    {
        QFETCH(QByteArray, texto);
        QFETCH(bool, cargada);
        QFETCH(bool, marcada);
        const Carga c = Cargar(skin(texto));
        // The skin counts as opened in every row, even where its image entry fails. A bad entry
        // affects its own slot, not the load as a whole.
        QVERIFY(c.abierto);
        QCOMPARE(!c.m.slot(Clave_imagen::LOGO).isEmpty(), cargada);
        QCOMPARE(c.o.activa(Opcion::opc_start), cargada);
        QCOMPARE(c.o.marcada(Opcion::opc_start), marcada);
    }

    // Two files differ only in case, so this needs a file system that tells them apart. On one
    // that does not, the second bitmap would overwrite the first.
    void el_nombre_exacto_gana()
    {
        Crear_bmp(dir.filePath("Dup/Logo.bmp"), 30, 10, Qt::red);
        Crear_bmp(dir.filePath("Dup/logo.bmp"), 31, 10, Qt::red);
        // An exact match wins over the order of the names: Logo.bmp sorts before logo.bmp, yet the
        // entry spelled in lower case gets the lower-case file.
        QCOMPARE(Nombre(Cargar(skin("LOGO=Dup\\logo.bmp")).m.slot(Clave_imagen::LOGO)), QStringLiteral("logo.bmp"));
        QCOMPARE(Nombre(Cargar(skin("LOGO=Dup\\Logo.bmp")).m.slot(Clave_imagen::LOGO)), QStringLiteral("Logo.bmp"));
        // Neither spelled so: the first name in order that matches.
        const Carga c = Cargar(skin("LOGO=dup\\LOGO.BMP"));
        QCOMPARE(c.m.slot(Clave_imagen::LOGO), dir.filePath("Dup/Logo.bmp"));
        // The width confirms that the picture came from the file the slot names: Logo.bmp is 30
        // wide and logo.bmp 31.
        QCOMPARE(c.m.imagen(Clave_imagen::LOGO).width(), 30);
        // A skin path without a folder part resolves image names from the root.
        QCOMPARE(Resolver_ruta(QString(), QStringLiteral("tmp")), QStringLiteral("/tmp"));
    }

    // The bitmap exists at the full path given, and still it does not load. An image value is
    // looked up under the skin's folder, even when it begins with a slash.
    void valor_absoluto_no_carga()
    {
        const Carga c = Cargar(skin("LOGO=" + dir.filePath("good.bmp").toUtf8()));
        QVERIFY(c.m.slot(Clave_imagen::LOGO).isEmpty());
        QVERIFY(!c.o.activa(Opcion::opc_start));
    }

    // A failed entry empties the slot and disables the option but leaves the picture an earlier
    // entry loaded. An empty slot therefore does not mean a null picture, and code that draws has
    // to go by the slot or the option.
    void fallo_posterior_conserva_la_imagen()
    {
        const Carga c = Cargar(skin("LOGO=good.bmp\r\nLOGO=missing.bmp"));
        QVERIFY(c.m.slot(Clave_imagen::LOGO).isEmpty());
        QVERIFY(!c.o.activa(Opcion::opc_start));
        // 21 x 18 is the size of good.bmp, loaded by the first of the two entries.
        QCOMPARE(c.m.imagen(Clave_imagen::LOGO).size(), QSize(21, 18));
        QCOMPARE(c.d.imagenes.size(), 1);
        QCOMPARE(c.d.imagenes[0].clave, QStringLiteral("LOGO"));
    }

    // An empty file is a valid skin: it opens, sin_skin is false and the defaults apply. This
    // differs from a file that cannot be opened, where sin_skin stays true and the taskbar slot is
    // empty too.
    void fichero_vacio()
    {
        const Carga c = Cargar(skin(""));
        QVERIFY(c.abierto);
        QVERIFY(!c.m.sin_skin);
        // The loop starts at 1 because the slot at index 0 is not empty: it is the taskbar's,
        // which gets a marker text in place of a file name.
        for (int i = 1; i < NUM_CLAVES_IMAGEN; ++i)
            QVERIFY(c.m.ranuras[i].isEmpty());
        QCOMPARE(c.m.slot(Clave_imagen::TASKBAR), QLatin1String(MARCA_NOVALIDO));
        QCOMPARE(c.m.imagen(Clave_imagen::TASKBAR).pixel(120, 13), qRgb(255, 255, 255));
        // The title and the clock need no image to be enabled, unlike the options that wait for a
        // bitmap such as LOGO or HOME.
        QVERIFY(c.o.activa(Opcion::opc_titulo) && c.o.activa(Opcion::opc_reloj));
        QVERIFY(c.o.activa(Opcion::opc_relojpequeno) && !c.o.activa(Opcion::opc_mostrarhora));
    }

    // Paths that must be refused before any entry is read. /dev/zero opens and gives bytes without
    // end, so a reader that reads up to the end of the file would hang or use up the memory.
    void no_se_abre_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::newRow("no existe") << dir.filePath("missing.skin");
        QTest::newRow("carpeta") << dir.path();
        QTest::newRow("espacios") << "   ";
        QTest::newRow("vacia") << "";
        QTest::newRow("dispositivo sin fin") << "/dev/zero";
    }
    void no_se_abre()
    {
        QFETCH(QString, ruta);
        const Carga c = Cargar(ruta);
        QVERIFY(!c.abierto);
        QVERIFY(c.m.sin_skin);
        // The taskbar slot is checked here as well: its marker is set for a skin that opened, even
        // an empty one, but not for one that did not.
        for (const QString &s : c.m.ranuras)
            QVERIFY(s.isEmpty());
        for (int i = 0; i < NUM_ELEMENTOS; ++i)
            QVERIFY(!c.o.habilitado[i]);
        // Ticks survive; only the enabled flags changed.
        QVERIFY(c.o.marcada(Opcion::opc_start) && c.o.marcada(Opcion::opc_reloj));
    }

    // Bitmaps that must fail cleanly, one load for each: no slot, no enabled option and exactly
    // one entry in the diagnosis. None may hang the reader or make it reserve memory for a size
    // the header merely claims.
    void imagenes_rotas()
    {
        Escribir(dir.filePath("basura.bmp"), "BM this is no bitmap at all");
        Escribir(dir.filePath("cero.bmp"), "");
        QFile buena(dir.filePath("good.bmp"));
        QVERIFY(buena.open(QIODevice::ReadOnly));
        // 40 bytes hold the 14-byte file header and 26 bytes of the 40-byte information header, so
        // the cut falls inside the header and no pixel is left.
        Escribir(dir.filePath("cortada.bmp"), buena.read(40));
        // A header that declares a 60000 x 60000 picture.
        QByteArray enorme = buena.read(0);
        // The read of 40 bytes moved the position. Without going back, readAll would begin in the
        // middle of the header, and the offsets patched below would hit the wrong bytes.
        buena.seek(0);
        enorme = buena.readAll();
        qint32 lado = 60000;
        // A BMP keeps its width at offset 18 and its height at offset 22, as little-endian 32-bit
        // numbers. The memcpy writes them in the machine's own order, so the test assumes a
        // little-endian machine.
        memcpy(enorme.data() + 18, &lado, 4);
        memcpy(enorme.data() + 22, &lado, 4);
        Escribir(dir.filePath("enorme.bmp"), enorme);
        // A folder can carry a bitmap's name too. It exists, so a check for existence alone would
        // let it through to the decoder.
        QDir().mkpath(dir.filePath("carpeta.bmp"));
        // A named pipe would block a read for ever.
        QVERIFY(mkfifo(QFile::encodeName(dir.filePath("tubo.bmp")).constData(), 0600) == 0);
        for (const char *n : {"basura.bmp", "cero.bmp", "cortada.bmp", "enorme.bmp", "carpeta.bmp", "tubo.bmp"}) {
            const Carga c = Cargar(skin(QByteArray("HOME=") + n));
            QVERIFY2(c.m.slot(Clave_imagen::HOME).isEmpty(), n);
            QVERIFY(!c.o.activa(Opcion::opc_home));
            QCOMPARE(c.d.imagenes.size(), 1);
        }
    }

    void diagnostico()
    {
        const Carga c =
            Cargar(skin("# fine\r\nSHADOWS=YES\r\nno equals\r\nTASKBAR = x.bmp\r\nMENU=missing.bmp\r\nBGMODE=SOLID"));
        QCOMPARE(c.d.lineas.size(), 3);
        QCOMPARE(c.d.lineas[0].numero, 2);
        QCOMPARE(c.d.lineas[1].numero, 3);
        QCOMPARE(c.d.lineas[2].numero, 4);
        QCOMPARE(c.d.lineas[0].texto(), QStringLiteral("SHADOWS=YES"));
        QCOMPARE(c.d.lineas[1].motivo_texto(), QStringLiteral("no \"=\""));
        QCOMPARE(c.d.lineas[2].motivo_texto(), QStringLiteral("key with spaces"));
        QCOMPARE(c.d.imagenes.size(), 1);
        QCOMPARE(c.d.imagenes[0].clave, QStringLiteral("MENU"));
        QCOMPARE(c.d.imagenes[0].motivo, QStringLiteral("file not found"));
    }

    void lectura_que_falla()
    {
        // A bitmap whose read fails (a sysfs attribute that answers EIO) is
        // reported with the system's reason, not decoded as a short file.
        QString falla;
        QDirIterator it("/sys/devices", {"autosuspend_delay_ms"}, QDir::Files, QDirIterator::Subdirectories);
        // Stops at the first attribute that fails in the wanted way. Which devices have one
        // depends on the machine, hence the skip further down.
        while (falla.isEmpty() && it.hasNext()) {
            const QString f = it.next();
            // The open succeeds on such a file and the error appears only on reading, so a byte
            // has to be read to find out.
            const int fd = ::open(QFile::encodeName(f).constData(), O_RDONLY | O_CLOEXEC);
            char b;
            if (fd >= 0 && ::read(fd, &b, 1) < 0 && errno == EIO)
                falla = f;
            // The descriptor is closed after errno has been tested, because close may itself
            // change errno.
            if (fd >= 0)
                ::close(fd);
        }
        if (falla.isEmpty())
            QSKIP("no file here fails its read with EIO");
        // The attribute lies outside the skin's folder and a full path would not load, so it is
        // written as a climb with ../ from the temporary folder.
        const Carga c = Cargar(skin("BGMODE=SOLID\nLOGO=" + QDir(dir.path()).relativeFilePath(falla).toUtf8()));
        QCOMPARE(c.d.imagenes.size(), 1);
        QCOMPARE(c.d.imagenes[0].motivo, QStringLiteral("input/output error"));
    }

    // The expected text gives, in the order of the note below, the base name of the file each slot
    // ends with, or "-" for an empty slot. A slot without an entry borrows from its partner of the
    // same button first: with CLOSE and TAPHOLDOK given, TAPHOLDCLOSE takes c and OK takes to.
    // When just one of the four is given, it fills them all.
    void cierre_ok_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<QString>("esperado");  // CLOSE, TAPHOLDCLOSE, OK, TAPHOLDOK
        QTest::newRow("solo close") << QByteArray("CLOSE=c.bmp") << "c c c c";
        QTest::newRow("solo tapholdok") << QByteArray("TAPHOLDOK=to.bmp") << "to to to to";
        QTest::newRow("close y tapholdok") << QByteArray("CLOSE=c.bmp\nTAPHOLDOK=to.bmp") << "c c to to";
        QTest::newRow("solo tapholdclose") << QByteArray("TAPHOLDCLOSE=tc.bmp") << "tc tc tc tc";
        QTest::newRow("ok y tapholdclose") << QByteArray("OK=o.bmp\nTAPHOLDCLOSE=tc.bmp") << "tc tc o o";
        QTest::newRow("ninguna") << QByteArray("") << "- - - -";
    }
    void cierre_ok()
    {
        QFETCH(QByteArray, texto);
        QFETCH(QString, esperado);
        const Carga c = Cargar(skin(texto));
        QStringList nombres;
        // This order must match the words of the expected text, as the names are joined and
        // compared as one string.
        for (Clave_imagen k :
             {Clave_imagen::CLOSE, Clave_imagen::TAPHOLDCLOSE, Clave_imagen::OK, Clave_imagen::TAPHOLDOK}) {
            const QString s = c.m.slot(k);
            nombres << (s.isEmpty() ? QStringLiteral("-") : QFileInfo(s).baseName());
            if (!s.isEmpty())  // each picture holds the file its slot names
                QCOMPARE(c.m.imagen(k).width(), QImage(s).width());
        }
        QCOMPARE(nombres.join(QLatin1Char(' ')), esperado);
        const QImage &invisible = c.m.pic_close_invisible_n;
        // The first word stands for CLOSE. Without a close picture the invisible one must be null;
        // with one, it has the same size and its top right pixel is black.
        if (esperado.startsWith(QLatin1Char('-'))) {
            QVERIFY(invisible.isNull());
        } else {
            QCOMPARE(invisible.size(), c.m.imagen(Clave_imagen::CLOSE).size());
            QCOMPARE(invisible.pixel(invisible.width() - 1, 0), qRgb(0, 0, 0));
        }
    }

    // DISCONNECTED alone also fills CONNECTED and keeps the connection option enabled and ticked.
    // The volume, with no entry at all, ends up neither enabled nor ticked.
    void conexion_y_volumen()
    {
        const Carga c = Cargar(skin("DISCONNECTED=o.bmp"));
        QCOMPARE(Nombre(c.m.slot(Clave_imagen::CONNECTED)), QStringLiteral("o.bmp"));
        QVERIFY(c.o.activa(Opcion::opc_conexion) && c.o.marcada(Opcion::opc_conexion));
        QVERIFY(!c.o.activa(Opcion::opc_volumen) && !c.o.marcada(Opcion::opc_volumen));
        QCOMPARE(c.m.estado_cerrar, 0);
    }

    // The colour runs over columns 0 to 95 and stays at the right-hand colour from 96 on. From 0
    // to 255 the step is 255 / 95, about 2.68, with fractions cut off: column 47 gives 126.2 and
    // so 126. Column 95 comes out as 254, and 96 is the first column with the full 255.
    void degradado_data()
    {
        QTest::addColumn<QString>("izquierdo");
        QTest::addColumn<QString>("derecho");
        QTest::addColumn<QList<int>>("columnas");
        QTest::addColumn<QList<int>>("rojos");
        QTest::newRow("negro a blanco") << "000000"
                                        << "FFFFFF" << QList<int>{0, 1, 47, 94, 95, 96, 239}
                                        << QList<int>{0, 2, 126, 252, 254, 255, 255};
        QTest::newRow("blanco a negro") << "FFFFFF"
                                        << "000000" << QList<int>{0, 1, 47, 94, 95} << QList<int>{255, 252, 128, 2, 0};
        // Taking 95 steps of 3 / 95 from 3 should end at zero, but rounding can leave it slightly
        // below. The red has to come out as 0 there and not wrap round to a high value.
        QTest::newRow("por debajo de cero") << "030000"
                                            << "000000" << QList<int>{0, 95, 96} << QList<int>{3, 0, 0};
        QTest::newRow("iguales") << "336699"
                                 << "336699" << QList<int>{0, 50, 95, 200} << QList<int>{0x33, 0x33, 0x33, 0x33};
    }
    void degradado()
    {
        QFETCH(QString, izquierdo);
        QFETCH(QString, derecho);
        QFETCH(QList<int>, columnas);
        QFETCH(QList<int>, rojos);
        // The mode is written in lower case on purpose: its value is matched without regard to
        // case.
        const Carga c =
            Cargar(skin("BGMODE=gradient\nLEFTGRAD=" + izquierdo.toLatin1() + "\nRIGHTGRAD=" + derecho.toLatin1()));
        QCOMPARE(c.m.slot(Clave_imagen::TASKBAR), QLatin1String(MARCA_DEGRADADO));
        const QImage &tira = c.m.imagen(Clave_imagen::TASKBAR);
        QCOMPARE(tira.size(), QSize(240, 26));
        for (int i = 0; i < columnas.size(); ++i) {
            QCOMPARE(qRed(tira.pixel(columnas[i], 0)), rojos[i]);
            // The gradient runs across only, so the last of the 26 rows must equal the first.
            QCOMPARE(tira.pixel(columnas[i], 25), tira.pixel(columnas[i], 0));
        }
    }

    // The background mode decides what becomes of TASKBAR. Solid gives black unless SOLIDCOLOR is
    // set, and file takes the bitmap. Without a mode the bitmap is ignored and the taskbar is
    // white under the marker for an invalid one.
    void modos_de_fondo()
    {
        QCOMPARE(Cargar(skin("BGMODE=Solid")).m.imagen(Clave_imagen::TASKBAR).pixel(5, 5), qRgb(0, 0, 0));
        QCOMPARE(Cargar(skin("BGMODE=SOLID\nSOLIDCOLOR=FF8000")).m.imagen(Clave_imagen::TASKBAR).pixel(5, 5),
                 qRgb(255, 128, 0));
        const Carga sin_modo = Cargar(skin("TASKBAR=good.bmp"));
        QCOMPARE(sin_modo.m.slot(Clave_imagen::TASKBAR), QLatin1String(MARCA_NOVALIDO));
        QCOMPARE(sin_modo.m.imagen(Clave_imagen::TASKBAR).pixel(5, 5), qRgb(255, 255, 255));
        const Carga fichero = Cargar(skin("BGMODE=file\nTASKBAR=good.bmp"));
        QCOMPARE(Nombre(fichero.m.slot(Clave_imagen::TASKBAR)), QStringLiteral("good.bmp"));
        QCOMPARE(fichero.m.imagen(Clave_imagen::TASKBAR).size(), QSize(21, 18));
        // The file mode without a TASKBAR entry leaves the slot empty. It does not fall back to
        // the marker that a skin without a mode gets.
        QVERIFY(Cargar(skin("BGMODE=FILE")).m.slot(Clave_imagen::TASKBAR).isEmpty());
    }

    // The expected values show the digits placed after a leading F0: "ABC" gives F0ABC and six
    // digits fill the whole number. Zero, one, three, four or six digits are accepted; the other
    // counts listed give plain 0.
    void colores_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<uint>("valor");
        QTest::newRow("blanco") << "FFFFFF" << 0xF0FFFFFFu;
        QTest::newRow("naranja minusculas") << "ff8000" << 0xF0FF8000u;
        // Blanks of any of these kinds may stand around and between the pairs: space, tab and line
        // feed are all skipped.
        QTest::newRow("por pares") << " FF 80\t00\n" << 0xF0FF8000u;
        // The # stops the reading before any digit, so just the F0 prefix is left. That is not 0:
        // its blue component is 240, as the check of the components shows.
        QTest::newRow("almohadilla") << "#FF8000" << 0xF0u;
        QTest::newRow("un digito") << "A" << 0xF0Au;
        // Reading stops at the x, and the three digits before it still count.
        QTest::newRow("tres") << "ABCx" << 0xF0ABCu;
        QTest::newRow("cuatro") << "ABCD" << 0xF0ABCDu;
        QTest::newRow("dos: fuera del formato") << "AB" << 0u;
        QTest::newRow("cinco") << "ABCDE" << 0u;
        QTest::newRow("siete") << "ABCDEF1" << 0u;
        QTest::newRow("muchos") << "ABCDEF123456789" << 0u;
    }
    void colores()
    {
        QFETCH(QString, texto);
        QFETCH(uint, valor);
        QCOMPARE(static_cast<uint>(Leer_color(texto)), valor);
    }

    // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. The top byte is left out,
    // whatever it holds: 0x0F123456 gives 0x12, 0x34 and 0x56.
    void componentes_data()
    {
        QTest::addColumn<uint>("valor");
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::newRow("cero") << 0u << 0 << 0 << 0;
        QTest::newRow("blanco") << 0xF0FFFFFFu << 255 << 255 << 255;
        QTest::newRow("F0") << 0xF0u << 0 << 0 << 240;
        QTest::newRow("naranja") << 0xF0FF8000u << 255 << 128 << 0;
        QTest::newRow("bits 24..27") << 0x0F123456u << 0x12 << 0x34 << 0x56;
        QTest::newRow("todo unos") << 0xFFFFFFFFu << 255 << 255 << 255;
    }
    void componentes()
    {
        QFETCH(uint, valor);
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        const auto v = static_cast<Color_skin>(valor);
        QCOMPARE(int(Componente_rojo(v)), r);
        QCOMPARE(int(Componente_verde(v)), g);
        QCOMPARE(int(Componente_azul(v)), b);
    }

    // A font is name, size, colour, bold, italic and shadow, split at commas. Missing parts fall
    // back to size 0, the colour of an empty text and no flags, and parts after the sixth are
    // ignored.
    void fuentes_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("tamano");
        QTest::addColumn<uint>("color");
        QTest::addColumn<QString>("banderas");  // bold, italic, shadow
        QTest::newRow("completa") << "Tahoma,9,FFFFFF,T,F,T"
                                  << "Tahoma" << 9 << 0xF0FFFFFFu << "101";
        QTest::newRow("nombre y tamano") << "Tahoma,9"
                                         << "Tahoma" << 9 << 0xF0u << "000";
        // The flags take T or t but do not skip blanks: " T" is not set while the two that follow
        // are, which gives 011. The size and the colour do accept a leading space, as the next row
        // shows.
        QTest::newRow("bandera con espacio") << "Tahoma,9,FFFFFF, T,t,t"
                                             << "Tahoma" << 9 << 0xF0FFFFFFu << "011";
        QTest::newRow("partes con espacio") << "Arial, 9, FFFFFF"
                                            << "Arial" << 9 << 0xF0FFFFFFu << "000";
        // Halves are rounded to the even neighbour: 8.5 becomes 8 here, and 9.5 becomes 10 in the
        // next row.
        QTest::newRow("medio par") << "A,8.5"
                                   << "A" << 8 << 0xF0u << "000";
        QTest::newRow("medio impar") << "A,9.5"
                                     << "A" << 10 << 0xF0u << "000";
        QTest::newRow("sin numero") << "A,x"
                                    << "A" << 0 << 0xF0u << "000";
        // A size too large is held at 32767, the top of a signed 16-bit number, instead of
        // wrapping round.
        QTest::newRow("fuera de rango") << "A,99999999"
                                        << "A" << 32767 << 0xF0u << "000";
        QTest::newRow("sobran partes") << "A,1,2,T,T,T,T"
                                       << "A" << 1 << 0xF02u << "111";
        QTest::newRow("vacia") << ""
                               << "" << 0 << 0xF0u << "000";
    }
    void fuentes()
    {
        QFETCH(QString, texto);
        QFETCH(QString, nombre);
        QFETCH(int, tamano);
        QFETCH(uint, color);
        QFETCH(QString, banderas);
        const Fuente_skin f = Leer_fuente(texto);
        QCOMPARE(f.nombre, nombre);
        QCOMPARE(int(f.tamano), tamano);
        QCOMPARE(static_cast<uint>(f.color), color);
        // A bool is written as 1 or 0, so the three flags read as a text such as 101 and one
        // comparison covers them all.
        QCOMPARE(QString("%1%2%3").arg(f.negrita).arg(f.cursiva).arg(f.sombra), banderas);
    }

    // With custom colours the bitmap brings its own tables in its last two columns, battery in the
    // last and memory in the one before. Both are read upwards from the bottom row, which holds
    // index 0. The columns are then cut off, and marker pixels in what remains are replaced with
    // colours from the tables.
    void bateria_con_colores_propios()
    {
        QImage b = Bmp(20, 16, QColor(10, 10, 10));
        // The picture is 16 high, so index 0 lies in row 15 and index 10 in row 5. The index is
        // also written into the red or blue of the colour, so a table read from the wrong row
        // shows up.
        for (int i = 0; i <= 10; ++i) {
            b.setPixel(19, 15 - i, qRgb(i, 100, 0));
            b.setPixel(18, 15 - i, qRgb(0, 100, i));
        }
        b.setPixel(0, 0, qRgb(255, 247, 255));  // -> colores_bateria[0]
        b.setPixel(1, 0, qRgb(255, 255, 241));  // -> colores_memoria[2]
        b.setPixel(2, 0, qRgb(255, 240, 255));  // -> colores_bateria[1]
        b.save(dir.filePath("bat.bmp"), "BMP");
        const Carga c = Cargar(skin("BATTERY/MEMORY=bat.bmp\nCUSTOMBATTERYCOLOR=yes"));
        for (int i = 0; i <= 10; ++i) {
            QCOMPARE(c.m.colores_bateria[i], Color_de_qrgb(qRgb(i, 100, 0)));
            QCOMPARE(c.m.colores_memoria[i], Color_de_qrgb(qRgb(0, 100, i)));
        }
        const QImage &r = c.m.imagen(Clave_imagen::BATTERY_MEMORY);
        // 20 columns less the two that held the tables.
        QCOMPARE(r.size(), QSize(18, 16));
        QCOMPARE(r.pixel(0, 0), qRgb(0, 100, 0));
        QCOMPARE(r.pixel(1, 0), qRgb(0, 100, 2));
        QCOMPARE(r.pixel(2, 0), qRgb(1, 100, 0));
        // A pixel that matches no marker keeps its colour.
        QCOMPARE(r.pixel(5, 5), qRgb(10, 10, 10));
    }

    // Without the custom setting the markers take the reset colours, and the picture keeps its
    // full width because it carries no tables.
    void bateria_con_colores_de_fabrica()
    {
        QImage b = Bmp(8, 8, QColor(10, 10, 10));
        b.setPixel(0, 0, qRgb(255, 249, 255));
        b.setPixel(1, 0, qRgb(255, 244, 255));
        b.setPixel(2, 0, qRgb(255, 255, 240));
        // A replacement that equals another marker is not replaced again.
        b.setPixel(3, 0, qRgb(255, 250, 255));
        b.save(dir.filePath("bat2.bmp"), "BMP");
        const Carga c = Cargar(skin("BATTERY/MEMORY=bat2.bmp"));
        const QImage &r = c.m.imagen(Clave_imagen::BATTERY_MEMORY);
        QCOMPARE(r.size(), QSize(8, 8));
        QCOMPARE(r.pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(r.pixel(1, 0), qRgb(0, 255, 0));
        QCOMPARE(r.pixel(2, 0), qRgb(255, 255, 0));
        QCOMPARE(r.pixel(3, 0), qRgb(255, 250, 255));
    }

    // Bitmaps too small for the two table columns or the eleven rows. The remaining width must
    // stop at 0: a picture 1 wide gives 0, not -1, and one 3 wide gives 1.
    void bateria_diminuta()
    {
        for (QSize s : {QSize(1, 1), QSize(2, 5), QSize(3, 10), QSize(1, 30)}) {
            Crear_bmp(dir.filePath("tiny.bmp"), s.width(), s.height(), QColor(1, 2, 3));
            const Carga c = Cargar(skin("BATTERY/MEMORY=tiny.bmp\nCUSTOMBATTERYCOLOR=YES"));
            QCOMPARE(c.m.imagen(Clave_imagen::BATTERY_MEMORY).width(), std::max(0, s.width() - 2));
            // Rows that exist were read; the rest keep the reset colours.
            QCOMPARE(c.m.colores_bateria[0], Color_de_qrgb(qRgb(1, 2, 3)));
            // Index 10 needs an eleventh row from the bottom. The 1 x 30 picture has it; the other
            // three are shorter and must not be read outside their rows.
            if (s.height() < 11)
                QCOMPARE(c.m.colores_bateria[10], Color_plataforma(0x00FF00));
        }
    }

    // The custom setting does nothing without a battery bitmap to read from: both tables keep
    // their reset colours.
    void sin_bateria_no_toca_las_tablas()
    {
        const Carga c = Cargar(skin("CUSTOMBATTERYCOLOR=YES"));
        QCOMPARE(c.m.colores_bateria[0], Color_plataforma(0x0000FF));
        QCOMPARE(c.m.colores_memoria[3], Color_plataforma(0x00FFFF));
    }

    void clave_en_mayusculas_como_un_todo()
    {
        // A dotless i upper-cases to I, so the key matches once upper-cased.
        const Carga c = Cargar(skin(QString::fromUtf8("t\u0131tlefont=Tahoma,9").toUtf8()));
        QCOMPARE(c.m.fuente_titulo.nombre, QStringLiteral("Tahoma"));
        // The tab before the equals sign stays in the key, just as a space does, so this is
        // another key and no font is set.
        QVERIFY(Cargar(skin("TITLEFONT\t=Tahoma,9")).m.fuente_titulo.nombre.isEmpty());
    }

    // The theme's path is the skin's folder plus the value with its backslashes turned round. It
    // is not looked up on disk: the folder there is called sub and x.tsk does not exist, yet the
    // capital S is kept.
    void todaytheme_guarda_la_ruta()
    {
        const Carga c = Cargar(skin("TODAYTHEME=Sub\\x.tsk\nTITLEFONT=Tahoma,9"));
        QCOMPARE(c.m.texto(Clave_texto::TODAYTHEME), dir.path() + QStringLiteral("/Sub/x.tsk"));
        // A text key that is not a path keeps its value as written, even when the reader also
        // parses it, as it does with this font.
        QCOMPARE(c.m.texto(Clave_texto::TITLEFONT), QStringLiteral("Tahoma,9"));
    }

    // Each repetition adds three characters, so the chains are about 6,000, 60,000 and 300,000
    // long. Even the shortest exceeds the 4096 bytes Linux allows in a path. The growing lengths
    // would bring out work or memory that rises faster than the text.
    void cadena_de_puntos_data()
    {
        QTest::addColumn<int>("repeticiones");
        QTest::newRow("2 000") << 2000;
        QTest::newRow("20 000") << 20000;
        QTest::newRow("100 000") << 100000;
    }
    void cadena_de_puntos()
    {
        // LOGO=..\..\ ... \good.bmp: a path far past what the system opens.
        QFETCH(int, repeticiones);
        QByteArray valor;
        for (int i = 0; i < repeticiones; ++i)
            valor += "..\\";
        valor += "Good.BMP";
        // Counts the folders listed during the resolving, so the check can limit the work done and
        // not just look at the result.
        Origen_de_ficheros origen;
        const QString r = Resolver_ruta(dir.path(), QString::fromLatin1(valor), &origen);
        QVERIFY(!QFileInfo::exists(r));
        // Only names are matched in listings: the skin's folder at most, as
        // the chain outgrows what the system opens before it reaches the name.
        QVERIFY2(origen.Carpetas_listadas() <= 2, qPrintable(QString::number(origen.Carpetas_listadas())));
        // A short climb still finds its file without regard to case.
        QVERIFY(QFileInfo(Resolver_ruta(dir.path(), QStringLiteral("sub\\..\\GOOD.bmp"))).isFile());

        // The whole load, in a child whose peak memory we can read; the
        // baseline is a child that only forks.
        const QString s = skin("LOGO=" + valor + "\r\nBGMODE=SOLID\r\n");
        long base = 0, pico = 0;
        // Measures the peak of a child that does nothing, since a forked child already shows the
        // memory of this process. The load is charged only with what it adds to that.
        QCOMPARE(En_proceso_hijo([] {}, &base), 0);
        // The child gives its answer as its exit status: 0 when the slot is empty, as it should be
        // for a path that cannot be opened. _exit ends it at once, without the exit handlers it
        // inherited from this process.
        QCOMPARE(En_proceso_hijo([&] { _exit(Cargar(s).m.slot(Clave_imagen::LOGO).isEmpty() ? 0 : 1); }, &pico), 0);
        // Both figures are in KiB, so the load may add less than 64 MiB.
        QVERIFY2(pico - base < 64 * 1024, qPrintable(QStringLiteral("%1 KiB more").arg(pico - base)));
    }

    // The letter é is the single byte E9 in Windows-1252 and the pair C3 A9 in UTF-8. The rows mix
    // both forms between the skin's text and the names on disk, and in each one the bitmap must be
    // found.
    void nombres_de_windows_data()
    {
        // A file unpacked from a Windows archive is named in Windows-1252 bytes.
        QTest::addColumn<QByteArray>("carpeta");
        QTest::addColumn<QByteArray>("linea");
        QTest::addColumn<bool>("dentro");  // the skin in the bitmap's folder, not above it
        QTest::newRow("skin en UTF-8") << QByteArray("w1") << QByteArray("LOGO=caf\xc3\xa9.bmp") << false;
        QTest::newRow("skin en 1252, mayusculas") << QByteArray("w2") << QByteArray("LOGO=CAF\xc9.BMP") << false;
        QTest::newRow("carpeta en 1252") << QByteArray("w3/ni\xf1o") << QByteArray("LOGO=ni\xc3\xb1o\\caf\xc3\xa9.bmp") << false;
        // Named by its bytes, as a command line names it: its own folder's
        // name is not UTF-8 either.
        QTest::newRow("skin en carpeta 1252") << QByteArray("w4/ni\xf1o") << QByteArray("LOGO=caf\xe9.bmp") << true;
    }
    void nombres_de_windows()
    {
        QFETCH(QByteArray, carpeta);
        QFETCH(QByteArray, linea);
        QFETCH(bool, dentro);
        // The first two characters name the outer folder: "w3/niño" gives w3 as the root and the
        // whole text as the leaf. For w1 and w2 the two are equal, so the second mkdir is skipped;
        // it would fail on a folder that already exists.
        const QByteArray raiz = QFile::encodeName(dir.path()) + '/' + carpeta.left(2);
        const QByteArray hoja = QFile::encodeName(dir.path()) + '/' + carpeta;
        // The folders and files are made with system calls because the names have to reach the
        // disk byte for byte. A name passed as a QString would be encoded again on the way.
        QVERIFY(mkdir(raiz.constData(), 0755) == 0);
        if (hoja != raiz)
            QVERIFY(mkdir(hoja.constData(), 0755) == 0);
        QImage img = Bmp(14, 9, Qt::green);
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        img.save(&b, "BMP");
        const QByteArray fichero = hoja + "/caf\xe9.bmp";
        const auto escribir = [](const QByteArray &ruta, const QByteArray &bytes) {
            const int fd = ::open(ruta.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // A success needs the whole buffer written and a clean close, as an error may only be
            // reported when the file is closed.
            return fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::close(fd) == 0;
        };
        QVERIFY(escribir(fichero, b.data()));
        const QByteArray skin = (dentro ? hoja : raiz) + "/s.skin";
        QVERIFY(escribir(skin, linea));
        // The path has to become a QString that still leads back to the same bytes, even where
        // they are not UTF-8, or the skin in the w4 folder could not be opened.
        const QString s = Ruta_de_bytes(skin);
        const Carga c = Cargar(s);
        QVERIFY2(c.d.imagenes.isEmpty(), qPrintable(c.d.imagenes.value(0).motivo));
        QCOMPARE(c.m.imagen(Clave_imagen::LOGO).size(), QSize(14, 9));
        // The slot holds readable text with a real é, although the name on disk has the lone byte
        // E9.
        QVERIFY(c.m.slot(Clave_imagen::LOGO).endsWith(QString::fromUtf8("/caf\xc3\xa9.bmp")));
        // QTemporaryDir cannot name them.
        ::unlink(fichero.constData());
        ::unlink(skin.constData());
        ::rmdir(hoja.constData());
    }

    // Ties the key tables to the document: a key added to either table makes this fail until the
    // document has it, spelled the same and between backquotes.
    void cada_clave_documentada()
    {
        // Skin authors read docs/skin-format.md: every key the reader knows is there.
        const QByteArray doc = Leer(Fuente_del_proyecto() + QStringLiteral("/docs/skin-format.md"));
        QVERIFY(!doc.isEmpty());
        // Each index is cast to its key, which relies on the keys being numbered from 0 without
        // gaps. The loop over the text keys relies on the same.
        for (int i = 0; i < NUM_CLAVES_IMAGEN; ++i) {
            const QByteArray clave = Nombre_clave_imagen(static_cast<Clave_imagen>(i));
            QVERIFY2(doc.contains("`" + clave + "`"), clave.constData());
        }
        for (int i = 0; i < NUM_CLAVES_TEXTO; ++i) {
            const QByteArray clave = Nombre_clave_texto(static_cast<Clave_texto>(i));
            QVERIFY2(doc.contains("`" + clave + "`"), clave.constData());
        }
    }

    void un_bitmap_muchas_veces_se_decodifica_una()
    {
        // 4 000 entries naming one 1000 x 1000 bitmap (and the skin itself as
        // a bitmap, which fails): each file is opened and decoded once a load,
        // as a trace of a check's opens shows.
        if (QProcess::execute("strace", {"-V"}) != 0)
            QSKIP("strace is not installed");
        QTemporaryDir d;
        QImage grande(1000, 1000, QImage::Format_RGB32);
        for (int y = 0; y < grande.height(); ++y)
            for (int x = 0; x < grande.width(); ++x)
                grande.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
        QVERIFY(grande.save(d.filePath("big.bmp"), "BMP"));
        QByteArray texto;
        // Even entries name the skin file itself as a bitmap and odd ones the big picture, 2,000
        // of each. This checks that failures are remembered as well as successes.
        for (int i = 0; i < 4000; ++i)
            texto += i % 2 ? "CUSTOM1=big.bmp\r\n" : "MENU=s.skin\r\n";
        // The file must be called s.skin, because the MENU entries name it.
        const QString skin = d.filePath("s.skin");
        Escribir(skin, texto);
        // The check runs in the real program under strace, counting its open and openat calls, so
        // a file opened twice is seen however the loading is arranged inside.
        const Trazado t = Trazar("open,openat", {ZARVEL_RENDER, skin, "--check", "--json"});
        QVERIFY2(t.salida.contains("\"opened\":true"), t.salida.left(200).constData());
        QVERIFY(!t.salida.contains("image CUSTOM1"));  // big.bmp loaded at every entry
        QCOMPARE(t.veces(d.filePath("big.bmp")), 1);
        QCOMPARE(t.veces(skin), 2);  // read as the skin, then tried once as MENU's bitmap
    }

    // Pairs of a name and the format actually written, with extensions that are right, misleading
    // or missing.
    void formatos_de_bitmap_data()
    {
        // The content decides, whatever the name says.
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QByteArray>("formato");
        QTest::newRow("BMP llamado .bmp") << "a.bmp" << QByteArray("BMP");
        QTest::newRow("PNG llamado .bmp") << "b.bmp" << QByteArray("PNG");
        QTest::newRow("PNG llamado .BMP") << "c.BMP" << QByteArray("PNG");
        QTest::newRow("BMP llamado .png") << "d.png" << QByteArray("BMP");
        QTest::newRow("PNG sin extension") << "e" << QByteArray("PNG");
        QTest::newRow("PNG llamado .jpg") << "f.jpg" << QByteArray("PNG");
    }
    void formatos_de_bitmap()
    {
        QFETCH(QString, nombre);
        QFETCH(QByteArray, formato);
        QTemporaryDir d;
        QImage img(4, 3, QImage::Format_RGB32);
        img.fill(qRgb(10, 20, 30));
        img.setPixel(3, 2, qRgb(200, 100, 50));
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        if (!img.save(&b, formato.constData()))
            QSKIP("Qt has no writer for this format here");
        Escribir(d.filePath(nombre), b.data());
        QImage leida;
        QString motivo;
        QVERIFY2(Cargada(Cargar_bitmap(d.filePath(nombre)), leida, &motivo), qPrintable(motivo));
        // The loader returns this one format for whatever it read. Code that compares or draws
        // pictures can count on it.
        QCOMPARE(leida.format(), QImage::Format_RGB32);
        QCOMPARE(leida, img);
    }

    // Half and full transparency must both be dropped, not blended: a pixel with alpha 128 keeps
    // its colour instead of being darkened.
    void alfa_ignorada_data()
    {
        // Formats the readers give, each with a fully transparent pixel:
        // its red, green and blue show, opaque.
        QTest::addColumn<int>("formato");
        QTest::newRow("ARGB32") << int(QImage::Format_ARGB32);
        QTest::newRow("RGBA64 (PNG de 16 bits)") << int(QImage::Format_RGBA64);
        QTest::newRow("Indexed8 con paleta transparente") << int(QImage::Format_Indexed8);
    }
    void alfa_ignorada()
    {
        QFETCH(int, formato);
        QImage img(3, 2, QImage::Format_ARGB32);
        img.fill(qRgba(10, 20, 30, 255));
        img.setPixel(2, 1, qRgba(200, 100, 50, 0));
        img.setPixel(0, 0, qRgba(40, 50, 60, 128));
        // The palette is given by hand so that the transparent entry keeps its red, green and
        // blue. A palette chosen by the conversion would not be certain to hold these three exact
        // colours.
        if (formato == QImage::Format_Indexed8)
            img = img.convertToFormat(QImage::Format_Indexed8,
                                      {qRgba(10, 20, 30, 255), qRgba(200, 100, 50, 0), qRgba(40, 50, 60, 128)});
        else
            img.convertTo(QImage::Format(formato));
        QTemporaryDir d;
        QVERIFY(img.save(d.filePath("a.png"), "PNG"));
        QImage leida;
        QString motivo;
        QVERIFY2(Cargada(Cargar_bitmap(d.filePath("a.png")), leida, &motivo), qPrintable(motivo));
        QCOMPARE(leida.format(), QImage::Format_RGB32);
        QCOMPARE(leida.pixel(2, 1), qRgb(200, 100, 50));
        QCOMPARE(leida.pixel(0, 0), qRgb(40, 50, 60));
        QCOMPARE(leida.pixel(1, 1), qRgb(10, 20, 30));
    }

    // In RLE8 a pair is a count and a palette index. 00 00 ends a row, 00 01 ends the picture, 00
    // 02 jumps, and 00 with a larger count introduces that many literal indexes. The rows tell
    // data that stops short, data that leaves pixels unset and data that runs outside the picture
    // apart, by the reason given.
    void bmp_incompleto_data()
    {
        // A 4 x 2 picture, 8-bit palette: whole, or with pixels the file
        // never gives (the reader would leave them as memory happened to be).
        QTest::addColumn<QByteArray>("compresion");  // "" uncompressed, else the RLE8 stream
        QTest::addColumn<int>("cortar");  // bytes cut from the end
        QTest::addColumn<QString>("motivo");  // empty: it loads
        QTest::newRow("sin comprimir, entero") << QByteArray() << 0 << "";
        QTest::newRow("sin comprimir, falta un byte") << QByteArray() << 1 << "truncated";
        // Four pixels of index 1, then the end of the row: one complete row of the picture.
        const QByteArray fila = QByteArray::fromHex("0401") + QByteArray::fromHex("0000");
        QTest::newRow("rle entero") << fila + fila + QByteArray::fromHex("0001") << 0 << "";
        // The last row goes straight to the end of the picture without an end of row. Every pixel
        // has been given, so it loads.
        QTest::newRow("rle sin el ultimo fin de linea") << fila + QByteArray::fromHex("04010001") << 0 << "";
        QTest::newRow("rle absoluto") << QByteArray::fromHex("000401010101") + QByteArray::fromHex("0000") + fila
                + QByteArray::fromHex("0001")
                                      << 0 << "";
        // Both rows are complete, but the end of the picture is missing, and that alone makes it
        // truncated.
        QTest::newRow("rle sin fin") << fila + fila << 0 << "truncated";
        // The stream has 10 bytes and loses 3, which takes the end of the picture and half of the
        // second row's end.
        QTest::newRow("rle cortado") << fila + fila + QByteArray::fromHex("0001") << 3 << "truncated";
        QTest::newRow("rle con salto") << QByteArray::fromHex("0002010001") + fila + QByteArray::fromHex("0001") << 0
                                       << "incomplete RLE data";
        // The first row gives three pixels of its four before it ends, so one would be left
        // without a value.
        QTest::newRow("rle fila corta") << QByteArray::fromHex("03010000") + fila + QByteArray::fromHex("0001") << 0
                                        << "incomplete RLE data";
        QTest::newRow("rle acaba pronto") << fila + QByteArray::fromHex("0001") << 0 << "incomplete RLE data";
        // A run of five does not fit in a row of four. The next row of the table does the same
        // downwards, with a third row in a picture two high.
        QTest::newRow("rle fuera de la fila")
            << QByteArray::fromHex("0501") + fila + QByteArray::fromHex("0001") << 0 << "corrupt RLE data";
        QTest::newRow("rle fuera de la imagen")
            << fila + fila + fila + QByteArray::fromHex("0001") << 0 << "corrupt RLE data";
    }
    void bmp_incompleto()
    {
        QFETCH(QByteArray, compresion);
        QFETCH(int, cortar);
        QFETCH(QString, motivo);
        const int ancho = 4, alto = 2;
        QByteArray paleta;
        // Palette entries are stored as blue, green, red and an unused byte, so 30 20 10 00 is red
        // 0x10, green 0x20, blue 0x30. The other entries are black, which makes a pixel with a
        // wrong index visible.
        for (int i = 0; i < 256; ++i)
            paleta += QByteArray::fromHex(i == 1 ? "30201000" : "00000000");
        const QByteArray pixeles = compresion.isEmpty() ? QByteArray(ancho * alto, '\x01') : compresion;
        auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
        auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char *>(&v), 2); };
        // The pixels begin after the 14-byte file header, the 40-byte information header and 256
        // palette entries of 4 bytes: offset 1078.
        const quint32 inicio = 14 + 40 + 1024;
        QByteArray bmp = "BM" + le32(inicio + quint32(pixeles.size())) + le32(0) + le32(inicio);
        // The compression field is 1 for RLE8 and 0 for plain rows. A plain row is 4 bytes wide,
        // already a multiple of four, so it needs no padding.
        bmp += le32(40) + le32(ancho) + le32(alto) + le16(1) + le16(8) + le32(compresion.isEmpty() ? 0 : 1)
            + le32(quint32(pixeles.size())) + le32(2835) + le32(2835) + le32(256) + le32(0);
        bmp += paleta + pixeles;
        // The cut comes after the header is complete, so the sizes in the header still promise the
        // bytes that are gone.
        bmp.chop(cortar);
        QTemporaryDir d;
        Escribir(d.filePath("p.bmp"), bmp);
        QImage img;
        QString dicho;
        const bool cargado = Cargada(Cargar_bitmap(d.filePath("p.bmp")), img, &dicho);
        // The reason is compared before the result, so a failure shows its words in the log. For a
        // picture that loads, both texts are empty.
        QCOMPARE(dicho, motivo);
        QCOMPARE(cargado, motivo.isEmpty());
        if (cargado) {
            QCOMPARE(img.size(), QSize(ancho, alto));
            for (int y = 0; y < alto; ++y)
                for (int x = 0; x < ancho; ++x)
                    QCOMPARE(img.pixel(x, y), qRgb(0x10, 0x20, 0x30));
        }
    }

    // What counts is whether the end of the picture is present: bytes after it are accepted, while
    // losing just the two bytes of the final marker is enough to refuse the file.
    void jpeg_incompleto_data()
    {
        // Qt's reader draws a JPEG cut short with grey where the data ends,
        // and calls it loaded: the window could never equal the command.
        QTest::addColumn<int>("cortar");  // bytes cut from the end; -1: junk after the end instead
        QTest::addColumn<bool>("carga");
        QTest::newRow("entero") << 0 << true;
        QTest::newRow("con bytes tras el final") << -1 << true;
        QTest::newRow("sin el marcador final") << 2 << false;
        QTest::newRow("cortado a la mitad") << 1000 << false;
    }
    void jpeg_incompleto()
    {
        QFETCH(int, cortar);
        QFETCH(bool, carga);
        QImage img(64, 48, QImage::Format_RGB32);
        // A pattern without flat areas, saved at quality 95, keeps the file above the 2000 bytes
        // required below, so the cut of 1000 leaves headers and some of the picture.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) & 255));
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        if (!img.save(&b, "JPG", 95))
            QSKIP("Qt has no JPEG writer here");
        QByteArray bytes = b.data();
        QVERIFY(bytes.size() > 2000);
        if (cortar < 0)
            bytes += QByteArray(100, '\0');
        else
            bytes.chop(cortar);
        QTemporaryDir d;
        Escribir(d.filePath("a.jpg"), bytes);
        QImage leida;
        QString motivo;
        QCOMPARE(Cargada(Cargar_bitmap(d.filePath("a.jpg")), leida, &motivo), carga);
        if (!carga)
            QCOMPARE(motivo, QStringLiteral("truncated"));
    }

    void bmp_de_medidas_imposibles()
    {
        // A header that claims 2^31 - 1 by 2^31 - 1 pixels of 32 bits: its
        // size holds in no integer, and the file is a few bytes long.
        auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
        auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char *>(&v), 2); };
        // The sizes of the file are truthful: 54 bytes of headers and 16 of pixels make 70. Just
        // the width and the height are impossible.
        QByteArray bmp = "BM" + le32(70) + le32(0) + le32(54);
        bmp += le32(40) + le32(0x7FFFFFFF) + le32(0x7FFFFFFF) + le16(1) + le16(32) + le32(0) + le32(0) + le32(0)
            + le32(0) + le32(0) + le32(0) + QByteArray(16, '\x7F');
        QTemporaryDir d;
        Escribir(d.filePath("enorme.bmp"), bmp);
        QImage img;
        QString motivo;
        QVERIFY(!Cargada(Cargar_bitmap(d.filePath("enorme.bmp")), img, &motivo));
        // The size is told first: it is what the header claims.
        QCOMPARE(motivo, QStringLiteral("2147483647 \u00d7 2147483647 is larger than the 16777216 pixels a bitmap may "
                                        "have"));
    }

    // The second row makes the file 65 MiB long, to take the path for huge files. The picture is
    // the same, so any difference comes from the way of reading.
    void bitmap_pequeno_o_enorme_data()
    {
        QTest::addColumn<qint64>("tamano");  // the file's size, the picture at its start
        QTest::newRow("leido entero") << qint64(0);
        QTest::newRow("leido por partes") << qint64(65 << 20);  // sparse: no disk used
    }
    void bitmap_pequeno_o_enorme()
    {
        // Ordinary bitmaps are read whole into memory, huge files as the
        // decoder asks: both give the same picture.
        QFETCH(qint64, tamano);
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("pic.bmp"));
        QImage img(3, 2, QImage::Format_RGB32);
        img.fill(qRgb(10, 20, 30));
        img.setPixel(2, 1, qRgb(200, 100, 50));
        QVERIFY(img.save(ruta, "BMP"));
        if (tamano) {
            // Growing the file adds zeros after the pixels. The loader has to accept this tail, as
            // it does the junk after a JPEG.
            QFile f(ruta);
            QVERIFY(f.resize(tamano));
        }
        QImage leida;
        QString motivo;
        QVERIFY2(Cargada(Cargar_bitmap(ruta), leida, &motivo), qPrintable(motivo));
        QCOMPARE(leida, img);
    }

    void bitmaps_de_2_bits_data()
    {
        QTest::addColumn<int>("cabecera");  // 40: Windows, 12: OS/2 1.x
        QTest::addColumn<bool>("de_arriba");  // rows top-down (a negative height)
        QTest::addColumn<int>("colores");  // the palette's entries
        QTest::newRow("Windows, bottom-up") << 40 << false << 4;
        QTest::newRow("Windows, top-down") << 40 << true << 4;
        // With three entries the palette is 4 bytes shorter and the pixels start at 66 instead of
        // 70. A reader that assumed four entries would be out of step.
        QTest::newRow("Windows, three colours") << 40 << false << 3;
        QTest::newRow("OS/2") << 12 << false << 4;
    }
    void bitmaps_de_2_bits()
    {
        // Four greys, as the handheld's four-grey screens draw them: each
        // pixel its palette's colour, in its row, the odd width padded.
        QFETCH(int, cabecera);
        QFETCH(bool, de_arriba);
        QFETCH(int, colores);
        const int w = 7, h = 3;
        const QRgb paleta[4] = {qRgb(0, 0, 0), qRgb(85, 85, 85), qRgb(170, 170, 170), qRgb(255, 255, 255)};
        // Gives the palette index of a pixel, both when the file is built and when the result is
        // checked. The remainder keeps it inside the palette when that has three entries.
        const auto valor = [&](int x, int y) { return (x + 2 * y) % colores; };
        // Rows are padded to 32 bits: 7 pixels of 2 bits take 14, and (14 + 31) / 32 * 4 gives 4
        // bytes. Palette entries have 3 bytes in the OS/2 header and 4 in the Windows one.
        const int fila = (w * 2 + 31) / 32 * 4, tam_color = cabecera == 12 ? 3 : 4;
        const int inicio = 14 + cabecera + colores * tam_color;
        QByteArray b(inicio + fila * h, '\0');
        // Writes the n low bytes of a number, lowest first, so the file is the same whatever the
        // byte order of the machine.
        const auto poner = [&](int i, quint32 v, int n) {
            for (int k = 0; k < n; ++k)
                b[i + k] = char(v >> (8 * k));
        };
        b[0] = 'B', b[1] = 'M';
        poner(2, quint32(b.size()), 4);
        poner(10, quint32(inicio), 4);
        poner(14, quint32(cabecera), 4);
        if (cabecera == 12) {
            // The OS/2 header has 16-bit width and height, which moves the planes and the bits per
            // pixel to offsets 22 and 24. The Windows header has them at 26 and 28.
            poner(18, w, 2), poner(20, h, 2), poner(22, 1, 2), poner(24, 2, 2);
        } else {
            // A negative height, stored in two's complement, says that the rows run from the top
            // down.
            poner(18, w, 4), poner(22, quint32(de_arriba ? -h : h), 4), poner(26, 1, 2), poner(28, 2, 2);
            poner(46, quint32(colores), 4);
        }
        for (int c = 0; c < colores; ++c)
            poner(14 + cabecera + c * tam_color, paleta[c] & 0xFFFFFF, 3);  // blue, green, red
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Bottom-up files store the last row first: with three rows, y = 0 starts 8 bytes
                // into the pixels. Each byte holds four pixels.
                const int en = inicio + (de_arriba ? y : h - 1 - y) * fila + x / 4;
                // The leftmost pixel takes the two highest bits: a shift of 6 for x = 0 and of 0
                // for x = 3. The bits are added with an OR, which works because the buffer began
                // as zeros.
                b[en] = char(uchar(b[en]) | valor(x, y) << (6 - 2 * (x % 4)));
            }
        QImage img;
        QString motivo;
        QVERIFY2(Cargada(Decodificar_bitmap(b), img, &motivo), qPrintable(motivo));
        QCOMPARE(img.size(), QSize(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                QCOMPARE(img.pixel(x, y), paleta[valor(x, y)] | 0xFF000000);
        // Cut short, it fails as any other bitmap does.
        QVERIFY(!Cargada(Decodificar_bitmap(b.chopped(fila + 1)), img, &motivo));
        // Five bytes were cut, a whole row of four and one byte of the row before it in the file.
        QCOMPARE(motivo, "truncated");
    }

    // Compares with the suite's own pictures and needs every pixel to match exactly, with no
    // tolerance. It is skipped where the suite is not installed.
    void bmpsuite_de_2_bits()
    {
        const QString raiz = QStringLiteral(ZARVEL_BMPSUITE_DIR);
        if (!QFileInfo::exists(raiz + "/q/pal2.bmp"))
            QSKIP(qPrintable(QStringLiteral("BMP suite not found at %1 (set ZARVEL_BMPSUITE)").arg(raiz)));
        for (const char *nombre : {"pal2", "pal2color"}) {
            QImage img;
            QString motivo;
            QVERIFY2(Cargada(Cargar_bitmap(raiz + "/q/" + nombre + ".bmp"), img, &motivo), qPrintable(nombre + (": " + motivo)));
            const QImage ref(raiz + "/reference/" + nombre + ".png");
            QCOMPARE(img.size(), ref.size());
            for (int y = 0; y < ref.height(); ++y)
                for (int x = 0; x < ref.width(); ++x)
                    QCOMPARE(img.pixel(x, y), ref.pixel(x, y) | 0xFF000000);
        }
    }

    void bitmap_demasiado_grande_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::newRow("BMP") << "BMP";
        QTest::newRow("PNG") << "PNG";
    }
    void bitmap_demasiado_grande()
    {
        // Past what a bitmap may hold: refused from its header with its size,
        // and nothing of Qt's own on stderr; two such skins are never "the same".
        QFETCH(QString, formato);
        QTemporaryDir d;
        // One picture is filled with 0 and the other with 1, so the two skins really differ.
        // Calling them equal because neither bitmap could be read would be wrong.
        for (const auto &[nombre, color] : {std::pair{"a", 0}, {"b", 1}}) {
            // One bit per pixel keeps this to about 12.5 MB in memory, although its 100,000,000
            // pixels are far above the limit.
            QImage grande(10000, 10000, QImage::Format_Mono);
            grande.fill(color);
            QVERIFY(QDir().mkpath(d.filePath(nombre)));
            // The format is given explicitly because the name ends in .bmp for the PNG row as
            // well.
            QVERIFY(grande.save(d.filePath(QStringLiteral("%1/logo.bmp").arg(nombre)), qPrintable(formato)));
            Escribir(d.filePath(QStringLiteral("%1/%1.skin").arg(nombre)), "LOGO=logo.bmp\r\n");
        }
        QImage img;
        QString motivo;
        QVERIFY(!Cargada(Cargar_bitmap(d.filePath("a/logo.bmp")), img, &motivo));
        QCOMPARE(motivo, QStringLiteral("10000 \u00d7 10000 is larger than the 16777216 pixels a bitmap may have"));
        const Ejecucion r = Ejecutar({d.filePath("a/a.skin"), "--check"});
        // An image that could not be read shows in the exit code, so a script notices it without
        // reading the output.
        QCOMPARE(r.codigo, 3);
        QVERIFY2(r.salida.contains("10000 \xc3\x97 10000 is larger than the 16777216 pixels a bitmap may have"),
                 r.salida.constData());
        // Qt's own messages about images begin with the class name, so its absence shows that the
        // size was refused before Qt got to complain.
        QVERIFY2(!r.errores.contains("QImage"), r.errores.constData());
        const Ejecucion diff = Ejecutar({"--diff", d.filePath("a/a.skin"), d.filePath("b/b.skin")});
        QCOMPARE(diff.codigo, 3);
        // The expected line uses the path in the file system's encoding, because the program's
        // output is compared as bytes. It names the second skin and the line of the entry there.
        QCOMPARE(diff.salida, QFile::encodeName(d.filePath("b/b.skin"))
                                  + ":1: change: LOGO logo.bmp: neither bitmap could be read: they could not be compared\n");
        QVERIFY2(!diff.errores.contains("QImage"), diff.errores.constData());
    }

    // The files in g must all load and look like their reference pictures. Those in q and b may
    // fail, but a load that reports success has to give a picture.
    void bmpsuite()
    {
        const QString raiz = QStringLiteral(ZARVEL_BMPSUITE_DIR);
        if (!QFileInfo(raiz + QStringLiteral("/g")).isDir())
            QSKIP(qPrintable(QStringLiteral("BMP suite not found at %1 (set ZARVEL_BMPSUITE)").arg(raiz)));
        int buenas = 0;
        for (const QFileInfo &f : QDir(raiz + QStringLiteral("/g")).entryInfoList({QStringLiteral("*.bmp")})) {
            QImage img;
            QString motivo;
            QVERIFY2(Cargada(Cargar_bitmap(f.filePath()), img, &motivo),
                     qPrintable(f.fileName() + QStringLiteral(": ") + motivo));
            QCOMPARE(img.format(), QImage::Format_RGB32);
            const QString png = raiz + QStringLiteral("/reference/") + f.completeBaseName() + QStringLiteral(".png");
            // A file without a reference picture has by now passed the load and the format check,
            // and is not counted among those compared.
            if (!QFileInfo::exists(png))
                continue;
            const QImage ref = QImage(png).convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(img.size(), ref.size());
            // Keeps the largest difference found in any channel of any pixel, so one figure per
            // file tells how far off it is.
            int peor = 0;
            for (int y = 0; y < ref.height(); ++y)
                for (int x = 0; x < ref.width(); ++x) {
                    const QRgb a = img.pixel(x, y), b = ref.pixel(x, y);
                    if (qAlpha(b) == 0)
                        continue;  // a transparent reference pixel has no colour to compare
                    peor = std::max({peor, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                     std::abs(qBlue(a) - qBlue(b))});
                }
            // A difference of up to 7 in a channel of 0 to 255 is accepted here, unlike in the
            // check of the 2-bit files.
            QVERIFY2(peor <= 7, qPrintable(f.fileName() + QStringLiteral(" differs by %1").arg(peor)));
            ++buenas;
        }
        // Without this, a suite folder with no bitmaps or no references would pass with nothing
        // compared.
        QVERIFY(buenas > 0);
        // Questionable and broken files load or fail; none may crash.
        for (const char *sub : {"/q", "/b"})
            for (const QFileInfo &f : QDir(raiz + QLatin1String(sub)).entryInfoList(QDir::Files)) {
                QImage img;
                if (Cargada(Cargar_bitmap(f.filePath()), img))
                    QVERIFY(!img.isNull());
            }
    }
};

// Supplies the main that creates the test object and runs its slots. The class is declared in a
// .cpp file, so the code moc generates for it has to be included after it.
QTEST_MAIN(Tst_skin)
#include "tst_skin.moc"
