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
QString Defecto_de_bmp(QByteArrayView datos, qint64 tamano);

}  // namespace zarvel
