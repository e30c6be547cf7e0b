#include "bitmaps.h"
#include "acceso.h"
#include "bmp_completo.h"
#include "tabla_compartida.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <atomic>
#include <cerrno>
#include <optional>
#include <unistd.h>

namespace zarvel {

namespace {
// Decodes from an open device: the content decides the format.
Resultado<QImage> Decodificar(QIODevice &fuente);
// A file read that is no picture we draw.
Fallo Ilegible(const QString &texto) { return {Clase_de_fallo::no_se_lee, texto, {}}; }
}  // namespace

Fallo Fallo_de_bitmap(const Fallo &al_abrir) { return al_abrir.dicho(Motivo_de_bitmap(al_abrir)); }

namespace {
struct Decodificado {
    quint64 dispositivo, inodo;
    qint64 tamano, mtime_ns, ctime_ns;
    QImage imagen;
    bool de(const Fichero_abierto &f) const
    {
        return dispositivo == f.dispositivo && inodo == f.inodo && tamano == f.tamano && mtime_ns == f.mtime_ns
            && ctime_ns == f.ctime_ns;
    }
};
std::atomic<bool> recordar{false};
Tabla_compartida<QString, Decodificado> decodificados;
constexpr qsizetype BITMAPS_RECORDADOS = 512;  // a few skins' worth: a full skin names seventeen

// The bitmap of an open file as decoded before, if it is still that file.
std::optional<QImage> Recordado(const QString &ruta, const Fichero_abierto &f)
{
    if (!recordar.load(std::memory_order_relaxed))
        return std::nullopt;
    const std::optional<Decodificado> d = decodificados.Buscar(ruta);
    return d && d->de(f) ? std::optional<QImage>(d->imagen) : std::nullopt;
}

Resultado<QImage> Recordar(const QString &ruta, const Fichero_abierto &f, Resultado<QImage> r)
{
    if (r && recordar.load(std::memory_order_relaxed))
        decodificados.Guardar(ruta, {f.dispositivo, f.inodo, f.tamano, f.mtime_ns, f.ctime_ns, *r}, BITMAPS_RECORDADOS);
    return r;
}
}  // namespace

void Recordar_bitmaps(bool si)
{
    recordar = si;
    if (!si)
        decodificados.Vaciar();
}

void Olvidar_bitmaps() { decodificados.Vaciar(); }

namespace {
// Qt's JPEG reader draws a file cut short with grey where the data ends and
// calls it a success. Its scan must end at an end-of-image marker: inside
// the scan's data 0xFF is always followed by 0 or a restart marker, so the
// last FF D9 after the last start of scan (FF DA) is that end.
bool Jpeg_cortado(const QByteArray &bytes)
{
    if (!bytes.startsWith("\xFF\xD8\xFF"))
        return false;
    const qsizetype sos = bytes.lastIndexOf("\xFF\xDA");
    return sos < 0 || bytes.lastIndexOf("\xFF\xD9") < sos;
}
}  // namespace

Resultado<QImage> Decodificar_bitmap(const QByteArray &bytes)
{
    const QString defecto = Defecto_de_bmp(bytes, bytes.size());
    if (!defecto.isEmpty())
        return Ilegible(defecto);
    if (Jpeg_cortado(bytes))
        return Ilegible(QStringLiteral("truncated"));
    QByteArray copia = bytes;  // shared, not copied: QBuffer only reads it
    if (QByteArray ancha = Bmp_de_2_bits_en_4(bytes); !ancha.isEmpty())
        copia = std::move(ancha);
    QBuffer memoria(&copia);
    memoria.open(QIODevice::ReadOnly);
    return Decodificar(memoria);
}

Resultado<QImage> Cargar_bitmap(const QString &ruta)
{
    const Resultado<Fichero_abierto> abierto = Abrir_regular(ruta);
    if (!abierto)
        return Fallo_de_bitmap(abierto.fallo());
    const int fd = abierto->fd;
    const qint64 tamano = abierto->tamano;
    if (std::optional<QImage> antes = Recordado(ruta, *abierto)) {
        ::close(fd);
        return *std::move(antes);
    }
    // A bitmap of ordinary size is read whole by read(2) into a buffer of
    // its size and decoded from memory: QFile's open on the descriptor and
    // its readAll add a seek and stats to each of a refresh's seventeen
    // bitmaps, and the reader's probing on a file a call each (benchmark
    // refresco_vs_decodificar). A huge file is read as the reader asks, so a
    // big file that is no picture costs no memory.
    constexpr qint64 LEIDO_ENTERO = 64 << 20;
    QByteArray bytes;
    QFile f;
    if (tamano <= LEIDO_ENTERO) {
        bytes.resize(static_cast<qsizetype>(tamano));
        qsizetype leidos = 0;
        while (leidos < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + leidos, static_cast<size_t>(bytes.size() - leidos));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {  // the disk's own failure, not a short file
                const int fallo = errno;
                ::close(fd);
                return Fallo_de_bitmap(Fallo_al_leer(fallo));
            }
            if (n == 0)
                break;  // shorter than it was a moment ago: decode what is there
            leidos += n;
        }
        ::close(fd);
        bytes.truncate(leidos);
        return Recordar(ruta, *abierto, Decodificar_bitmap(bytes));
    }
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Fallo_de_bitmap(Fallo_al_leer(EIO));
    }
    const QString defecto = Defecto_de_bmp(f.peek(64), tamano);
    if (!defecto.isEmpty())
        return Ilegible(defecto);
    return Decodificar(f);
}

namespace {
Resultado<QImage> Decodificar(QIODevice &fuente)
{
    // The content decides the format, never the name: skins in the wild
    // carry PNGs named .bmp.
    QImageReader lector(&fuente);
    // Its size from the header, before anything is allocated: Qt would
    // refuse a huge one with a message of its own on stderr.
    if (const QSize s = lector.size(); s.isValid() && s.width() > 0 && s.height() > PIXELES_MAXIMOS / s.width())
        return Ilegible(Demasiados_pixeles(s.width(), s.height()));
    QImage leida;
    if (!lector.read(&leida) || leida.isNull())
        return Ilegible(lector.errorString());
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
    return leida;
}
}  // namespace

}  // namespace zarvel
