#include "acceso.h"
#include "nombres_de_bytes.h"
#include "salida_png.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>
#include <dirent.h>
#include <cstdio>
#include <fcntl.h>
#include <ftw.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarvel {

// Not an errno: the path names something other than a regular file or folder.
constexpr int NO_REGULAR = -1;

// The system's words for why a file did not open: "No such file or directory".
QString Motivo_del_sistema(int error)
{
    if (error == NO_REGULAR)
        return QStringLiteral("Not a regular file");
    return QString::fromLocal8Bit(std::strerror(error));
}

// The same reason as the problems list words a bitmap's: "permission denied".
QString Motivo_de_bitmap(int error)
{
    switch (error) {
    case ENOENT: return QStringLiteral("file not found");
    case EISDIR: return QStringLiteral("is a folder");
    case NO_REGULAR: return QStringLiteral("not a regular file");
    default: break;
    }
    QString m = Motivo_del_sistema(error);
    if (!m.isEmpty())
        m[0] = m[0].toLower();
    return m;
}

// Opens a regular file for reading; -1 and the reason (an errno or
// NO_REGULAR) otherwise. A pipe would block a read for ever and a device such
// as /dev/zero never ends, so only regular files are taken; the test is made
// on the open descriptor, so the file cannot change in between.
int Abrir_regular(const QString &ruta, int &error, qint64 *tamano)
{
    error = ENOENT;
    if (ruta.isEmpty())
        return -1;
    const int fd = ::open(Bytes_de_ruta(ruta).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : NO_REGULAR;
        ::close(fd);
        return -1;
    }
    if (tamano)
        *tamano = static_cast<qint64>(st.st_size);
    return fd;
}

namespace {
// Opens a regular file for reading into f: 0, or why not (an errno, or -1
// for something that is neither a regular file nor a folder: a pipe would
// block a read for ever and /dev/zero never ends).
int Abrir_para_leer(const QString &ruta, QFile &f)
{
    int error = 0;
    const int fd = Abrir_regular(ruta, error);
    if (fd < 0)
        return error;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return EIO;
    }
    return 0;
}
}  // namespace

