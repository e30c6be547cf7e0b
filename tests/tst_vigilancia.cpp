// The live-reload watcher on real files, saved the ways real programs save.
#include "ayuda.h"
#include "reloj_de_prueba.h"
#include "ficheros.h"
#include "vigilancia.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QThread>
#include <QDateTime>
#include <QtTest>
#include <algorithm>
#include <sys/inotify.h>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include "carga.h"
#include <QScopeGuard>
#include <QStandardPaths>

using namespace zarvel;

namespace {
// Writes in place, through the bytes of the path: a name made on Windows
// (caf\xe9.bmp) has no UTF-8 spelling to open it by.
void Escribir_en_sitio(const QString &ruta, const QByteArray &datos)
{
    const int fd = ::open(Bytes_de_ruta(ruta).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    QVERIFY(::write(fd, datos.constData(), size_t(datos.size())) == datos.size());
    ::close(fd);
}

// Writes a new file and renames it over the old one, as most editors do.
void Renombrar_encima(const QString &ruta, const QByteArray &bytes)
{
    const QString nuevo = ruta + QStringLiteral(".nuevo~");
    Escribir_en_sitio(nuevo, bytes);
    std::rename(Bytes_de_ruta(nuevo).constData(), Bytes_de_ruta(ruta).constData());
}

// The inotify watches this process holds, as the kernel counts them.
int Vigilancias_del_sistema()
{
    int n = 0;
    for (const QString &fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::Files)) {
        char destino[64] = {};
        const QByteArray enlace = QFile::encodeName(QStringLiteral("/proc/self/fd/") + fd);
        if (::readlink(enlace.constData(), destino, sizeof destino - 1) <= 0
            || QByteArrayView(destino) != "anon_inode:inotify")
            continue;
        for (const QByteArray &l : Leer(QStringLiteral("/proc/self/fdinfo/") + fd).split('\n'))
            n += l.startsWith("inotify wd:");
    }
    return n;
}

// The system's observer, counting what the watcher asks of it: an event's
// work is that many questions and watches.
struct Observador_que_cuenta : Observador {
    Observador_inotify real;
    mutable int preguntas = 0;
    Observador_que_cuenta()
    {
        real.al_cambiar = [this](const QList<Suceso> &s) {
            if (al_cambiar)
                al_cambiar(s);
        };
    }
    bool anadir(const QString &r) override { return ++preguntas, real.anadir(r); }
    void quitar(const QString &r) override { real.quitar(r); }
    void quitar_todo() override { real.quitar_todo(); }
    bool vigila(const QString &r) const override { return ++preguntas, real.vigila(r); }
};

// A watcher the system refuses: every watch fails, as at the inotify limit.
struct Observador_sin_sitio : Observador {
    bool anadir(const QString &) override { return false; }
    void quitar(const QString &) override {}
    void quitar_todo() override {}
    bool vigila(const QString &) const override { return false; }
};
// Watches every path it is given; the test says when an event comes.
struct Observador_a_mano : Observador {
    QSet<QString> rutas;
    bool anadir(const QString &r) override { return rutas.insert(r), true; }
    void quitar(const QString &r) override { rutas.remove(r); }
    void quitar_todo() override { rutas.clear(); }
    bool vigila(const QString &r) const override { return rutas.contains(r); }
};
// A watcher on its own clock: the real inotify, or an observer the test drives.
struct Vigilante_de_prueba {
    Reloj_de_prueba *reloj = new Reloj_de_prueba;
    Observador_a_mano *a_mano;
    Vigilante v;
    QSignalSpy recargas{&v, &Vigilante::Recargar}, confirmadas{&v, &Vigilante::Confirmar_perdida};
    explicit Vigilante_de_prueba(bool inotify)
        : a_mano(inotify ? nullptr : new Observador_a_mano), v(inotify ? nullptr : std::unique_ptr<Observador>(a_mano),
                                                               nullptr, std::unique_ptr<Reloj_de_vigilancia>(reloj))
    {
    }
    // A change that does not say it is done, and leaves no file open.
    void evento(const QString &ruta) { a_mano->al_cambiar({{ruta, IN_ATTRIB, QString()}}); }
};

// A skin with one bitmap in a folder of its own, and a watcher with its
// reloads counted; the test feeds the watcher.
struct Skin_vigilada {
    QTemporaryDir d;
    const QString skin = d.filePath("s.skin"), bmp = d.filePath("logo.bmp");
    Vigilante v;
    QSignalSpy recargas{&v, &Vigilante::Recargar};
    Skin_vigilada()
    {
        Escribir(skin, "LOGO=logo.bmp\r\n");
        Crear_bmp(bmp, 8, 8, Qt::red);
    }
};
}  // namespace

class Tst_vigilancia : public QObject {
    Q_OBJECT
    // Longer than a burst's settling time, to see that nothing more follows.
    static constexpr int CALMA_MS = 2 * Vigilante::ESPERA_MS + 100;

private slots:
    void initTestCase() { Preparar_entorno(); }

