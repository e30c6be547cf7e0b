#include "salida.h"

#include "acceso.h"
#include "lineas.h"

#include <unistd.h>
#include <utility>

namespace zarvel::render {

namespace {
// Written in one go at the run's end: a write that fails there (a full disk,
// /dev/full, a closed stdout) is the run's failure, never an exit 0 with the
// data gone.
QByteArray para_stdout;
}  // namespace

void Decir(FILE *f, const QString &s)
{
    const QByteArray b = s.toUtf8();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), f);
    std::fputc('\n', f);
}

// Names in a message (of entries, files, skins) are the outside world's:
// their control characters are shown, never sent to the terminal.
void Avisar(const QString &s) { Decir(stderr, QStringLiteral("zarvel-render: ") + Visible(s)); }

void Imprimir(const QString &s) { Imprimir(s.toUtf8()); }

void Imprimir(const QByteArray &linea)
{
    para_stdout += linea;
    para_stdout += '\n';
}

bool Volcar_stdout()
{
    const QByteArray datos = std::exchange(para_stdout, QByteArray());
    const Hecho escrito = Escribir_todo(STDOUT_FILENO, datos);
    if (!escrito)
        Fallar(QStringLiteral("cannot write standard output"), escrito.fallo());
    return static_cast<bool>(escrito);
}

Salida Salida_de(const Fallo &fallo) { return fallo.al_leer() ? NO_ABRE : NO_ESCRIBE; }

Salida Fallar(const QString &lead, const Fallo &fallo)
{
    Avisar(lead + QStringLiteral(": ") + fallo.texto);
    return Salida_de(fallo);
}

Progreso::Progreso(bool pedido) : activo_(pedido && ::isatty(STDERR_FILENO)) {}

void Progreso::Dibujar(int hechos, int total, const QString &skin)
{
    if (!activo_)
        return;
    std::fprintf(stderr, "\r[%*d/%d] %s\x1b[K", int(QString::number(total).size()), hechos, total,
                 qPrintable(Visible(skin)));
    std::fflush(stderr);
    dibujado_ = true;
}

void Progreso::Borrar()
{
    if (dibujado_)
        std::fputs("\r\x1b[K", stderr);
    dibujado_ = false;
}

}  // namespace zarvel::render