Estado_de_ruta Estado_de(const QString &ruta)
{
    struct stat st {};
    if (ruta.isEmpty() || ::stat(Bytes_de_ruta(ruta).constData(), &st) != 0)
        return {};
    const auto ns = [](const timespec &t) { return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return {true,
            S_ISDIR(st.st_mode),
            S_ISREG(st.st_mode),
            static_cast<quint64>(st.st_dev),
            static_cast<quint64>(st.st_ino),
            static_cast<qint64>(st.st_size),
            ns(st.st_mtim),
            ns(st.st_ctim),
            static_cast<qint64>(st.st_nlink)};
}

bool Listar_nombres(const QString &carpeta, QList<QByteArray> &nombres)
{
    nombres.clear();
    DIR *d = opendir(Bytes_de_ruta(carpeta).constData());
    if (!d)
        return false;
    while (const dirent *e = readdir(d)) {
        const QByteArrayView crudo(e->d_name);
        if (crudo != ".." && crudo != ".")
            nombres << crudo.toByteArray();
    }
    closedir(d);
    return true;
}

bool Crear_carpetas(const QString &carpeta)
{
    // Each missing folder from the top, through the bytes of the path.
    const QByteArray bytes = Bytes_de_ruta(carpeta);
    for (qsizetype i = 1; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '/')
            continue;
        const QByteArray parte = bytes.left(i);
        if (::mkdir(parte.constData(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    if (::stat(bytes.constData(), &st) != 0)
        return false;
    errno = S_ISDIR(st.st_mode) ? 0 : ENOTDIR;  // not "File exists" for a file in the way
    return S_ISDIR(st.st_mode);
}

int Tomar_cerrojo(const QString &ruta)
{
    const int fd = ::open(Bytes_de_ruta(ruta).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

void Soltar_cerrojo(int fd)
{
    if (fd >= 0)
        ::close(fd);  // the lock goes with its descriptor
}

int Anadir_vigilancia(int inotify, const QString &ruta, uint32_t mascara_carpeta, uint32_t mascara_fichero)
{
    const QByteArray bytes = Bytes_de_ruta(ruta);
    struct stat st {};
    if (::stat(bytes.constData(), &st) != 0)
        return -1;
    return inotify_add_watch(inotify, bytes.constData(), S_ISDIR(st.st_mode) ? mascara_carpeta : mascara_fichero);
}

bool Leer_fichero(const QString &ruta, QByteArray &bytes, QString *motivo)
{
    bytes.clear();
    QFile f;
    if (const int error = Abrir_para_leer(ruta, f))
        return Fallo(motivo, Motivo_del_sistema(error));
    // A read error part-way keeps what was read up to then.
    bytes = f.readAll();
    return true;
}

bool Escribir_atomico(const QString &ruta, const QByteArray &datos, QString *motivo)
{
    // As QSaveFile saves, but through the path's bytes (QSaveFile takes the
    // path as text, and a name that is not UTF-8 would be written under
    // another): a link is followed to the file it names; a temporary file
    // beside that is written whole, each write checked (a write the disk
    // refuses fails here with the system's reason and the old file stays),
    // flushed to the disk and renamed over it, keeping the old file's
    // permissions.
    QByteArray destino = Bytes_de_ruta(ruta);
    struct stat st {};
    if (::lstat(destino.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char real[PATH_MAX];
        if (!::realpath(destino.constData(), real))
            return Fallo(motivo, Motivo_del_sistema(errno));
        destino = real;
    }
    const bool habia = ::stat(destino.constData(), &st) == 0 && S_ISREG(st.st_mode);
    QByteArray temporal;
    int fd = -1;
    for (int intento = 0; fd < 0 && intento < 64; ++intento) {
        temporal = destino + '.' + QByteArray::number(QRandomGenerator::system()->generate(), 36) + ".tmp";
        fd = ::open(temporal.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST)
            return Fallo(motivo, Motivo_del_sistema(errno));
    }
    if (fd < 0)
        return Fallo(motivo, Motivo_del_sistema(EEXIST));
    if (habia)
        (void)::fchmod(fd, st.st_mode & 07777);  // as QSaveFile, at best: a file not ours may refuse it
    bool hecho = Escribir_todo(fd, datos, motivo);
    if (hecho && ::fsync(fd) != 0)
        hecho = Fallo(motivo, Motivo_del_sistema(errno));
    if (::close(fd) != 0 && hecho)
        hecho = Fallo(motivo, Motivo_del_sistema(errno));
    if (hecho && ::rename(temporal.constData(), destino.constData()) != 0)
        hecho = Fallo(motivo, Motivo_del_sistema(errno));
    if (!hecho)
        ::unlink(temporal.constData());
    return hecho;
}

bool Escribir_todo(int fd, const QByteArray &datos, QString *motivo)
{
    const char *p = datos.constData();
    qsizetype resto = datos.size();
    while (resto > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(resto));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Fallo(motivo, Motivo_del_sistema(n < 0 ? errno : EIO));
        p += n;
        resto -= n;
    }
    return true;
}

bool Escritura_directa::Abrir(const QString &ruta, QString *motivo)
{
    // A new file, not the old one truncated: truncating makes ext4 write the
    // new data out at close (its guard for files replaced that way), which a
    // gallery run over the last one would pay for every picture.
    const QByteArray bytes = Bytes_de_ruta(ruta);
    if (::unlink(bytes.constData()) != 0 && errno != ENOENT)
        return Fallo(motivo, Motivo_del_sistema(errno));
    fd_ = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0)
        return Fallo(motivo, Motivo_del_sistema(errno));
    return true;
}

bool Escritura_directa::Escribir(const QByteArray &datos, QString *motivo)
{
    return fd_ >= 0 && Escribir_todo(fd_, datos, motivo);
}

bool Escritura_directa::Cerrar(QString *motivo)
{
    const int fd = std::exchange(fd_, -1);
    // Some file systems say only at close that the data did not fit.
    if (fd >= 0 && ::close(fd) != 0)
        return Fallo(motivo, Motivo_del_sistema(errno));
    return true;
}

Escritura_directa::~Escritura_directa() { Cerrar(); }

bool Escribir_directo(const QString &ruta, const QByteArray &datos, QString *motivo)
{
    Escritura_directa e;
    if (!e.Abrir(ruta, motivo))
        return false;
    const bool escrito = e.Escribir(datos, motivo);
    return e.Cerrar(escrito ? motivo : nullptr) && escrito;
}

bool Renombrar(const QString &de, const QString &a, QString *motivo)
{
    if (::rename(Bytes_de_ruta(de).constData(), Bytes_de_ruta(a).constData()) != 0)
        return Fallo(motivo, Motivo_del_sistema(errno));
    return true;
}

bool Poner_carpeta(const QString &nueva, const QString &ruta, QString *motivo)
{
    const QByteArray de = Bytes_de_ruta(nueva), a = Bytes_de_ruta(ruta);
    struct stat st {};
    if (::lstat(a.constData(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(a.constData()) != 0)
        return Fallo(motivo, Motivo_del_sistema(errno));
    if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, a.constData(), RENAME_EXCHANGE) == 0)
        return true;
    if (errno != ENOENT)
        return Fallo(motivo, Motivo_del_sistema(errno));
    return Renombrar(nueva, ruta, motivo);  // nothing there yet
}

namespace {
int Quitar_entrada(const char *ruta, const struct stat *, int, struct FTW *)
{
    return ::remove(ruta) == 0 || errno == ENOENT ? 0 : -1;
}
}  // namespace

bool Quitar_arbol(const QString &carpeta)
{
    // Depth first, links removed as links, never into another file system.
    const int r = ::nftw(Bytes_de_ruta(carpeta).constData(), Quitar_entrada, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
    return r == 0 || errno == ENOENT;
}

bool Quitar(const QString &ruta) { return ::remove(Bytes_de_ruta(ruta).constData()) == 0; }

bool Guardar_png(const QImage &imagen, const QString &ruta, QString *motivo, Lector lector)
{
    const QByteArray png = Png_de(imagen);
    struct stat st {};
    const QByteArray bytes = Bytes_de_ruta(ruta);
    if (::stat(bytes.constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        // A FIFO or a device: there is nothing to rename over.
        const bool sin_esperar = lector == Lector::no_esperar;
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CLOEXEC | (sin_esperar ? O_NONBLOCK : 0));
        if (fd < 0)
            return Fallo(motivo,
                         errno == ENXIO ? QStringLiteral("no process is reading it") : Motivo_del_sistema(errno));
        // Blocking again for the write: a PNG is larger than a pipe holds.
        if (sin_esperar)
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        const bool escrito = Escribir_todo(fd, png, motivo);
        ::close(fd);
        return escrito;
    }
    return Escribir_atomico(ruta, png, motivo);
}

bool Reemplazable(const QString &ruta)
{
    const QByteArray bytes = Bytes_de_ruta(ruta);
    struct stat st {};
    if (::lstat(bytes.constData(), &st) != 0)
        return errno == ENOENT;
    // stat follows the links to what a save would rename over.
    return ::stat(bytes.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace zarvel
