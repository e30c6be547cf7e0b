#include "proceso.h"
#include "lineas.h"

#include <clocale>
#include <csignal>
#include <cstring>
#include <langinfo.h>
#include <cstdlib>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zarvel {

void Preparar_proceso()
{
    // With TZ unset the C library stats /etc/localtime at every mktime, and
    // libarchive calls one for each zip entry it reads: two passes over a
    // package spent most of a load there (benchmark paquete_vs_carpeta).
    // Naming the same file reads it once; a zone changed while a program
    // runs is then seen at its next start.
    setenv("TZ", ":/etc/localtime", 0);
    std::signal(SIGXFSZ, SIG_IGN);
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // Opened the way nobody writes to it (or reads from it): every use fails.
        const int nuevo = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (nuevo >= 0 && nuevo != fd) {
            dup2(nuevo, fd);
            ::close(nuevo);
        }
    }
}

void Caracteres_utf8()
{
    // libarchive hands over an archive's UTF-8 names (a zip's flag, its
    // Unicode Path field) in the locale's character set: under the C locale
    // every non-ASCII one failed. The program's text is UTF-8 throughout.
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

QString Texto_de_version(const QString &programa)
{
    return programa
        + QStringLiteral(" " ZARVEL_VERSION "\n"
                         "Copyright (C) 2026 The Zarvel Preview authors\n"
                         "License MIT: <https://opensource.org/licenses/MIT>.\n"
                         "This is free software: you are free to change and redistribute it.\n"
                         "There is NO WARRANTY, to the extent permitted by law.\n");
}

const char *const DONDE_INFORMAR = "\nReport problems through the project's issue tracker: see README.md,\n"
                                   "\"Reporting problems\" (installed in " ZARVEL_DOCDIR ").\n"
                                   "Include the skin and what zarvel-render --check says.\n";

QString Ayuda_con_nombre(const QString &ayuda, const QString &programa)
{
    const QString inicio = QStringLiteral("Usage: ");
    if (!ayuda.startsWith(inicio))
        return ayuda;
    // The executable's name runs to the first space of the usage line.
    const qsizetype fin = ayuda.indexOf(QLatin1Char(' '), inicio.size());
    const qsizetype fin_de_linea = ayuda.indexOf(QLatin1Char('\n'));
    if (fin < 0 || (fin_de_linea >= 0 && fin > fin_de_linea))
        return inicio + programa + ayuda.mid(fin_de_linea < 0 ? ayuda.size() : fin_de_linea);
    return inicio + programa + ayuda.mid(fin);
}

QString Error_de_opcion(const QString &error_qt, const QStringList &desconocidas, const QStringList &argumentos,
                        const QStringList &conocidas)
{
    if (desconocidas.isEmpty())
        return error_qt;
    const QString &nombre = desconocidas.first();
    QString escrita = (nombre.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + nombre;
    for (const QString &a : argumentos.mid(1)) {
        if (a == QLatin1String("--"))
            break;
        const QString sin_valor = a.section(QLatin1Char('='), 0, 0);
        if (sin_valor == QLatin1Char('-') + nombre || sin_valor == QLatin1String("--") + nombre) {
            escrita = sin_valor;
            break;
        }
    }
    const QString parecida = Nombre_parecido(nombre, conocidas);
    return parecida.isEmpty() ? QStringLiteral("unknown option '%1'").arg(escrita)
                              : QStringLiteral("unknown option '%1'; did you mean '--%2'?").arg(escrita, parecida);
}

QString Carpeta_de_documentos() { return QStringLiteral(ZARVEL_DOCDIR); }

}  // namespace zarvel
