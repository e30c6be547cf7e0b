#include "acceso.h"
#include "nombres_de_bytes.h"
#include "salida_png.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <atomic>
#include <memory>
#include <mutex>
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

namespace {
// The system's words for why a file did not open: "No such file or directory".
QString Motivo_del_sistema(int error)
{
    if (error == NO_REGULAR)
        return QStringLiteral("Not a regular file");
    return QString::fromLocal8Bit(std::strerror(error));
}

qint64 Nanosegundos(const timespec &t) { return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec; }
}  // namespace

Fallo Fallo_al_leer(int error)
{
    const Clase_de_fallo clase = error == ENOENT ? Clase_de_fallo::no_existe
        : error == EISDIR                        ? Clase_de_fallo::es_carpeta
        : error == NO_REGULAR                    ? Clase_de_fallo::no_regular
                                                 : Clase_de_fallo::no_se_lee;
    return {clase, Motivo_del_sistema(error), {}};
}

Fallo Fallo_al_escribir(int error) { return {Clase_de_fallo::no_se_escribe, Motivo_del_sistema(error), {}}; }

// The same reason as the problems list words a bitmap's: "permission denied".
QString Motivo_de_bitmap(const Fallo &fallo)
{
    switch (fallo.clase) {
    case Clase_de_fallo::no_existe: return QStringLiteral("file not found");
    case Clase_de_fallo::es_carpeta: return QStringLiteral("is a folder");
    case Clase_de_fallo::no_regular: return QStringLiteral("not a regular file");
    default: break;
    }
    QString m = fallo.texto;
    if (!m.isEmpty())
        m[0] = m[0].toLower();
    return m;
}

// Opens a regular file for reading. A pipe would block a read for ever and a
// device such as /dev/zero never ends, so only regular files are taken; the
// test is made on the open descriptor, so the file cannot change in between.
namespace {
// Set by a test alone: the flag keeps every other open from paying for the lock.
std::atomic<bool> hay_antes_de_abrir{false};
std::mutex cerrojo_antes_de_abrir;
std::shared_ptr<const std::function<void(const QString &)>> antes_de_abrir;
}  // namespace

void Antes_de_cada_apertura(std::function<void(const QString &ruta)> f)
{
    const std::lock_guard<std::mutex> l(cerrojo_antes_de_abrir);
    antes_de_abrir = f ? std::make_shared<const std::function<void(const QString &)>>(std::move(f)) : nullptr;
    hay_antes_de_abrir = bool(antes_de_abrir);
}

Resultado<Fichero_abierto> Abrir_regular(const QString &ruta)
{
    if (ruta.isEmpty())
        return Fallo_al_leer(ENOENT);
    if (hay_antes_de_abrir) {
        std::shared_ptr<const std::function<void(const QString &)>> f;
        {
            const std::lock_guard<std::mutex> l(cerrojo_antes_de_abrir);
            f = antes_de_abrir;
        }
        if (f)
            (*f)(ruta);
    }
    const int fd = ::open(Bytes_de_ruta(ruta).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return Fallo_al_leer(errno);
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Fallo_al_leer(S_ISDIR(st.st_mode) ? EISDIR : NO_REGULAR);
    }
    return Fichero_abierto{fd, static_cast<qint64>(st.st_size), static_cast<quint64>(st.st_dev),
                           static_cast<quint64>(st.st_ino), Nanosegundos(st.st_mtim), Nanosegundos(st.st_ctim)};
}

qint64 Leer_de(int fd, char *destino, qint64 n)
{
    for (;;) {
        const ssize_t r = ::read(fd, destino, size_t(n));
        if (r >= 0 || errno != EINTR)
            return r;
    }
}

Resultado<QByteArray> Leer_trozo(int fd, qint64 desde, qint64 largo)
{
    QByteArray r(qsizetype(largo), Qt::Uninitialized);
    qint64 hecho = 0;
    while (hecho < largo) {
        const ssize_t n = ::pread(fd, r.data() + hecho, size_t(largo - hecho), off_t(desde + hecho));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Fallo_al_leer(errno);
        if (n == 0)
            break;
        hecho += n;
    }
    r.truncate(qsizetype(hecho));
    return r;
}

std::shared_ptr<const int> Compartir_descriptor(int fd)
{
    return std::shared_ptr<const int>(new int(fd), [](const int *p) {
        ::close(*p);
        delete p;
    });
}

