// The shared line reader on any bytes.
#include "lineas.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t n)
{
    const QByteArray bytes(reinterpret_cast<const char *>(datos), static_cast<qsizetype>(n));
    qsizetype total = 0;
    int ultima = 0;
    Leer_lineas(
        bytes,
        [&](QStringView clave, QStringView valor, int numero) {
            // Lines come in order, each split at its first "=".
            if (numero <= ultima || clave.contains(u'=') || clave.startsWith(u' ') || valor.endsWith(u' '))
                __builtin_trap();
            ultima = numero;
            total += clave.size() + valor.size();
            return Clave_es(clave, QLatin1String("TASKBAR"));
        },
        [&](const Linea_saltada &l) {
            if (l.numero < 1 || l.texto.size() > 201)
                __builtin_trap();
        });
    return total < 0;
}
