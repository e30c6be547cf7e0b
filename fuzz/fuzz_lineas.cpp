// The shared line reader on any bytes.
#include "lineas.h"
#include <cstddef>
#include <cstdint>

using namespace zarvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t n)
{
    const QByteArray bytes(reinterpret_cast<const char *>(datos), static_cast<qsizetype>(n));
    qsizetype total = 0;
    int ultima = 0;
    Leer_lineas(
        bytes,
        [&](const Campo &clave, const Campo &valor, int numero) {
            // Lines come in order, each split at its first "=".
            const QString k = clave.texto(), v = valor.texto();
            if (numero <= ultima || k.contains(u'=') || k.startsWith(u' ') || v.endsWith(u' '))
                __builtin_trap();
            ultima = numero;
            total += k.size() + v.size();
            return clave.es(QLatin1String("TASKBAR"));
        },
        [&](const Linea_saltada &l) {
            if (l.numero < 1 || l.texto().size() > 201 || l.linea().vacio())
                __builtin_trap();
        });
    // Splitting the bytes agrees with splitting the decoded text.
    const Fichero_de_texto fichero(bytes);
    const QString entero = Campo(fichero.datos(), fichero).texto();
    if (entero.size() < total)
        __builtin_trap();
    return total < 0;
}
