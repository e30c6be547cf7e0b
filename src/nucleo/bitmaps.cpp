#include "bitmaps.h"
#include "acceso.h"
#include "bmp_completo.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace zarvel {

namespace {
bool Fallo(QString *motivo, const QString &texto)
{
    if (motivo)
        *motivo = texto;
    return false;
}
} // namespace

bool Cargar_bitmap(const QString &ruta, QImage &imagen, QString *motivo)
{
    QFile f;
    if (const int error = Abrir_para_leer(ruta, f))
        return Fallo(motivo, Motivo_de_bitmap(error));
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
