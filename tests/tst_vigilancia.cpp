// The live-reload watcher on real files, saved the ways real programs save.
#include "ayuda.h"
#include "ficheros.h"
#include "vigilancia.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

using namespace zarvel;

namespace {
// Writes a new file and renames it over the old one, as most editors do.
void Renombrar_encima(const QString &ruta, const QByteArray &bytes)
{
    const QString nuevo = ruta + QStringLiteral(".nuevo~");
    Escribir(nuevo, bytes);
    std::rename(QFile::encodeName(nuevo).constData(), QFile::encodeName(ruta).constData());
}

// A watcher the system refuses: every watch fails, as at the inotify limit.
struct Observador_sin_sitio : Observador {
    bool anadir(const QString &) override { return false; }
    void quitar(const QString &) override {}
    void quitar_todo() override {}
    bool vigila(const QString &) const override { return false; }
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
} // namespace

class Tst_vigilancia : public QObject {
    Q_OBJECT
    // Longer than a burst's settling time, to see that nothing more follows.
    static constexpr int CALMA_MS = 2 * Vigilante::ESPERA_MS + 100;

private slots:
    void initTestCase() { Preparar_entorno(); }

    void guardados_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("en su sitio") << "en_sitio";
        QTest::newRow("renombrado encima") << "renombrado";
        QTest::newRow("renombrado encima dos veces") << "renombrado_dos";
        QTest::newRow("renombrado y luego en su sitio") << "renombrado_en_sitio";
        QTest::newRow("borrado y creado") << "borrado";
        QTest::newRow("la skin en su sitio") << "skin_en_sitio";
        QTest::newRow("la skin renombrada encima") << "skin_renombrada";
        QTest::newRow("aparece un bitmap") << "aparece";
        QTest::newRow("aparece una subcarpeta") << "subcarpeta";
    }
    void guardados()
    {
        QFETCH(QString, como);
        QTemporaryDir d;
        const QString skin = d.filePath("s.skin"), bmp = d.filePath("logo.bmp");
        const QString falta = d.filePath("nuevo.bmp"), honda = d.filePath("sub/dir/honda.bmp");
        Escribir(skin, "LOGO=logo.bmp\r\n");
        Crear_bmp(bmp, 8, 8, Qt::red);
        Vigilante v;
        QSignalSpy recargas(&v, &Vigilante::Recargar);
        v.Vigilar(skin, {bmp, falta, honda});

        int esperadas = 1;
        if (como == "en_sitio") {
            Escribir(bmp, "changed in place");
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
            Escribir(bmp, "then in place");
            esperadas = 2;
        } else if (como == "borrado") {
            QFile::remove(skin);
            QTest::qWait(Vigilante::ESPERA_MS + 50);  // the editor is slow to write it back
            QCOMPARE(recargas.size(), 0);  // the reload waits for the file
            Escribir(skin, "LOGO=logo.bmp\r\nBGMODE=SOLID\r\n");
        } else if (como == "skin_en_sitio") {
            Escribir(skin, "LOGO=logo.bmp\r\nBGMODE=SOLID\r\n");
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
    }

    void una_rafaga_una_recarga()
    {
        Skin_vigilada sv;
        const QString &skin = sv.skin, &bmp = sv.bmp;
        Vigilante &v = sv.v;
        QSignalSpy &recargas = sv.recargas;
        v.Vigilar(skin, {bmp});
        for (int i = 0; i < 10; ++i) {
            Renombrar_encima(bmp, QByteArray::number(i));
            Escribir(skin, "LOGO=logo.bmp\r\n# " + QByteArray::number(i));
            QTest::qWait(10);
        }
        QTRY_COMPARE_WITH_TIMEOUT(recargas.size(), 1, 500);
        QTest::qWait(CALMA_MS);
        QCOMPARE(recargas.size(), 1);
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
