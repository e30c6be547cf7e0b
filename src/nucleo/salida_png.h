#pragma once
// The PNG bytes of an image, for every PNG the programs write.
#include <QByteArray>
#include <QImage>

namespace zarvel {

// 8-bit RGB with no row filter, deflated at the fastest level in one call by
// libdeflate (benchmark png_libdeflate_vs_libpng), one compressor a thread:
// Qt's writer tries every filter on every row, most of the time of a contact
// sheet (benchmark hoja_vs_render). Empty if it fails.
QByteArray Png_de(const QImage &imagen);
// The same through libpng and zlib, and with a compressor made for this
// picture alone: what Png_de was measured against.
QByteArray Png_de_libpng(const QImage &imagen);
QByteArray Png_de_con_compresor_propio(const QImage &imagen);

}  // namespace zarvel