Estado_de_ruta Estado_de(const QString &ruta)
{
    struct stat st {};
    if (ruta.isEmpty() || ::stat(Bytes_de_ruta(ruta).constData(), &st) != 0)
        return {};
    return {true,
            S_ISDIR(st.st_mode),
            S_ISREG(st.st_mode),
            static_cast<quint64>(st.st_dev),
            static_cast<quint64>(st.st_ino),
            static_cast<qint64>(st.st_size),
            Nanosegundos(st.st_mtim),
            Nanosegundos(st.st_ctim),
            static_cast<qint64>(st.st_nlink)};
}

Resultado<QList<QByteArray>> Listar_nombres(const QString &carpeta)
{
    QList<QByteArray> nombres;
    DIR *d = opendir(Bytes_de_ruta(carpeta).constData());
    if (!d)
        return Fallo_al_leer(errno);
    while (const dirent *e = readdir(d)) {
        const QByteArrayView crudo(e->d_name);
        if (crudo != ".." && crudo != ".")
            nombres << crudo.toByteArray();
    }
    closedir(d);
    return nombres;
}

Hecho Crear_carpetas(const QString &carpeta)
{
    // Each missing folder from the top, through the bytes of the path.
    const QByteArray bytes = Bytes_de_ruta(carpeta);
    for (qsizetype i = 1; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '/')
            continue;
        const QByteArray parte = bytes.left(i);
        if (::mkdir(parte.constData(), 0777) != 0 && errno != EEXIST)
            return Fallo_al_escribir(errno);
    }
    struct stat st {};
    if (::stat(bytes.constData(), &st) != 0)
        return Fallo_al_escribir(errno);
    if (!S_ISDIR(st.st_mode))
        return Fallo_al_escribir(ENOTDIR);  // not "File exists" for a file in the way
    return {};
}

Resultado<int> Tomar_cerrojo(const QString &ruta)
{
    const int fd = ::open(Bytes_de_ruta(ruta).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return Fallo_al_escribir(errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        Fallo f = Fallo_al_escribir(errno);
        if (errno == EWOULDBLOCK)
            f.clase = Clase_de_fallo::ocupado;
        ::close(fd);
        return f;
    }
    return fd;
}

void Soltar_cerrojo(int fd)
{
    if (fd >= 0)
        ::close(fd);  // the lock goes with its descriptor
}

Resultado<int> Anadir_vigilancia(int inotify, const QString &ruta, uint32_t mascara_carpeta, uint32_t mascara_fichero)
{
    const QByteArray bytes = Bytes_de_ruta(ruta);
    struct stat st {};
    if (::stat(bytes.constData(), &st) != 0)
        return Fallo_al_leer(errno);
    const int wd = inotify_add_watch(inotify, bytes.constData(), S_ISDIR(st.st_mode) ? mascara_carpeta : mascara_fichero);
    if (wd < 0)
        return Fallo_al_leer(errno);
    return wd;
}

Resultado<QByteArray> Leer_fichero(const QString &ruta)
{
    Resultado<Fichero_abierto> abierto = Abrir_regular(ruta);
    if (!abierto)
        return abierto.fallo();
    QFile f;
    if (!f.open(abierto->fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(abierto->fd);
        return Fallo_al_leer(EIO);
    }
    // A read error part-way keeps what was read up to then.
    return f.readAll();
}

std::optional<QByteArray> Leer_si_cabe(const QString &ruta, qint64 maximo)
{
    const Resultado<Fichero_abierto> abierto = Abrir_regular(ruta);
    if (!abierto)
        return std::nullopt;
    std::optional<QByteArray> r;
    if (abierto->tamano <= maximo) {
        QByteArray bytes(qsizetype(maximo + 1), Qt::Uninitialized);
        qint64 hecho = 0, n = 0;
        while (hecho <= maximo && (n = Leer_de(abierto->fd, bytes.data() + hecho, maximo + 1 - hecho)) > 0)
            hecho += n;
        if (n >= 0 && hecho <= maximo) {
            bytes.truncate(qsizetype(hecho));
            bytes.squeeze();
            r = std::move(bytes);
        }
    }
    ::close(abierto->fd);
    return r;
}

Hecho Escribir_atomico(const QString &ruta, const QByteArray &datos)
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
            return Fallo_al_escribir(errno);
        destino = real;
    }
    const bool habia = ::stat(destino.constData(), &st) == 0 && S_ISREG(st.st_mode);
    QByteArray temporal;
    int fd = -1;
    for (int intento = 0; fd < 0 && intento < 64; ++intento) {
        temporal = destino + '.' + QByteArray::number(QRandomGenerator::system()->generate(), 36) + ".tmp";
        fd = ::open(temporal.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST)
            return Fallo_al_escribir(errno);
    }
    if (fd < 0)
        return Fallo_al_escribir(EEXIST);
    if (habia)
        (void)::fchmod(fd, st.st_mode & 07777);  // as QSaveFile, at best: a file not ours may refuse it
    Hecho hecho = Escribir_todo(fd, datos);
    if (hecho && ::fsync(fd) != 0)
        hecho = Fallo_al_escribir(errno);
    if (::close(fd) != 0 && hecho)
        hecho = Fallo_al_escribir(errno);
    if (hecho && ::rename(temporal.constData(), destino.constData()) != 0)
        hecho = Fallo_al_escribir(errno);
    if (!hecho)
        ::unlink(temporal.constData());
    return hecho;
}