    void reglas_de_espera()
    {
        // Settled 20 ms after the last event; a stream that never pauses at
        // the latest 1 s after its first.
        QTemporaryDir d;
        const QString skin = d.filePath("s.skin");
        Escribir(skin, "LOGO=a.bmp\r\n");
        Vigilante_de_prueba p(false);
        QList<qint64> cuando;
        QObject::connect(&p.v, &Vigilante::Recargar, [&] { cuando << p.reloj->t; });
        p.v.Vigilar(skin, {});
        Escribir(skin, "LOGO=b.bmp\r\n");
        p.evento(skin);
        p.reloj->avanzar(Vigilante::ESPERA_MS - 1);
        QCOMPARE(cuando.size(), 0);
        p.reloj->avanzar(1);
        QCOMPARE(cuando, QList<qint64>{Vigilante::ESPERA_MS});
        // A save every 10 ms for 1.5 s, from t = 20: one reload 1 s after the
        // stream's first event, one when it has settled.
        for (int i = 0; i < 150; ++i) {
            Escribir(skin, "LOGO=c.bmp\r\n" + QByteArray(i + 1, '#'));
            p.evento(skin);
            p.reloj->avanzar(10);
        }
        p.reloj->avanzar(100);
        QCOMPARE(cuando, (QList<qint64>{20, 20 + Vigilante::ESPERA_MAXIMA_MS, 1510 + Vigilante::ESPERA_MS}));
        // A write that changed nothing the look sees is no change.
        p.a_mano->al_cambiar({{skin, IN_CLOSE_NOWRITE, QString()}});
        p.reloj->avanzar(100);
        QCOMPARE(cuando.size(), 3);
    }

    void confirmar_una_perdida()
    {
        // A loss is read again 250 ms later; a change before then is read
        // anyway and cancels it.
        QTemporaryDir d;
        const QString skin = d.filePath("s.skin");
        Escribir(skin, "LOGO=a.bmp\r\n");
        Vigilante_de_prueba p(false);
        p.v.Vigilar(skin, {});
        p.v.Confirmar();
        p.reloj->avanzar(Vigilante::CONFIRMACION_MS - 1);
        QCOMPARE(p.confirmadas.size(), 0);
        p.reloj->avanzar(1);
        QCOMPARE(p.confirmadas.size(), 1);
        QCOMPARE(p.recargas.size(), 0);

        p.v.Confirmar();
        p.reloj->avanzar(100);
        Escribir(skin, "LOGO=a.bmp\r\nHOME=b.bmp\r\n");  // the rest of the save
        p.evento(skin);
        p.reloj->avanzar(Vigilante::ESPERA_MS);
        QCOMPARE(p.recargas.size(), 1);
        p.reloj->avanzar(1000);
        QCOMPARE(p.confirmadas.size(), 1);
    }

    void carpeta_devuelta_tras_el_sondeo()
    {
        // The skin's folder goes, the poll for it gives up; put back later,
        // it still reloads: the deepest folder left is watched.
        QTemporaryDir d;
        const QString carpeta = d.filePath("skin"), skin = carpeta + "/s.skin";
        Escribir(skin, "LOGO=a.bmp\r\n");
        Vigilante_de_prueba p(true);
        p.v.Vigilar(skin, {carpeta + "/a.bmp"});
        QVERIFY(QDir(carpeta).removeRecursively());
        QTRY_VERIFY(p.reloj->programado(Reloj_de_vigilancia::ESPERA));
        QTest::qWait(50);  // every event of the removal read
        p.reloj->avanzar(Vigilante::ESPERA_MS);
        QVERIFY(p.reloj->programado(Reloj_de_vigilancia::SONDEO));
        p.reloj->avanzar(Vigilante::SONDEO_MAX_MS);
        QCOMPARE(p.recargas.size(), 1);  // given up: reloaded as missing
        QVERIFY(!p.reloj->programado(Reloj_de_vigilancia::SONDEO));
        QVERIFY(p.v.carpetas_vigiladas().contains(d.path()));
        Escribir(skin, "LOGO=a.bmp\r\n");
        QTRY_VERIFY(p.reloj->programado(Reloj_de_vigilancia::ESPERA));
        p.reloj->avanzar(Vigilante::ESPERA_MS);
        QCOMPARE(p.recargas.size(), 2);
    }

