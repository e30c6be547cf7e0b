#include "ficheros.h"
#include "salida_png.h"
#include "bmp_completo.h"
#include "lineas.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStringList>
#include <QStringTokenizer>
#include <cerrno>
#include <algorithm>
#include <climits>
#include <ctime>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarvel {

namespace {

QHash<QString, QByteArray> &Bytes_recordados()
{
    static QHash<QString, QByteArray> recordados;
    return recordados;
}

// A plain stat: QFileInfo's caching machinery costs more than the call itself,
// and resolution asks once for every bitmap of every load.
bool Existe(const QString &ruta)
{
    struct stat st {};
    return ::stat(Bytes_de_ruta(ruta).constData(), &st) == 0;
}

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

bool Fallo(QString *motivo, const QString &texto)
{
    if (motivo)
        *motivo = texto;
    return false;
}

// Opens a regular file for reading; -1 and the reason (an errno or
// NO_REGULAR) otherwise. A pipe would block a read for ever and a device such
// as /dev/zero never ends, so only regular files are taken; the test is made
// on the open descriptor, so the file cannot change in between.
int Abrir_regular(const QString &ruta, int &error)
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
    return fd;
}

struct Instantanea_de_carpeta {
    bool fiable = false;  // it exists and has not changed in the last moments
    quint64 dispositivo = 0, inodo = 0;
    qint64 mtime_ns = 0, ctime_ns = 0, tamano = 0, enlaces = 0;
    bool operator==(const Instantanea_de_carpeta &o) const
    {
        return dispositivo == o.dispositivo && inodo == o.inodo && mtime_ns == o.mtime_ns && ctime_ns == o.ctime_ns
               && tamano == o.tamano && enlaces == o.enlaces;
    }
};

Instantanea_de_carpeta Instantanea_de(const QString &carpeta)
{
    struct stat st {};
    if (::stat(Bytes_de_ruta(carpeta).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    const auto ns = [](const timespec &t) { return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec; };
    timespec reloj {};
    clock_gettime(CLOCK_REALTIME, &reloj);
    // File systems stamp times from a coarse clock: within a couple of
    // seconds of a change, a second change may leave the same stamp.
    const bool reciente = ns(reloj) - std::max(ns(st.st_mtim), ns(st.st_ctim)) < 2'000'000'000;
    return {!reciente, static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino), ns(st.st_mtim),
            ns(st.st_ctim), static_cast<qint64>(st.st_size), static_cast<qint64>(st.st_nlink)};
}

Listado Leer_listado(const QString &carpeta);

// A folder's listing as the disk has it now. Listings are kept between
// loads while the folder's own stat says nothing changed in it (adding,
// removing or renaming an entry changes its mtime); one changed so recently
// that a second change could share its timestamp is listed again.
struct Listado_guardado {
    Instantanea_de_carpeta cuando;
    Listado listado;
};
QHash<QString, Listado_guardado> &Listados_guardados()
{
    static QHash<QString, Listado_guardado> guardados;
    return guardados;
}

const Listado &Listar(const QString &carpeta, Listados_de_carpetas &cache)
{
    auto it = cache.find(carpeta);
    if (it != cache.end())
        return it.value();
    const Instantanea_de_carpeta ahora = Instantanea_de(carpeta);
    if (ahora.fiable) {
        const auto guardado = Listados_guardados().constFind(carpeta);
        if (guardado != Listados_guardados().constEnd() && guardado->cuando == ahora)
            return cache.insert(carpeta, guardado->listado).value();
    }
    Listado l = Leer_listado(carpeta);
    if (ahora.fiable) {
        if (Listados_guardados().size() > 256)
            Listados_guardados().clear();
        Listados_guardados().insert(carpeta, {ahora, l});
    }
    return cache.insert(carpeta, l).value();
}

Listado Leer_listado(const QString &carpeta)
{
    Listado l;
    // Straight from the folder with opendir: QDir decodes every name as UTF-8
    // and loses the bytes of one made on Windows, which must be opened as
    // they are (and it asks for each entry's details besides).
    QStringList nombres;
    const QByteArray bytes_carpeta = Bytes_de_ruta(carpeta);
    if (DIR *d = opendir(bytes_carpeta.constData())) {
        l.abierta = true;
        QList<std::pair<QString, QByteArray>> de_windows;
        while (const dirent *e = readdir(d)) {
            const QByteArrayView crudo(e->d_name);
            if (crudo == ".." || crudo == ".")
                continue;
            if (Es_utf8_valido(crudo)) {
                nombres << QString::fromUtf8(crudo);
            } else {
                // Unpacked from a Windows archive: the name is 8-bit Windows text.
                de_windows.append({Campo(crudo, false).texto(), crudo.toByteArray()});
            }
        }
        closedir(d);
        for (const auto &[nombre, crudo] : de_windows) {
            // A real UTF-8 name that reads the same keeps its place.
            if (nombres.contains(nombre))
                continue;
            nombres << nombre;
            const QString ruta = carpeta.endsWith(QLatin1Char('/')) ? carpeta + nombre
                                                                    : carpeta + QLatin1Char('/') + nombre;
            Recordar_bytes_de_ruta(ruta, bytes_carpeta + (bytes_carpeta.endsWith('/') ? "" : "/") + crudo);
        }
    }
    nombres.sort();  // the first match in name order, whatever the disk's order
    for (const QString &n : nombres) {
        l.nombres.insert(n);
        const QString plegado = n.toCaseFolded();
        if (!l.sin_mayusculas.contains(plegado))
            l.sin_mayusculas.insert(plegado, n);
    }
    return l;
}

// Matches each component of a relative path in its folder, starting from base:
// the exact name when the folder has it, else the first name equal to it
// without regard to case. Empty when a component matches nothing, names
// something that is not a folder, or the path grows past what the system can
// open; so a value of many thousands of ".." costs time in proportion to its
// length, never to its square.
QString Resolver_desde(const QString &base, const QString &relativa, Listados_de_carpetas &cache,
                       bool *como_escrita = nullptr)
{
    if (como_escrita)
        *como_escrita = true;
    QString actual = base;
    for (const QStringView trozo : QStringTokenizer(relativa, u'/', Qt::SkipEmptyParts)) {
        QString hallada;
        if (trozo == u"." || trozo == u"..") {
            hallada = trozo.toString();  // the system resolves these; nothing to match
        } else {
            const Listado &l = Listar(actual.isEmpty() ? QStringLiteral(".") : actual, cache);
            if (!l.abierta)
                return QString();
            const QString parte = trozo.toString();
            if (l.nombres.contains(parte)) {
                hallada = parte;
            } else {
                hallada = l.sin_mayusculas.value(parte.toCaseFolded());
                if (hallada.isEmpty())
                    return QString();
                if (como_escrita)
                    *como_escrita = false;
            }
        }
        if (!actual.isEmpty() && !actual.endsWith(QLatin1Char('/')))
            actual += QLatin1Char('/');
        actual += hallada;
        if (actual.size() > PATH_MAX)
            return QString();
    }
    return actual;
}

} // namespace

