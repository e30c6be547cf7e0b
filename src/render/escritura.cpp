#include "escritura.h"

#include "acceso.h"
#include "salida.h"
#include "salida_png.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zarvel::render {

namespace {

// Set while a watch writes straight into a pipe or device, where a write
// may block for as long as the reader pleases.
volatile sig_atomic_t escritura_directa = 0;

// SIGINT and SIGTERM only write a byte here; the event loop reads it and
// ends the watch between runs, so no PNG is left half-written. A signal that
// comes while a write into a pipe blocks ends the process there: nothing is
// half-written in place of a file, and the watch must end whatever the reader does.
int tuberia_de_senales[2] = {-1, -1};

void Al_recibir_senal(int)
{
    if (escritura_directa)
        _exit(OK);
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(tuberia_de_senales[1], &b, 1);
}

}  // namespace

Hecho Escribir_salida(const QImage &imagen, const QString &destino, bool vigilando)
{
    const Estado_de_ruta estado = Estado_de(destino);
    const bool directa = destino == QLatin1String("-") || (estado.existe && !estado.regular);
    escritura_directa = vigilando && directa;
    Hecho escrito = destino == QLatin1String("-")
        ? Escribir_todo(STDOUT_FILENO, Png_de(imagen))
        : Guardar_png(imagen, destino, vigilando ? Lector::no_esperar : Lector::esperar);
    escritura_directa = 0;
    return escrito;
}

Resultado<int> Leer_senales_de_fin()
{
    if (::pipe2(tuberia_de_senales, O_CLOEXEC | O_NONBLOCK) != 0)
        return Fallo_al_leer(errno);
    struct sigaction sa {};
    sa.sa_handler = Al_recibir_senal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    return tuberia_de_senales[0];
}

}  // namespace zarvel::render