Hecho Escribir_todo(int fd, const QByteArray &datos)
{
    const char *p = datos.constData();
    qsizetype resto = datos.size();
    while (resto > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(resto));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Fallo_al_escribir(n < 0 ? errno : EIO);
        p += n;
        resto -= n;
    }
    return {};
}

Hecho Escritura_directa::Abrir(const QString &ruta)
{
    // A new file, not the old one truncated: truncating makes ext4 write the
    // new data out at close (its guard for files replaced that way), which a
    // gallery run over the last one would pay for every picture.
    const QByteArray bytes = Bytes_de_ruta(ruta);
    if (::unlink(bytes.constData()) != 0 && errno != ENOENT)
        return Fallo_al_escribir(errno);
    fd_ = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0)
        return Fallo_al_escribir(errno);
    return {};
}

Hecho Escritura_directa::Escribir(const QByteArray &datos)
{
    if (fd_ < 0)
        return Fallo_al_escribir(EBADF);
    return Escribir_todo(fd_, datos);
}

Hecho Escritura_directa::Cerrar()
{
    const int fd = std::exchange(fd_, -1);
    // Some file systems say only at close that the data did not fit.
    if (fd >= 0 && ::close(fd) != 0)
        return Fallo_al_escribir(errno);
    return {};
}

Escritura_directa::~Escritura_directa() { (void)Cerrar(); }

Hecho Escribir_directo(const QString &ruta, const QByteArray &datos)
{
    Escritura_directa e;
    if (Hecho abierto = e.Abrir(ruta); !abierto)
        return abierto;
    Hecho escrito = e.Escribir(datos);
    Hecho cerrado = e.Cerrar();
    return !escrito ? escrito : cerrado;  // the first failure is the one to tell
}

Hecho Renombrar(const QString &de, const QString &a)
{
    if (::rename(Bytes_de_ruta(de).constData(), Bytes_de_ruta(a).constData()) != 0)
        return Fallo_al_escribir(errno);
    return {};
}

Hecho Poner_carpeta(const QString &nueva, const QString &ruta)
{
    const QByteArray de = Bytes_de_ruta(nueva), a = Bytes_de_ruta(ruta);
    struct stat st {};
    if (::lstat(a.constData(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(a.constData()) != 0)
        return Fallo_al_escribir(errno);
    if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, a.constData(), RENAME_EXCHANGE) == 0)
        return {};
    if (errno != ENOENT)
        return Fallo_al_escribir(errno);
    return Renombrar(nueva, ruta);  // nothing there yet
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

Hecho Guardar_png(const QImage &imagen, const QString &ruta, Lector lector)
{
    const QByteArray png = Png_de(imagen);
    struct stat st {};
    const QByteArray bytes = Bytes_de_ruta(ruta);
    if (::stat(bytes.constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        // A FIFO or a device: there is nothing to rename over.
        const bool sin_esperar = lector == Lector::no_esperar;
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CLOEXEC | (sin_esperar ? O_NONBLOCK : 0));
        if (fd < 0)
            return errno == ENXIO ? Fallo{Clase_de_fallo::no_se_escribe, QStringLiteral("no process is reading it"), {}}
                                  : Fallo_al_escribir(errno);
        // Blocking again for the write: a PNG is larger than a pipe holds.
        if (sin_esperar)
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        Hecho escrito = Escribir_todo(fd, png);
        ::close(fd);
        return escrito;
    }
    return Escribir_atomico(ruta, png);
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