    void el_nombre_exacto_gana()
    {
        // icons\Start.BMP matched icons/start.bmp; a file of the exact name
        // added beside it is what the skin shows now, and so a change.
        QTemporaryDir d;
        const QString skin = d.filePath("s.skin");
        Escribir(skin, "LOGO=icons\\Start.BMP\r\n");
        Crear_bmp(d.filePath("icons/start.bmp"), 8, 8, Qt::red, QColor(255, 0, 255));
        const Carga c = Cargar_presentacion(skin, Modelo_skin(), Opciones_de_diseno(), Escena());
        QCOMPARE(c.modelo.slot(Clave_imagen::LOGO), d.filePath("icons/start.bmp"));
        Vigilante v;
        QSignalSpy recargas(&v, &Vigilante::Recargar);
        v.Vigilar(skin, Rutas_de_imagenes(c));
        Crear_bmp(d.filePath("icons/Start.BMP"), 8, 8, Qt::blue, QColor(255, 0, 255));
        QTRY_COMPARE_WITH_TIMEOUT(recargas.size(), 1, 1000);
        const Carga despues = Cargar_presentacion(skin, Modelo_skin(), Opciones_de_diseno(), Escena());
        QCOMPARE(despues.modelo.slot(Clave_imagen::LOGO), d.filePath("icons/Start.BMP"));

        // HOME=icons\HOME.bmp matched icons/home.bmp; icons/HoMe.bmp comes
        // first in name order, so it is what the key shows now.
        Escribir(skin, "LOGO=icons\\Start.BMP\r\nHOME=icons\\HOME.bmp\r\n");
        Crear_bmp(d.filePath("icons/home.bmp"), 8, 8, Qt::red, QColor(255, 0, 255));
        const Carga con_home = Cargar_presentacion(skin, Modelo_skin(), Opciones_de_diseno(), Escena());
        QCOMPARE(con_home.modelo.slot(Clave_imagen::HOME), d.filePath("icons/home.bmp"));
        QTest::qWait(100);
        v.Vigilar(skin, Rutas_de_imagenes(con_home));
        const qsizetype antes = recargas.size();
        Crear_bmp(d.filePath("icons/HoMe.bmp"), 8, 8, Qt::blue, QColor(255, 0, 255));
        QTRY_COMPARE_WITH_TIMEOUT(recargas.size(), antes + 1, 1000);
        const Carga otra = Cargar_presentacion(skin, Modelo_skin(), Opciones_de_diseno(), Escena());
        QCOMPARE(otra.modelo.slot(Clave_imagen::HOME), d.filePath("icons/HoMe.bmp"));
        // Another file of the folder changes nothing.
        QTest::qWait(100);
        const qsizetype luego = recargas.size();
        Crear_bmp(d.filePath("icons/otro.bmp"), 8, 8, Qt::green);
        QTest::qWait(CALMA_MS);
        QCOMPARE(recargas.size(), luego);
    }

