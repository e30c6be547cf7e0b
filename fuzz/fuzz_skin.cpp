// A whole skin load, preparation and composition from bytes, next to a fixed
// folder of bitmaps (the full example skin's).
#include "carga.h"
#include "paquete.h"
#include "presentacion/composicion.h"
#include "presentacion/fuentes.h"
#include "skin/lector_skin.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

using namespace zarvel;

namespace {
QString ruta_skin;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: its destructor would run after Qt's thread data is gone.
    static QGuiApplication *app = new QGuiApplication(*argc, *argv);
    (void)app;
    Iniciar_nucleo();
    static QTemporaryDir dir;
    // The fixture: the example's bitmaps, copied so the fuzzer's skin sits beside them.
    const QString origen = QStringLiteral(ZARVEL_FUENTE "/examples/skins/full");
    for (const char *sub : {"bar", "icons", "status"}) {
        QDir().mkpath(dir.filePath(QLatin1String(sub)));
        for (const QString &f : QDir(origen + QLatin1Char('/') + QLatin1String(sub)).entryList(QDir::Files))
            QFile::copy(origen + QLatin1Char('/') + QLatin1String(sub) + QLatin1Char('/') + f,
                        dir.filePath(QLatin1String(sub) + QLatin1Char('/') + f));
    }
    ruta_skin = dir.filePath(QStringLiteral("fuzz.skin"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t n)
{
    {
        QFile f(ruta_skin);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(datos), static_cast<qint64>(n));
    }
    Opciones o = Opciones_de_diseno();
    for (int i = 0; i < NUM_ELEMENTOS; ++i)
        o.valor[i] = n > 0 && (datos[0] >> (i % 8)) & 1;
    Escena base;
    Colocar_pic_fondo(base);
    Carga c = Cargar_presentacion(ruta_skin, Modelo_skin(), o, base);
    // The file exists: it must open, unless its content is an archive's (the
    // content decides, never the name), which may hold no skin.
    if (!c.abierto && !Parece_paquete(QByteArray(reinterpret_cast<const char *>(datos), static_cast<qsizetype>(n))))
        __builtin_trap();
    if (!c.abierto)
        return 0;
    for (int estado = 0; estado < 5; ++estado) {
        c.modelo.estado_cerrar = static_cast<int16_t>(estado);
        c.modelo.estado_volumen = c.modelo.estado_conexion = static_cast<int16_t>(estado & 1);
        Componer_carga(c, QDateTime(QDate(2004, 3, 7), QTime(9, 5)));
    }
    const QImage img = c.escena.Renderizar();
    if (img.size() != QSize(242, 322))
        __builtin_trap();
    return 0;
}
