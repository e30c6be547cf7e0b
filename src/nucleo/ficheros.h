#pragma once
// Everything the core reads from disk goes through here: whole text files,
// bitmaps, and the folder listings that match Windows-made names.
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>

namespace zarvel {

// Reads a whole regular file in one call. False when it cannot be opened
// (missing, a folder, a pipe or device, no access); motivo then says why in
// the system's words ("No such file or directory").
bool Leer_fichero(const QString &ruta, QByteArray &bytes, QString *motivo = nullptr);

// Loads a bitmap as RGB32. On failure the image is left as it was and motivo
// says why, in the system's words ("permission denied").
bool Cargar_bitmap(const QString &ruta, QImage &imagen, QString *motivo = nullptr);

// Writes a whole file so that a failure never leaves half of it: through a
// temporary file renamed over the old one, each write checked (a write the
// disk refuses makes the old file stay as it was). False and the system's
// reason otherwise.
bool Escribir_atomico(const QString &ruta, const QByteArray &datos, QString *motivo = nullptr);
// A PNG of the image: a regular or new file atomically, anything else that
// exists (a FIFO, /dev/stdout) written straight through. A FIFO without a
// reader is waited for, as `cat > fifo` waits, unless told not to: then it
// fails at once ("no process is reading it").
enum class Lector { esperar, no_esperar };
bool Guardar_png(const QImage &imagen, const QString &ruta, QString *motivo = nullptr,
                 Lector lector = Lector::esperar);
// What a save may replace at ruta: nothing there, a regular file, or a
// symbolic link (chain) that ends at one. A device, a FIFO, a folder or a
// dangling link is left alone.
bool Reemplazable(const QString &ruta);
// Writes all of datos to an open descriptor; false and errno's reason on a short write.
bool Escribir_todo(int fd, const QByteArray &datos, QString *motivo = nullptr);

// Folder listings made while matching names without regard to case; one load
// keeps one, so every refresh still sees the disk as it is now.
struct Listado {
    bool abierta = false;                   // the folder could be read
    QSet<QString> nombres;                  // as they are on disk
    QHash<QString, QString> sin_mayusculas; // folded name -> first name on disk that folds so
};
using Listados_de_carpetas = QHash<QString, Listado>;

// Skins are written on Windows: "\" separates folders and names may differ in
// case from the files. The exact name wins when it exists. The value is
// always appended to the skin's folder, even an absolute one.
QString Resolver_ruta(const QString &carpeta, const QString &valor, Listados_de_carpetas *listados = nullptr);
QString Resolver_mayusculas(const QString &ruta, Listados_de_carpetas *listados = nullptr);

// Qt decodes file names as UTF-8 and turns other bytes into U+FFFD, so a name
// made on Windows (caf\xe9.bmp) cannot be reached through its QString. Such a
// name is read as Windows-1252 and its bytes are remembered here; every open
// of the core asks for the bytes of the path it opens.
void Recordar_bytes_de_ruta(const QString &ruta, const QByteArray &bytes);
// The text of a path given as bytes (a command-line argument): each
// component that is not UTF-8 is read as Windows-1252, and then remembered.
QString Ruta_de_bytes(const QByteArray &bytes);
QByteArray Bytes_de_ruta(const QString &ruta);
// A file named on the command line, made absolute. Qt decodes arguments as
// UTF-8 and loses other bytes, so an argument that is not UTF-8 (a name from
// a Windows archive) is found among argv's own bytes (crudos) and opened
// through them.
QString Ruta_de_argumento(const QString &argumento, const QList<QByteArray> &crudos);

} // namespace zarvel