    void guardados_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<bool>("windows");  // the skin and bitmap named in Windows-1252 bytes
        QTest::newRow("en su sitio") << "en_sitio" << false;
        QTest::newRow("1252: en su sitio") << "en_sitio" << true;
        QTest::newRow("1252: renombrado encima") << "renombrado" << true;
        QTest::newRow("1252: la skin en su sitio") << "skin_en_sitio" << true;
        QTest::newRow("1252: la skin renombrada encima") << "skin_renombrada" << true;
        QTest::newRow("renombrado encima") << "renombrado" << false;
        QTest::newRow("renombrado encima dos veces") << "renombrado_dos" << false;
        QTest::newRow("renombrado y luego en su sitio") << "renombrado_en_sitio" << false;
        QTest::newRow("borrado y creado") << "borrado" << false;
        QTest::newRow("la skin en su sitio") << "skin_en_sitio" << false;
        QTest::newRow("la skin renombrada encima") << "skin_renombrada" << false;
        QTest::newRow("aparece un bitmap") << "aparece" << false;
        QTest::newRow("aparece una subcarpeta") << "subcarpeta" << false;
    }
    void guardados()
    {
        QFETCH(QString, como);
        QFETCH(bool, windows);
        QTemporaryDir d;
        const QByteArray carpeta = QFile::encodeName(d.path());
        const QString skin = windows ? Ruta_de_bytes(carpeta + "/s\xe9.skin") : d.filePath("s.skin");
        const QString bmp = windows ? Ruta_de_bytes(carpeta + "/logo\xe9.bmp") : d.filePath("logo.bmp");
        const QString falta = d.filePath("nuevo.bmp"), honda = d.filePath("sub/dir/honda.bmp");
        Escribir_en_sitio(skin, "LOGO=logo.bmp\r\n");
        Escribir_en_sitio(bmp, "BM");
        Vigilante v;
        QSignalSpy recargas(&v, &Vigilante::Recargar);
        v.Vigilar(skin, {bmp, falta, honda});

        int esperadas = 1;
        if (como == "en_sitio") {
            Escribir_en_sitio(bmp, "changed in place");
        } else if (como == "renombrado") {
            Renombrar_encima(bmp, "new");
        } else if (como == "renombrado_dos") {
            Renombrar_encima(bmp, "first");
            QTRY_COMPARE_WITH_TIMEOUT(recargas.size(), 1, 500);
            v.Vigilar(skin, {bmp, falta, honda});
            Renombrar_encima(bmp, "second");  // the watch followed the new file
            esperadas = 2;
        } else if (como == "renombrado_en_sitio") {
            // No new Vigilar in between: the watch must follow the new file by itself.
            Renombrar_encima(bmp, "first");
            QTRY_COMPARE_WITH_TIMEOUT(recargas.size(), 1, 500);
            Escribir_en_sitio(bmp, "then in place");
            esperadas = 2;
        } else if (como == "borrado") {
            QFile::remove(skin);
            QTest::qWait(Vigilante::ESPERA_MS + 50);  // the editor is slow to write it back
            QCOMPARE(recargas.size(), 0);  // the reload waits for the file
            Escribir(skin, "LOGO=logo.bmp\r\nBGMODE=SOLID\r\n");
        } else if (como == "skin_en_sitio") {
            Escribir_en_sitio(skin, "LOGO=logo.bmp\r\nBGMODE=SOLID\r\n");
        } else if (como == "skin_renombrada") {
            Renombrar_encima(skin, "BGMODE=GRADIENT\r\n");
        } else if (como == "aparece") {
            Crear_bmp(falta, 4, 4, Qt::blue);
        } else if (como == "subcarpeta") {
            QVERIFY(QDir().mkpath(d.filePath("sub/dir")));
            QTest::qWait(50);
            Crear_bmp(honda, 4, 4, Qt::blue);
        }
        QTRY_COMPARE_WITH_TIMEOUT(recargas.size(), esperadas, 500 + (como == "borrado" ? Vigilante::SONDEO_MS : 0));
        QTest::qWait(CALMA_MS);
        QCOMPARE(recargas.size(), esperadas);
        if (windows)  // QTemporaryDir cannot name them to remove them
            for (const QString &r : {skin, bmp})
                ::unlink(Bytes_de_ruta(r).constData());
    }

    void camino_de_cada_guardado_data()
    {
        // How a bitmap is saved, and the path it must take: at once when the
        // save says it is done (its file closed after writing, or renamed into
        // place), else after the settle. Real tools where they are installed.
        QTest::addColumn<QString>("como");
        QTest::addColumn<bool>("inmediato");
        QTest::newRow("en su sitio") << "en_sitio" << true;
        QTest::newRow("renombrado encima") << "renombrado" << true;
        QTest::newRow("escrito sin cerrar") << "abierto" << false;
        QTest::newRow("un atributo") << "atributo" << false;
        QTest::newRow("borrado") << "borrado" << false;
        QTest::newRow("cp") << "cp" << true;
        QTest::newRow("cp -p") << "cp -p" << true;
        QTest::newRow("sed -i") << "sed" << true;
        QTest::newRow("mv") << "mv" << true;
        QTest::newRow("rsync") << "rsync" << true;
        QTest::newRow("rsync -a") << "rsync -a" << true;
        QTest::newRow("tar -x") << "tar" << true;
        QTest::newRow("git checkout") << "git" << true;
        QTest::newRow("vim, backupcopy=yes") << "vim yes" << true;
        QTest::newRow("vim, backupcopy=no") << "vim no" << true;
    }
    void camino_de_cada_guardado()
    {
        QFETCH(QString, como);
        QFETCH(bool, inmediato);
        const QString programa = como.section(' ', 0, 0);
        const QString vim = QStandardPaths::findExecutable("vim").isEmpty() ? QStandardPaths::findExecutable("vim.tiny")
                                                                           : QStandardPaths::findExecutable("vim");
        if (!QStringList{"en_sitio", "renombrado", "abierto", "atributo", "borrado"}.contains(como)
            && (programa == "vim" ? vim : QStandardPaths::findExecutable(programa)).isEmpty())
            QSKIP(qPrintable(programa + " is not installed"));
        Skin_vigilada sv;  // its own watcher is left idle
        Vigilante_de_prueba p(true);
        const QString &bmp = sv.bmp, otra = sv.d.filePath("otra.bmp"), hecha = sv.d.filePath("hecha/logo.bmp");
        Escribir_en_sitio(otra, "BM new bytes\n");
        QVERIFY(QDir().mkpath(sv.d.filePath("hecha")));
        Escribir_en_sitio(hecha, "BM from the archive\n");
        QCOMPARE(Herramienta(sv.d.filePath("hecha"), "tar", {"cf", sv.d.filePath("a.tar"), "logo.bmp"}), 0);
        Escribir_en_sitio(bmp, "BM old\n");
        p.v.Vigilar(sv.skin, {bmp});
        connect(&p.v, &Vigilante::Recargar, [&] { p.v.Vigilar(sv.skin, {bmp}); });  // as a load does
        int fd = -1;
        const auto cerrar = qScopeGuard([&] {
            if (fd >= 0)
                ::close(fd);
        });
        if (como == "en_sitio") {
            Escribir_en_sitio(bmp, "BM in place\n");
        } else if (como == "renombrado") {
            Renombrar_encima(bmp, "BM renamed\n");
        } else if (como == "abierto") {
            fd = ::open(QFile::encodeName(bmp).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            QVERIFY(::write(fd, "BM still open\n", 14) == 14);
        } else if (como == "atributo") {
            QVERIFY(QFile::setPermissions(bmp, QFileDevice::ReadOwner));
        } else if (como == "borrado") {
            QVERIFY(QFile::remove(bmp));
        } else if (como == "cp" || como == "cp -p" || como == "mv" || como == "rsync" || como == "rsync -a") {
            QStringList args = como.split(' ').mid(1);
            QCOMPARE(Herramienta(sv.d.path(), programa, args << otra << bmp), 0);
        } else if (como == "sed") {
            QCOMPARE(Herramienta(sv.d.path(), "sed", {"-i", "s/old/edited/", bmp}), 0);
        } else if (como == "tar") {
            QCOMPARE(Herramienta(sv.d.path(), "tar", {"xf", sv.d.filePath("a.tar")}), 0);
        } else if (como == "git") {
            // Committed, changed by hand, then checked out: a new file in its place.
            const QStringList quien{"-c", "user.name=t", "-c", "user.email=t@t"};
            QCOMPARE(Herramienta(sv.d.path(), "git", {"init", "-q"}), 0);
            QCOMPARE(Herramienta(sv.d.path(), "git", quien + QStringList{"add", "logo.bmp"}), 0);
            QCOMPARE(Herramienta(sv.d.path(), "git", quien + QStringList{"commit", "-qm", "x"}), 0);
            p.v.Vigilar(sv.skin, {bmp});
            Escribir_en_sitio(bmp, "BM by hand\n");
            QTRY_VERIFY_WITH_TIMEOUT(p.reloj->programado(Reloj_de_vigilancia::QUIETO), 1000);
            p.reloj->avanzar(Vigilante::QUIETO_MS);
            QCOMPARE(p.recargas.size(), 1);
            p.recargas.clear();
            QCOMPARE(Herramienta(sv.d.path(), "git", {"checkout", "--", "logo.bmp"}), 0);
        } else {
            // In a temporary folder vim's default backupskip would make every
            // backupcopy write in place.
            QCOMPARE(Herramienta(sv.d.path(), vim,
                                 {"-es", "-N", "-u", "NONE", "-c", "set backupskip= backupcopy=" + como.section(' ', 1),
                                  "-c", "%s/old/edited/", "-c", "wq", bmp}),
                     0);
        }
        QTest::qWait(150);  // every event of it read; the test clock moves only when told
        QCOMPARE(p.recargas.size(), 0);
        if (inmediato) {
            // Only the quiet window after its close; and once: what follows
            // its close is read by then.
            QVERIFY(p.reloj->programado(Reloj_de_vigilancia::QUIETO));
            p.reloj->avanzar(Vigilante::QUIETO_MS);
            QCOMPARE(p.recargas.size(), 1);
            p.reloj->avanzar(Vigilante::ESPERA_MAXIMA_MS);
            QCOMPARE(p.recargas.size(), 1);
        } else {
            QVERIFY(p.reloj->programado(Reloj_de_vigilancia::ESPERA));
            p.reloj->avanzar(Vigilante::ESPERA_MS);
            if (como == "abierto") {
                // Written and still open: maybe half written, read only at the maximum wait.
                QCOMPARE(p.recargas.size(), 0);
                p.reloj->avanzar(Vigilante::ESPERA_MAXIMA_MS - Vigilante::ESPERA_MS);
            }
            if (como == "borrado")
                p.reloj->avanzar(Vigilante::SONDEO_MAX_MS);
            QCOMPARE(p.recargas.size(), 1);
        }
    }

    void una_herramienta_una_recarga_data()
    {
        // Tools that write a skin's folder in one go, and two that write one
        // file: each reloads once, with what it leaves.
        QTest::addColumn<QString>("como");
        QTest::newRow("tar -x") << "tar";
        QTest::newRow("cp -a over the deleted folder") << "cp";
        QTest::newRow("git checkout of another commit") << "git";
        QTest::newRow("rsync -a") << "rsync";
        QTest::newRow("unzip -o") << "unzip";
        QTest::newRow("vim :w") << "vim";
        QTest::newRow("half, a pause, the rest, closed") << "a medias";
    }
    void una_herramienta_una_recarga()
    {
        QFETCH(QString, como);
        const QString programa = como == "a medias" ? QString() : como;
        if (!programa.isEmpty() && QStandardPaths::findExecutable(programa).isEmpty()
            && !(programa == "vim" && !QStandardPaths::findExecutable("vim.tiny").isEmpty()))
            QSKIP(qPrintable(programa + " is not installed"));
        // The skin and 30 bitmaps as they are, and as the tool leaves them:
        // the skin and two bitmaps changed.
        QTemporaryDir d;
        const QString s = d.filePath("s"), b = d.filePath("b/s");
        QStringList bitmaps;
        for (int i = 0; i < 30; ++i) {
            bitmaps << s + QStringLiteral("/icons/i%1.bmp").arg(i, 2, 10, QLatin1Char('0'));
            Crear_bmp(bitmaps.last(), 8, 8, QColor::fromHsv(i * 12, 200, 200));
            Crear_bmp(b + bitmaps.last().mid(s.size()), 8, 8, QColor::fromHsv(i * 12, 200, i == 3 || i == 17 ? 90 : 200));
        }
        const QString skin = s + "/s.skin";
        Escribir(skin, "LOGO=icons/i00.bmp\r\nTITLEFONT=Tahoma,9,FFFFFF,T\r\n");
        Escribir(b + "/s.skin", "LOGO=icons/i00.bmp\r\nTITLEFONT=Tahoma,9,FFE0A0,T\r\n");
        const QStringList quien{"-c", "user.name=t", "-c", "user.email=t@t"};
        if (como == "tar")
            QCOMPARE(Herramienta(d.filePath("b"), "tar", {"cf", d.filePath("b.tar"), "s"}), 0);
        if (como == "unzip")
            QCOMPARE(Herramienta(d.filePath("b"), "zip", {"-qr", d.filePath("b.zip"), "s"}), 0);
        if (como == "git") {
            QCOMPARE(Herramienta(s, "git", {"init", "-q"}), 0);
            QCOMPARE(Herramienta(s, "git", quien + QStringList{"add", "-A"}), 0);
            QCOMPARE(Herramienta(s, "git", quien + QStringList{"commit", "-qm", "a"}), 0);
            QCOMPARE(Herramienta(s, "git", {"checkout", "-qb", "otra"}), 0);
            QCOMPARE(Herramienta(d.path(), "cp", {"-a", b + "/.", s}), 0);
            QCOMPARE(Herramienta(s, "git", quien + QStringList{"commit", "-qam", "b"}), 0);
            QCOMPARE(Herramienta(s, "git", {"checkout", "-q", "-"}), 0);
        }
        const auto Estado = [&] {
            QByteArray todo = Leer(skin);
            for (const QString &f : bitmaps)
                todo += Leer(f);
            return todo;
        };
        Vigilante_de_prueba p(true);
        QList<QByteArray> vistos;
        p.v.Vigilar(skin, bitmaps);
        connect(&p.v, &Vigilante::Recargar, [&] {
            vistos << Estado();
            p.v.Vigilar(skin, bitmaps);  // as a load does
        });
        if (como == "tar") {
            QCOMPARE(Herramienta(d.path(), "tar", {"xf", d.filePath("b.tar")}), 0);
        } else if (como == "cp") {
            QVERIFY(QDir(s).removeRecursively());
            QCOMPARE(Herramienta(d.path(), "cp", {"-a", b, s}), 0);
        } else if (como == "git") {
            QCOMPARE(Herramienta(s, "git", {"checkout", "-q", "otra"}), 0);
        } else if (como == "rsync") {
            // Every file sent: made within the same second as the originals,
            // the copies would pass rsync's check of size and time.
            QCOMPARE(Herramienta(d.path(), "rsync", {"-a", "--ignore-times", b + "/", s + "/"}), 0);
        } else if (como == "unzip") {
            QCOMPARE(Herramienta(d.path(), "unzip", {"-qo", d.filePath("b.zip")}), 0);
        } else if (como == "vim") {
            const QString vim = QStandardPaths::findExecutable("vim").isEmpty() ? "vim.tiny" : "vim";
            QCOMPARE(Herramienta(s, vim, {"-es", "-N", "-u", "NONE", "-c", "set backupskip=", "-c", "s/FFFFFF/FFE0A0/",
                                          "-c", "wq", skin}),
                     0);
        } else {
            const QByteArray nueva = Leer(b + "/s.skin");
            const int fd = ::open(QFile::encodeName(skin).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            QVERIFY(fd >= 0);
            QVERIFY(::write(fd, nueva.constData(), 20) == 20);
            QTest::qWait(100);  // every event of the first half read
            p.reloj->avanzar(50);
            QCOMPARE(vistos.size(), 0);  // no picture of the half
            QVERIFY(::write(fd, nueva.constData() + 20, size_t(nueva.size() - 20)) == nueva.size() - 20);
            ::close(fd);
        }
        QTest::qWait(200);  // every event read; the test clock moves only when told
        QCOMPARE(vistos.size(), 0);
        // One file's save reads after the quiet window alone; a burst once it has settled.
        p.reloj->avanzar(como == "vim" || como == "a medias" ? Vigilante::QUIETO_MS : Vigilante::ESPERA_MS);
        QCOMPARE(vistos.size(), 1);
        p.reloj->avanzar(Vigilante::ESPERA_MAXIMA_MS + Vigilante::SONDEO_MAX_MS);
        QCOMPARE(vistos.size(), 1);
        QVERIFY(vistos[0] == Estado());
        if (como != "vim" && como != "a medias")
            QVERIFY(Leer(skin).contains("FFE0A0") && Leer(bitmaps[3]) == Leer(b + "/icons/i03.bmp"));
    }

    void restaurados_por_tar_bajo_carga()
    {
        // tar -x unlinks the bitmap, makes it anew, writes it and sets the
        // archive's whole-second mtime back: with the same size and mtime,
        // and the freed inode often handed out again, the file can look as
        // it did. Events read only after the whole save (a busy machine,
        // here a blocked event loop) must still reload every time.
        Skin_vigilada s;
        QTemporaryDir archivos;
        QStringList tars;
        for (const QColor color : {QColor(Qt::red), QColor(Qt::blue)}) {
            const QString d = archivos.filePath(color.name().mid(1));
            Crear_bmp(d + "/logo.bmp", 8, 8, color);
            QFile f(d + "/logo.bmp");
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(12, 0)), QFileDevice::FileModificationTime));
            f.close();
            tars << d + ".tar";
            if (Herramienta(d, "tar", {"cf", tars.last(), "logo.bmp"}) != 0)
                QSKIP("tar is not installed");
        }
        Carga c = Cargar_presentacion(s.skin, Modelo_skin(), Opciones_de_diseno(), Escena());
        s.v.Vigilar(s.skin, Rutas_de_imagenes(c));
        // CPU load beside it, as a full test run gives (a quarter of the
        // processors: the other tests run beside it too).
        std::vector<QProcess *> carga;
        for (int i = 0; i < std::max(1, QThread::idealThreadCount() / 4); ++i) {
            carga.push_back(new QProcess);
            carga.back()->start("sh", {"-c", "while :; do :; done"});
        }
        const auto parar = qScopeGuard([&] {
            for (QProcess *p : carga) {
                p->kill();
                p->waitForFinished();
                delete p;
            }
        });
        int perdidas = 0;
        for (int vez = 0; vez < 200 && perdidas < 5; ++vez) {  // a few lost tell enough
            const qsizetype antes = s.recargas.size();
            // Blocking: no event is read until tar has done it all.
            QCOMPARE(QProcess::execute("tar", {"xf", tars[vez % 2], "-C", s.d.path()}), 0);
            if (!QTest::qWaitFor([&] { return s.recargas.size() > antes; }, 2000))
                ++perdidas;
        }
        QCOMPARE(perdidas, 0);
    }

    void guardado_mientras_se_carga()
    {
        // A save that lands after the load read the skin and before the
        // watch looks (the first run too) reloads: no event of it is read
        // once the watch is set anew.
        for (const bool primera : {true, false}) {
            Skin_vigilada s;
            if (!primera) {
                s.v.Vigilar(s.skin, {s.bmp});
                QTest::qWait(CALMA_MS);
            }
            s.v.Antes_de_leer(s.skin);  // the load starts, reads...
            Escribir(s.skin, "LOGO=logo.bmp\r\n# saved meanwhile\r\n");
            s.v.Vigilar(s.skin, {s.bmp});  // ...and is watched
            QTRY_COMPARE_WITH_TIMEOUT(s.recargas.size(), 1, 2000);
            QTest::qWait(CALMA_MS);
            QCOMPARE(s.recargas.size(), 1);
        }
    }

    void una_rafaga_una_recarga()
    {
        // 20 complete saves 10 ms apart (a rename-over and an in-place write,
        // ten times): each may reload at once, none twice, and the last
        // reload reads the final bytes.
        Skin_vigilada sv;
        const QString &skin = sv.skin, &bmp = sv.bmp;
        Vigilante &v = sv.v;
        QSignalSpy &recargas = sv.recargas;
        v.Vigilar(skin, {bmp});
        QByteArray leida;
        connect(&v, &Vigilante::Recargar, [&] {
            leida = Leer(skin) + Leer(bmp);
            v.Vigilar(skin, {bmp});  // as a load does
        });
        for (int i = 0; i < 10; ++i) {
            Renombrar_encima(bmp, QByteArray::number(i));
            Escribir_en_sitio(skin, "LOGO=logo.bmp\r\n# " + QByteArray::number(i));
            QTest::qWait(10);
        }
        QTRY_VERIFY_WITH_TIMEOUT(recargas.size() >= 1, 500);
        QTest::qWait(CALMA_MS);
        QVERIFY2(recargas.size() <= 20, qPrintable(QString::number(recargas.size())));
        QCOMPARE(leida, Leer(skin) + Leer(bmp));
    }

    void guardados_sin_pausa_recargan()
    {
        // An editor that saves every 50 ms for 2.5 s: the burst never
        // settles, yet the preview follows at most a second behind.
        Skin_vigilada sv;
        sv.v.Vigilar(sv.skin, {sv.bmp});
        QElapsedTimer reloj;
        QList<qint64> cuando;
        connect(&sv.v, &Vigilante::Recargar, [&] { cuando << reloj.elapsed(); });
        reloj.start();
        for (int i = 0; reloj.elapsed() < 2500; ++i) {
            Escribir(sv.skin, "LOGO=logo.bmp\r\n# " + QByteArray::number(i));
            QTest::qWait(50);
        }
        const QList<qint64> durante = cuando;
        QVERIFY2(durante.size() >= 2, qPrintable(QString::number(durante.size())));
        QVERIFY2(durante.first() <= Vigilante::ESPERA_MAXIMA_MS + 250, qPrintable(QString::number(durante.first())));
    }

    void fallos_sin_fin_vigilan_poco()
    {
        // Thousands of entries naming missing bitmaps in folders of their
        // own: what is watched is the skin and where each key ended, and an
        // unrelated event costs the same whatever the skin's length.
        int preguntas[2] = {0, 0};
        int vigilancias[2] = {0, 0};
        const int lineas[2] = {2000, 8000};
        for (int k = 0; k < 2; ++k) {
            QTemporaryDir d;
            QByteArray texto;
            const char *claves[] = {"LOGO", "MENU", "HOME", "CUSTOM1"};
            for (int i = 0; i < lineas[k]; ++i) {
                QVERIFY(QDir().mkdir(d.filePath(QStringLiteral("d%1").arg(i))));
                texto += QByteArray(claves[i % 4]) + "=d" + QByteArray::number(i) + "\\x.bmp\r\n";
            }
            const QString skin = d.filePath("s.skin");
            Escribir(skin, texto);
            const Carga c = Cargar_presentacion(skin, Modelo_skin(), Opciones_de_diseno(), Escena());
            QVERIFY(c.abierto);
            const int antes = Vigilancias_del_sistema();
            auto *observador = new Observador_que_cuenta;
            Vigilante v{std::unique_ptr<Observador>(observador)};
            QSignalSpy recargas(&v, &Vigilante::Recargar);
            v.Vigilar(skin, Rutas_de_imagenes(c));
            vigilancias[k] = Vigilancias_del_sistema() - antes;
            observador->preguntas = 0;
            Escribir(d.filePath("nada-que-ver.txt"), "x");
            QTest::qWait(CALMA_MS);
            preguntas[k] = observador->preguntas;
            QCOMPARE(recargas.size(), 0);
        }
        // The skin, its folder, and the last folder each of the four keys named.
        QCOMPARE(vigilancias[0], 6);
        QCOMPARE(vigilancias[1], vigilancias[0]);
        QVERIFY(preguntas[0] > 0);  // the event was heard and looked into
        QCOMPARE(preguntas[1], preguntas[0]);
    }

    void otros_ficheros_de_la_carpeta_no_cuentan()
    {
        // zarvel-render --watch -o out.png in the skin's own folder, a settings
        // file beside it: the folder changes, no watched file does.
        Skin_vigilada sv;
        QTemporaryDir &d = sv.d;
        const QString &skin = sv.skin, &bmp = sv.bmp;
        Vigilante &v = sv.v;
        QSignalSpy &recargas = sv.recargas;
        v.Vigilar(skin, {bmp, d.filePath("falta.bmp")});
        QVERIFY(Guardar_png(Bmp(24, 32, Qt::green), d.filePath("out.png")));
        Escribir(d.filePath("ZRV.ini"), "LastSkin=x\r\n");
        Renombrar_encima(d.filePath("otro.txt"), "unrelated");
        QTest::qWait(CALMA_MS);
        QCOMPARE(recargas.size(), 0);
    }

    void cada_suceso_con_su_mascara_y_su_nombre()
    {
        // The system's observer hands on every event of a read: the watched
        // path, inotify's mask, and the name a folder's event is about, a
        // Windows-1252 name read as a listing reads it.
        QTemporaryDir d;
        const QString skin = d.filePath("s.skin");
        Escribir(skin, "x");
        Escribir(d.filePath("a.bmp"), "a");
        Observador_inotify o;
        QList<Suceso> vistos;
        o.al_cambiar = [&](const QList<Suceso> &s) { vistos += s; };
        QVERIFY(o.anadir(d.path()));
        QVERIFY(o.anadir(skin));
        const auto hay = [&](const QString &ruta, quint32 bit, const QString &nombre) {
            return std::any_of(vistos.begin(), vistos.end(), [&](const Suceso &s) {
                return s.ruta == ruta && (s.mascara & bit) && s.nombre == nombre;
            });
        };
        Escribir(skin, "y");  // opened, written, closed: on the file's own watch
        QTRY_VERIFY(hay(skin, IN_CLOSE_WRITE, QString()));
        QVERIFY(hay(skin, IN_MODIFY, QString()));
        QVERIFY(QFile::rename(d.filePath("a.bmp"), d.filePath("b.bmp")));
        QTRY_VERIFY(hay(d.path(), IN_MOVED_TO, "b.bmp"));
        QVERIFY(hay(d.path(), IN_MOVED_FROM, "a.bmp"));
        const QByteArray windows = QFile::encodeName(d.path()) + "/caf\xe9.bmp";
        const int fd = ::open(windows.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
        QTRY_VERIFY(hay(d.path(), IN_CREATE, QString::fromUtf8("caf\u00e9.bmp")));
    }

    void una_carpeta_para_todas_las_claves()
    {
        QTemporaryDir d;
        const QString skin = d.filePath("s.skin");
        QStringList rutas;
        for (int i = 0; i < 17; ++i)
            rutas << d.filePath("icons/k%1.bmp").arg(i);
        rutas << d.filePath("icons");
        QDir().mkpath(d.filePath("icons"));
        Escribir(skin, "x");
        Vigilante v;
        v.Vigilar(skin, rutas);
        QCOMPARE(v.carpetas_vigiladas().size(), 2);  // the skin's folder and icons/
    }

    void caminos_que_desaparecen()
    {
        // A folder that vanishes, a skin replaced by a folder, a bitmap turned
        // to junk: one reload each time, no loop.
        QTemporaryDir d;
        const QString skin = d.filePath("s.skin"), bmp = d.filePath("icons/logo.bmp");
        Escribir(skin, "LOGO=icons\\logo.bmp\r\n");
        Crear_bmp(bmp, 8, 8, Qt::red);
        Vigilante v;
        QSignalSpy recargas(&v, &Vigilante::Recargar);
        v.Vigilar(skin, {bmp});
        QVERIFY(QDir(d.filePath("icons")).removeRecursively());
        QTRY_COMPARE_WITH_TIMEOUT(recargas.size(), 1, 500);
        v.Vigilar(skin, {bmp});
        QFile::remove(skin);
        QVERIFY(QDir().mkdir(skin));
        QTRY_COMPARE_WITH_TIMEOUT(recargas.size(), 2, 500);
        QTest::qWait(CALMA_MS);
        QCOMPARE(recargas.size(), 2);
    }

    void sin_vigilancia_se_dice_una_vez()
    {
        QTemporaryDir d;
        const QString skin = d.filePath("s.skin");
        Escribir(skin, "x");
        Vigilante v(std::make_unique<Observador_sin_sitio>());
        QSignalSpy avisos(&v, &Vigilante::Sin_vigilancia);
        QSignalSpy recargas(&v, &Vigilante::Recargar);
        v.Vigilar(skin, {d.filePath("a.bmp")});
        v.Vigilar(skin, {d.filePath("a.bmp")});
        Escribir(skin, "y");
        QTest::qWait(CALMA_MS);
        QCOMPARE(avisos.size(), 1);
        QVERIFY(avisos.first().first().toString().contains(QLatin1String("max_user_watches")));
        QCOMPARE(recargas.size(), 0);
    }
};

QTEST_MAIN(Tst_vigilancia)
#include "tst_vigilancia.moc"