void Recordar_bytes_de_ruta(const QString &ruta, const QByteArray &bytes)
{
    Bytes_recordados().insert(ruta, bytes);
}

QString Ruta_de_bytes(const QByteArray &bytes)
{
    if (Es_utf8_valido(bytes))
        return QString::fromUtf8(bytes);
    QStringList partes;
    for (const QByteArray &parte : bytes.split('/'))
        partes << Campo(parte, Es_utf8_valido(parte)).texto();
    const QString ruta = partes.join(QLatin1Char('/'));
    Recordar_bytes_de_ruta(ruta, bytes);
    return ruta;
}

QString Ruta_de_argumento(const QString &argumento, const QList<QByteArray> &crudos)
{
    for (const QByteArray &crudo : crudos) {
        if (Es_utf8_valido(crudo) || QString::fromLocal8Bit(crudo) != argumento)
            continue;
        QByteArray absoluta = crudo;
        if (!absoluta.startsWith('/'))
            absoluta = QFile::encodeName(QDir::currentPath()) + '/' + absoluta;
        return Ruta_de_bytes(absoluta);
    }
    return QFileInfo(argumento).absoluteFilePath();
}

QByteArray Bytes_de_ruta(const QString &ruta)
{
    const QHash<QString, QByteArray> &recordados = Bytes_recordados();
    // Nothing to look up for a path the system would refuse anyway.
    if (recordados.isEmpty() || ruta.size() > PATH_MAX)
        return QFile::encodeName(ruta);
    // The longest remembered folder or file the path starts with.
    for (qsizetype fin = ruta.size(); fin > 0; fin = ruta.lastIndexOf(QLatin1Char('/'), fin - 1)) {
        const auto it = recordados.constFind(ruta.left(fin));
        if (it != recordados.constEnd())
            return it.value() + QFile::encodeName(ruta.mid(fin));
        if (fin == 0)
            break;
    }
    return QFile::encodeName(ruta);
}

namespace {
// Opens a regular file for reading into f: 0, or why not (an errno or NO_REGULAR).
int Abrir_en(const QString &ruta, QFile &f)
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
} // namespace

bool Leer_fichero(const QString &ruta, QByteArray &bytes, QString *motivo)
{
    bytes.clear();
    QFile f;
    if (const int error = Abrir_en(ruta, f))
        return Fallo(motivo, Motivo_del_sistema(error));
    // A read error part-way keeps what was read up to then.
    bytes = f.readAll();
    return true;
}

