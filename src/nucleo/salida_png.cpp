#include "salida_png.h"

#include <csetjmp>
#include <libdeflate.h>
#include <png.h>
#include <vector>

namespace zarvel {

namespace {
void Anadir(png_structp png, png_bytep datos, png_size_t n)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(datos), qsizetype(n));
}
void Sin_vaciado(png_structp) {}
}  // namespace

namespace {
// libpng reports errors by longjmp: only plain data lives in this frame.
bool Escribir_filas(QByteArray *salida, int ancho, int alto, png_const_bytep const *filas)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, salida, Anadir, Sin_vaciado);
    png_set_IHDR(png, info, static_cast<png_uint_32>(ancho), static_cast<png_uint_32>(alto), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // No row filter: a preview's flat areas and repeated rows compress as
    // well without one, and smaller (benchmark galeria_vs_procesos).
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    // RGB32 rows as they are in memory: B, G, R and an unused byte a pixel
    // on a little-endian machine, the unused byte, R, G, B on a big-endian one.
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    png_write_rows(png, const_cast<png_bytepp>(filas), static_cast<png_uint_32>(alto));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
}  // namespace

QByteArray Png_de_libpng(const QImage &imagen)
{
    const QImage img = imagen.format() == QImage::Format_RGB32 ? imagen : imagen.convertToFormat(QImage::Format_RGB32);
    std::vector<png_const_bytep> filas(static_cast<size_t>(img.height()));
    for (int y = 0; y < img.height(); ++y)
        filas[static_cast<size_t>(y)] = img.constScanLine(y);
    QByteArray salida;
    if (!Escribir_filas(&salida, img.width(), img.height(), filas.data()))
        return QByteArray();
    return salida;
}

namespace {
void Anadir_u32(QByteArray &b, quint32 v)
{
    const char c[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    b.append(c, 4);
}

// One chunk: length, type, data, and the CRC of type and data.
void Anadir_trozo(QByteArray &png, const char tipo[4], const QByteArray &datos)
{
    Anadir_u32(png, quint32(datos.size()));
    const qsizetype desde = png.size();
    png.append(tipo, 4);
    png.append(datos);
    Anadir_u32(png, quint32(libdeflate_crc32(0, png.constData() + desde, size_t(png.size() - desde))));
}

// One compressor a thread, kept: making one costs more than a card's rows.
libdeflate_compressor *Compresor()
{
    struct Propio {
        libdeflate_compressor *c = libdeflate_alloc_compressor(1);
        ~Propio() { libdeflate_free_compressor(c); }
    };
    thread_local Propio propio;
    return propio.c;
}

// The PNG of imagen, deflated by c; through libpng where c cannot be had
// or fails.
QByteArray Png_con(const QImage &imagen, libdeflate_compressor *c)
{
    if (!c)
        return Png_de_libpng(imagen);
    const QImage img = imagen.format() == QImage::Format_RGB32 ? imagen : imagen.convertToFormat(QImage::Format_RGB32);
    const int ancho = img.width(), alto = img.height();
    // The rows as PNG holds them: a filter byte (none), then R, G, B a pixel.
    QByteArray filas(qsizetype(alto) * (1 + 3 * qsizetype(ancho)), Qt::Uninitialized);
    char *o = filas.data();
    for (int y = 0; y < alto; ++y) {
        *o++ = 0;
        const auto *p = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < ancho; ++x) {
            *o++ = char(qRed(p[x]));
            *o++ = char(qGreen(p[x]));
            *o++ = char(qBlue(p[x]));
        }
    }
    QByteArray idat(qsizetype(libdeflate_zlib_compress_bound(c, size_t(filas.size()))), Qt::Uninitialized);
    const size_t n = libdeflate_zlib_compress(c, filas.constData(), size_t(filas.size()), idat.data(), size_t(idat.size()));
    if (n == 0)
        return Png_de_libpng(img);
    idat.truncate(qsizetype(n));
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr;
    Anadir_u32(ihdr, quint32(ancho));
    Anadir_u32(ihdr, quint32(alto));
    ihdr.append("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter method choice, no interlace
    Anadir_trozo(png, "IHDR", ihdr);
    Anadir_trozo(png, "IDAT", idat);
    Anadir_trozo(png, "IEND", QByteArray());
    return png;
}

}  // namespace

QByteArray Png_de(const QImage &imagen) { return Png_con(imagen, Compresor()); }

QByteArray Png_de_con_compresor_propio(const QImage &imagen)
{
    libdeflate_compressor *c = libdeflate_alloc_compressor(1);
    QByteArray png = Png_con(imagen, c);
    libdeflate_free_compressor(c);
    return png;
}

}  // namespace zarvel
