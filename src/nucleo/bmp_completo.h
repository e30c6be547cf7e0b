#pragma once
// Qt's BMP reader decodes a file whose pixel data ends early (or whose RLE
// runs leave the picture) and leaves the rest of the image as the memory
// happened to be: the same file drew differently from run to run. A bitmap
// must never show a pixel that was not read, so such a file fails to load.
#include <QByteArrayView>
#include <QString>

namespace zarvel {

// For a file that starts like a BMP: empty when its pixel data is all there,
// else why not ("truncated", "corrupt RLE data"). Any other content: empty
// (its own decoder judges it). tamano: the file's size when datos holds only
// its start (a huge file read as the decoder asks; its RLE runs are then not
// followed), else datos.size().
// A header whose width times height passes PIXELES_MAXIMOS says so too.
QString Defecto_de_bmp(QByteArrayView datos, qint64 tamano);

// A BMP's bits a pixel as its header says (an OS/2 1.x header holds them
// elsewhere than the others); 0 for content that is no BMP header.
int Bits_de_bmp(QByteArrayView datos);

// What a bitmap may hold: 4096 x 4096, 64 MiB as RGB32, well inside what
// Qt's readers allocate (so none of them refuses one with a message of its own).
inline constexpr qint64 PIXELES_MAXIMOS = qint64(1) << 24;
// "W × H is larger than the N pixels a bitmap may have"
QString Demasiados_pixeles(qint64 ancho, qint64 alto);

// The handheld draws 2-bit DIBs (four-grey screens), which Qt refuses: an
// uncompressed 2-bit BMP is given as the same picture at 4 bits, its rows
// widened, for Qt to read. Empty for any other content, and for one whose
// pixel data is not all there (Defecto_de_bmp says why).
QByteArray Bmp_de_2_bits_en_4(QByteArrayView datos);

}  // namespace zarvel
