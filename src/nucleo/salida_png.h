#pragma once
// The PNG bytes of an image, for every PNG the programs write.
#include <QByteArray>
#include <QImage>

namespace zarvel {

// 8-bit RGB through libpng with no row filter and zlib's fastest
// level: Qt's writer tries every filter on every row, most of the time of
// a contact sheet (benchmark hoja_vs_render). Empty if libpng fails.
QByteArray Png_de(const QImage &imagen);

}  // namespace zarvel
