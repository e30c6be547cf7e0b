#pragma once
// The one way the core reaches the disk: every open, stat, listing, write and
// watch is made here, each through the bytes of its path (nombres_de_bytes.h),
// so a name made on Windows is reached like any other. What reads on from a
// descriptor opened here (libarchive streaming a package) names no path.
// tests/una_capa_de_acceso.sh keeps every other file of the core off the disk.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "resultado.h"

class QFile;

namespace zarvel {

// What stat says of a path (links followed); existe false when it fails.
struct Estado_de_ruta {
    bool existe = false, carpeta = false, regular = false;
    quint64 dispositivo = 0, inodo = 0;
    qint64 tamano = -1, mtime_ns = 0, ctime_ns = 0, enlaces = 0;
};
Estado_de_ruta Estado_de(const QString &ruta);
inline bool Existe(const QString &ruta) { return Estado_de(ruta).existe; }
inline bool Es_carpeta(const QString &ruta) { return Estado_de(ruta).carpeta; }
inline bool Es_fichero(const QString &ruta) { return Estado_de(ruta).regular; }

// The names in a folder as the disk has them (bytes), without "." and "..".
Resultado<QList<QByteArray>> Listar_nombres(const QString &carpeta);
// Makes the folder and every missing one above it.
Hecho Crear_carpetas(const QString &carpeta);

// A regular file opened to read, as a descriptor, for reads that must cost
// no more than the system calls themselves. The descriptor is the caller's
// to close.
struct Fichero_abierto {
    int fd = -1;
    qint64 tamano = 0;
    // What fstat said of it: which file it is and when it last changed.
    quint64 dispositivo = 0, inodo = 0;
    qint64 mtime_ns = 0, ctime_ns = 0;
};
Resultado<Fichero_abierto> Abrir_regular(const QString &ruta);
// Reads on from an open descriptor: how many bytes, 0 at its end, -1 when
// it cannot be read.
qint64 Leer_de(int fd, char *destino, qint64 n);
// A part of an open file by its place, whatever thread reads it: fewer bytes
// where the file ends.
Resultado<QByteArray> Leer_trozo(int fd, qint64 desde, qint64 largo);
// A descriptor shared by whoever reads it, closed with the last of them.
std::shared_ptr<const int> Compartir_descriptor(int fd);

// A seam for the tests: called with each path just before it is opened to
// read, on the thread that opens it; it may count the opens, or hold one
// (a load still running, to see what else goes on meanwhile). Empty: none.
void Antes_de_cada_apertura(std::function<void(const QString &ruta)> f);
// A failure as the problems list words a bitmap's ("file not found",
// "permission denied").
QString Motivo_de_bitmap(const Fallo &fallo);

// Reads a whole regular file in one call, or says why it cannot be opened
// in the system's words.
Resultado<QByteArray> Leer_fichero(const QString &ruta);
// The whole of a regular file of at most maximo bytes, in one open; nothing
// when it is larger (or grew past it while read) or cannot be read.
std::optional<QByteArray> Leer_si_cabe(const QString &ruta, qint64 maximo);

// Writes a whole file so that a failure never leaves half of it: through a
// temporary file renamed over the old one, each write checked (a write the
// disk refuses makes the old file stay as it was). Else the system's reason.
Hecho Escribir_atomico(const QString &ruta, const QByteArray &datos);
// Writes a file of a folder this program fills (a gallery's pictures) in
// place: no temporary file and no flush to the disk, which an atomic save
// costs each time (benchmark galeria_vs_procesos). A refused write still
// fails with the system's reason. What was at the path (an old picture, a
// link) is removed first and a new file made, so nothing is written through
// a link; a folder there is refused.
Hecho Escribir_directo(const QString &ruta, const QByteArray &datos);
// The same, written in parts as they are made (a gallery's manifest, card by
// card, never whole in memory); Cerrar's answer counts, as a close may be
// the first to say the data did not fit.
class Escritura_directa {
public:
    Escritura_directa() = default;
    Escritura_directa(const Escritura_directa &) = delete;
    Escritura_directa &operator=(const Escritura_directa &) = delete;
    ~Escritura_directa();
    Hecho Abrir(const QString &ruta);
    Hecho Escribir(const QByteArray &datos);
    Hecho Cerrar();
private:
    int fd_ = -1;
};
// Renames a file over another in one step: a reader sees the old one or
// the new one, never half.
Hecho Renombrar(const QString &de, const QString &a);
// Puts the folder nueva at ruta in one step. A folder there is exchanged
// with it, so the old one is then at nueva; a link there is replaced,
// never followed.
Hecho Poner_carpeta(const QString &nueva, const QString &ruta);
// Removes a folder this program filled and all it holds: a link inside is
// removed as a link, never followed, and no other file system is entered.
// A folder already gone is no failure.
bool Quitar_arbol(const QString &carpeta);
// Removes a file, or a folder that is empty.
bool Quitar(const QString &ruta);
// Writes all of datos to an open descriptor; the system's reason on a short write.
Hecho Escribir_todo(int fd, const QByteArray &datos);
// A PNG of the image: a regular or new file atomically, anything else that
// exists (a FIFO, /dev/stdout) written straight through. A FIFO without a
// reader is waited for, as `cat > fifo` waits, unless told not to: then it
// fails at once ("no process is reading it").
enum class Lector { esperar, no_esperar };
Hecho Guardar_png(const QImage &imagen, const QString &ruta, Lector lector = Lector::esperar);
// What a save may replace at ruta: nothing there, a regular file, or a
// symbolic link (chain) that ends at one. A device, a FIFO, a folder or a
// dangling link is left alone.
bool Reemplazable(const QString &ruta);

// An exclusive lock (flock) on the file, made if missing, held until
// Soltar_cerrojo: its descriptor, or why not (ocupado when another process
// holds it; nobody waits for it).
Resultado<int> Tomar_cerrojo(const QString &ruta);
void Soltar_cerrojo(int fd);

// An inotify watch on the path: mascara_carpeta for a folder, else
// mascara_fichero. The watch descriptor, or why not.
Resultado<int> Anadir_vigilancia(int inotify, const QString &ruta, uint32_t mascara_carpeta, uint32_t mascara_fichero);

}  // namespace zarvel
