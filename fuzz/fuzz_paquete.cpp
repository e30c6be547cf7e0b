// The package reader on any bytes: a file named alone and a path into it,
// as a skin load opens them. Whatever the bytes, the reader answers within
// its limits and never lets a name leave the package.
#include "acceso.h"
#include "origen.h"
#include "paquete.h"
#include "skin/lector_skin.h"

#include <unistd.h>

#include "entrada.h"

#include <cstddef>
#include <cstdint>

using namespace zarvel;

namespace {
QString ruta;
QByteArray bytes_ruta;

// The kept entries of a package within the limits, and no name leaving it.
void Comprobar_paquete(const Paquete &p)
{
    if (p.entradas.size() > ENTRADAS_MAXIMAS)
        __builtin_trap();
    qint64 total = 0;
    for (auto it = p.ficheros.cbegin(); it != p.ficheros.cend(); ++it) {
        const QString &n = it.key();
        if (n.isEmpty() || n.startsWith(QLatin1Char('/')) || n.contains(QLatin1Char('\\'))
            || (QLatin1Char('/') + n + QLatin1Char('/')).contains(QLatin1String("/../"))
            || it.value().size() > ENTRADA_MAXIMA || !p.entradas.contains(n))
            __builtin_trap();
        total += it.value().size();
    }
    if (total > TOTAL_MAXIMO || total != p.guardado)
        __builtin_trap();
}

void Comprobar(const QString &pedida)
{
    const Resultado<Skin_abierta> abierta = Abrir_skin(pedida, Valores_de_ficheros_de_skin);
    if (!abierta) {
        if (abierta.texto().isEmpty() || !abierta.fallo().al_leer())
            __builtin_trap();  // a failure always says why, and opening writes nothing
        return;
    }
    const Skin_abierta &s = *abierta;
    const QString archivo = s.origen.Fichero_comun();
    if (archivo.isEmpty())
        return;  // no archive: read as a plain skin file
    if (archivo != ruta || !s.ruta.startsWith(ruta + QLatin1Char('/')))
        __builtin_trap();
    // Both passes as the load made them, every entry asked for.
    const Resultado<Fichero_abierto> abierto = Abrir_regular(ruta);
    if (!abierto)
        return;
    const int fd = abierto->fd;
    Paquete p;
    const Resultado<Lectura_de_paquete> lectura = Indexar_paquete(fd, ruta, p);
    if (!lectura || *lectura != Lectura_de_paquete::leido) {
        ::close(fd);
        return;
    }
    Comprobar_paquete(p);
    const QStringList todas = p.entradas.keys();
    if (Leer_entradas(fd, p, QSet<QString>(todas.begin(), todas.end()), {}))
        Comprobar_paquete(p);
    ::close(fd);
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
    Comprobar(ruta);  // the archive named alone
    Comprobar(ruta + QStringLiteral("/s/s.skin"));  // a path into it
    return 0;
}
