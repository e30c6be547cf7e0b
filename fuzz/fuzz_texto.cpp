// The colour and font text parsers, and the strip they feed.
#include "lineas.h"
#include "skin/preparacion.h"
#include <cstddef>
#include <cstdint>

using namespace zarvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t n)
{
    const QByteArray bytes(reinterpret_cast<const char *>(datos), static_cast<qsizetype>(n));
    const Fichero_de_texto fichero(bytes);
    const QString texto = Campo(fichero.datos(), fichero).texto();
    const Color_skin c = Leer_color(texto);
    const Fuente_skin f = Leer_fuente(texto);
    const int16_t t = Leer_tamano(texto);
    // Both the plain colour and the font's own colour are checked, and a trap stops the process so
    // that the fuzzer keeps the input.
    for (Color_skin v : {c, f.color})
        if (Componente_rojo(v) > 255 || Componente_verde(v) > 255 || Componente_azul(v) > 255 || Componente_rojo(v) < 0)
            __builtin_trap();
    // Each half is parsed as a colour, so 7 characters split into 3 and 4, and an empty text still
    // has to give a strip of 240 x 26.
    const qsizetype mitad = texto.size() / 2;
    const QImage tira = Dibujar_degradado(Leer_color(texto.left(mitad)), Leer_color(texto.mid(mitad)));
    if (tira.size() != QSize(240, 26))
        __builtin_trap();
    return t == 12345 && f.negrita;
}