bool Escribir_atomico(const QString &ruta, const QByteArray &datos, QString *motivo)
{
    QSaveFile f(ruta);
    // Unbuffered, and written straight to the temporary file's descriptor, so
    // a write the disk refuses (full, over quota) fails here with the
    // system's reason: a buffered write "succeeds" and commit() would then
    // rename a short temporary file over the old one, and QSaveFile::write
    // reports a refused write as "Unknown error".
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Fallo(motivo, f.errorString());
    if (!Escribir_todo(f.handle(), datos, motivo)) {
        f.cancelWriting();
        return false;
    }
    if (!f.commit())
        return Fallo(motivo, f.errorString());
    return true;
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
            return Fallo(motivo, errno == ENXIO ? QStringLiteral("no process is reading it")
                                                : Motivo_del_sistema(errno));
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

QString Resolver_mayusculas(const QString &ruta, Listados_de_carpetas *listados)
{
    if (ruta.isEmpty() || Existe(ruta))
        return ruta;
    Listados_de_carpetas sin_cache;
    const bool absoluta = ruta.startsWith(QLatin1Char('/'));
    const QString r = Resolver_desde(absoluta ? QStringLiteral("/") : QString(), absoluta ? ruta.mid(1) : ruta,
                                     listados ? *listados : sin_cache);
    return r.isEmpty() ? ruta : r;
}

QString Resolver_ruta(const QString &carpeta, const QString &valor, Listados_de_carpetas *listados)
{
    QString v = valor;
    v.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString completa = carpeta + QLatin1Char('/') + v;
    // The skin's folder is nearly always there as written: match only the
    // value's parts, in the listings this read has already made, which asks
    // the system nothing. A stat first failed for every name written in
    // another case, a tenth of a refresh (benchmark refresco_vs_decodificar).
    Listados_de_carpetas sin_cache;
    Listados_de_carpetas &cache = listados ? *listados : sin_cache;
    const bool listada = !carpeta.isEmpty() && Listar(carpeta, cache).abierta;
    if (listada) {
        bool como_escrita = false;
        const QString r = Resolver_desde(carpeta, v, cache, &como_escrita);
        if (!r.isEmpty())
            return como_escrita ? completa : r;  // as written, the value keeps its own spelling
    }
    // A folder that can be entered but not listed, say.
    if (Existe(completa))
        return completa;
    return listada ? completa : Resolver_mayusculas(completa, &cache);
}

bool Cargar_bitmap(const QString &ruta, QImage &imagen, QString *motivo)
{
    int error = 0;
    const int fd = Abrir_regular(ruta, error);
    if (fd < 0)
        return Fallo(motivo, Motivo_de_bitmap(error));
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Fallo(motivo, Motivo_de_bitmap(EIO));
    }
    // A bitmap of ordinary size is read whole in one call and decoded from
    // memory: the reader's probing and seeking on a file cost a system call
    // each (benchmark refresco_vs_decodificar). A huge file is read as the
    // reader asks, so a big file that is no picture costs no memory.
    constexpr qint64 LEIDO_ENTERO = 64 << 20;
    const qint64 tamano = f.size();
    QByteArray bytes;
    QBuffer memoria;
    if (tamano <= LEIDO_ENTERO) {
        bytes = f.readAll();  // shorter than it was a moment ago: decode what is there
        memoria.setBuffer(&bytes);
        memoria.open(QIODevice::ReadOnly);
    }
    const QString defecto = memoria.isOpen() ? Defecto_de_bmp(bytes, bytes.size()) : Defecto_de_bmp(f.peek(64), tamano);
    if (!defecto.isEmpty())
        return Fallo(motivo, defecto);
    // The content decides the format, never the name: skins in the wild
    // carry PNGs named .bmp.
    QImageReader lector(memoria.isOpen() ? static_cast<QIODevice *>(&memoria) : &f);
    QImage leida;
    if (!lector.read(&leida) || leida.isNull())
        return Fallo(motivo, lector.errorString());
    // Alpha is ignored: colour equality is on red, green and blue only. The
    // readers give RGB32, ARGB32 (BMP with an alpha mask, PNG, GIF), Indexed8,
    // Mono, Grayscale8 or RGBA64 (16-bit PNG), none of them premultiplied:
    // through ARGB32 every one keeps the colour of a transparent pixel, which
    // RGB32 then shows opaque. (From a premultiplied format that colour is
    // already gone.)
    if (leida.format() != QImage::Format_RGB32) {
        if (leida.format() != QImage::Format_ARGB32)
            leida.convertTo(QImage::Format_ARGB32);
        leida.convertTo(QImage::Format_RGB32);
    }
    imagen = leida;
    return true;
}

} // namespace zarvel
