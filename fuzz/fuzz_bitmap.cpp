// The bitmap load on any bytes: through a file, as a skin's load reads one,
// so every image decoder Qt has and our conversion after it see them.
#include "ficheros.h"

#include "entrada.h"

#include <cstddef>
#include <cstdint>

using namespace zarvel;

namespace {
QString ruta;
QByteArray bytes_ruta;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    ruta = Preparar_entrada(argc, argv, QStringLiteral("bitmap.bmp"));
    bytes_ruta = QFile::encodeName(ruta);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t n)
{
    Escribir_entrada(bytes_ruta, datos, n);

    const Resultado<QImage> cargada = Cargar_bitmap(ruta);
    if (cargada) {
        const QImage &imagen = *cargada;
        // A loaded bitmap is always RGB32 with every pixel opaque.
        if (imagen.isNull() || imagen.format() != QImage::Format_RGB32)
            __builtin_trap();
        for (int y = 0; y < imagen.height(); ++y)
            if (qAlpha(imagen.pixel(0, y)) != 255)
                __builtin_trap();
    } else if (cargada.texto().isEmpty()) {
        __builtin_trap();  // a failure always says why
    }
    return 0;
}
