#pragma once
// What both programs settle about their own process before Qt, fontconfig or
// anything else of theirs starts.
#include <QString>
#include <QStringList>

namespace zarvel {

// Run first in main:
// - SIGXFSZ is ignored, so a write past RLIMIT_FSIZE fails with EFBIG and is
//   reported like a full disk instead of killing the process without a word;
// - a closed standard descriptor (0, 1 or 2) is opened on /dev/null with the
//   opposite mode, so nothing opened later takes its number and a write to a
//   closed stdout fails (EBADF) instead of landing in someone else's file.
// - TZ, when unset, names the system's zone file, which the C library then
//   reads once instead of stating it at every time conversion.
void Preparar_proceso();
// After the application object has set the locale from the environment:
// characters as UTF-8 when that locale's are not (LC_CTYPE only).
void Caracteres_utf8();

// Qt's --help starts "Usage: <argv[0]> ..." (or "<executable_name>" before an
// application exists); both programs give their own name there.
QString Ayuda_con_nombre(const QString &ayuda, const QString &programa);

// What --version prints, GNU style: the name and version, the copyright,
// the licence and the absence of warranty.
QString Texto_de_version(const QString &programa);
// Where the installed documents are (docs/*.md, the README).
QString Carpeta_de_documentos();
// The last lines of --help: where problems are reported.
extern const char *const DONDE_INFORMAR;

// QCommandLineParser's message for an unknown option drops its dashes
// ("Unknown option 'bogus'."): the option as the user typed it, and the
// long option it is plainly a slip of, by the rule for a skin's keys
// (conocidas: the long names, without dashes).
QString Error_de_opcion(const QString &error_qt, const QStringList &desconocidas, const QStringList &argumentos,
                        const QStringList &conocidas = {});

}  // namespace zarvel
