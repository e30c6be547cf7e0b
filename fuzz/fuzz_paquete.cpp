// The package reader on any bytes: a file named alone and a path into it,
// as a skin load opens them. Whatever the bytes, the reader answers within
// its limits and never lets a name leave the package.
#include "origen.h"

#include "entrada.h"

#include <cstddef>
#include <cstdint>

using namespace zarvel;

namespace {
QString ruta;
QByteArray bytes_ruta;

void Comprobar(const QString &pedida)
{
    Skin_abierta s;
    QString motivo;
    if (!Abrir_skin(pedida, s, &motivo)) {
        if (motivo.isEmpty())
            __builtin_trap();  // a failure always says why
        return;
    }
    if (!s.paquete)
        return;  // no archive: read as a plain skin file
    const Paquete &p = *s.paquete;
    if (!s.ruta.startsWith(ruta + QLatin1Char('/')) || p.ficheros.size() > ENTRADAS_MAXIMAS)
        __builtin_trap();
    qint64 total = 0;
    for (auto it = p.ficheros.cbegin(); it != p.ficheros.cend(); ++it) {
        const QString &n = it.key();
        if (n.isEmpty() || n.startsWith(QLatin1Char('/')) || n.contains(QLatin1Char('\\'))
            || (QLatin1Char('/') + n + QLatin1Char('/')).contains(QLatin1String("/../"))
            || it.value().size() > ENTRADA_MAXIMA)
            __builtin_trap();
        total += it.value().size();
    }
    if (total > TOTAL_MAXIMO)
        __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    ruta = Preparar_entrada(argc, argv, QStringLiteral("paquete.zip"));
    bytes_ruta = QFile::encodeName(ruta);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t n)
{
    Escribir_entrada(bytes_ruta, datos, n);
    Comprobar(ruta);  // read from memory
    Comprobar(ruta + QStringLiteral("/s/s.skin"));  // read from the file
    return 0;
}
