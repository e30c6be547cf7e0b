#include "bmp_completo.h"

#include <cstdint>
#include <cstdlib>

namespace zarvel {

namespace {
uint32_t Le32(QByteArrayView d, qsizetype i)
{
    return uint32_t(uint8_t(d[i])) | uint32_t(uint8_t(d[i + 1])) << 8 | uint32_t(uint8_t(d[i + 2])) << 16
        | uint32_t(uint8_t(d[i + 3])) << 24;
}
uint16_t Le16(QByteArrayView d, qsizetype i) { return uint16_t(uint8_t(d[i]) | uint8_t(d[i + 1]) << 8); }

const QString TRUNCADO = QStringLiteral("truncated");

// Follows the runs of an RLE4 or RLE8 picture to its end-of-bitmap mark. The
// reader leaves every pixel the runs skip (a delta, a row or the picture
// ended early) as the memory was, so the runs must draw every pixel, each
// inside its row, the rows inside the picture.
QString Defecto_rle(QByteArrayView d, qsizetype inicio, int64_t ancho, int64_t alto, bool cuatro_bits)
{
    int64_t x = 0, y = 0;
    qsizetype i = inicio;
    const qsizetype fin = d.size();
    const QString CORRUPTO = QStringLiteral("corrupt RLE data"), INCOMPLETO = QStringLiteral("incomplete RLE data");
    for (;;) {
        if (i + 2 > fin)
            return TRUNCADO;
        const int n = uint8_t(d[i]), codigo = uint8_t(d[i + 1]);
        i += 2;
        if (n > 0) {  // a run of n pixels
            if (y >= alto || x + n > ancho)
                return CORRUPTO;
            x += n;
        } else if (codigo == 0) {  // end of line
            if (x != ancho && !(x == 0 && y == alto))
                return x > ancho ? CORRUPTO : INCOMPLETO;
            if (x == ancho) {
                x = 0;
                ++y;
            }
        } else if (codigo == 1) {  // end of bitmap
            const bool todo = y == alto || (y == alto - 1 && x == ancho);
            return todo ? QString() : INCOMPLETO;
        } else if (codigo == 2) {  // delta: skips pixels
            return i + 2 > fin ? TRUNCADO : INCOMPLETO;
        } else {  // codigo pixels as they are, padded to a 16-bit boundary
            if (y >= alto || x + codigo > ancho)
                return CORRUPTO;
            const qsizetype bytes = cuatro_bits ? (codigo + 1) / 2 : codigo;
            i += bytes + (bytes & 1);
            if (i > fin)
                return TRUNCADO;
            x += codigo;
        }
    }
}
}  // namespace

QString Defecto_de_bmp(QByteArrayView d, qint64 tamano)
{
    if (d.size() < 18 || d[0] != 'B' || d[1] != 'M')
        return QString();
    const uint32_t desplazamiento = Le32(d, 10), cabecera = Le32(d, 14);
    int64_t ancho = 0, alto = 0;
    uint32_t bits = 0, compresion = 0;
    if (cabecera == 12) {  // OS/2 1.x
        if (d.size() < 26)
            return TRUNCADO;
        ancho = Le16(d, 18);
        alto = Le16(d, 20);
        bits = Le16(d, 24);
    } else if (cabecera >= 16) {
        if (d.size() < 30 + (cabecera >= 20 ? 4 : 0))
            return TRUNCADO;
        ancho = int32_t(Le32(d, 18));
        alto = int32_t(Le32(d, 22));
        bits = Le16(d, 28);
        compresion = cabecera >= 20 ? Le32(d, 30) : 0;
    } else {
        return QString();  // not a header the reader knows: it refuses the file itself
    }
    ancho = std::abs(ancho);
    alto = std::abs(alto);
    if (ancho > 0 && alto > PIXELES_MAXIMOS / ancho)
        return Demasiados_pixeles(ancho, alto);
    switch (compresion) {
    case 0:  // uncompressed
    case 3:  // bit fields
    case 6: {
        // The rows must fit in what follows the offset; compared by division,
        // since a header may claim sizes whose product no integer holds.
        const int64_t fila = (ancho * bits + 31) / 32 * 4;
        if (int64_t(desplazamiento) > tamano)
            return TRUNCADO;
        const int64_t disponible = tamano - int64_t(desplazamiento);
        return alto > 0 && fila > disponible / alto ? TRUNCADO : QString();
    }
    case 1:  // RLE8
    case 2:  // RLE4
        if (d.size() < tamano)
            return QString();  // only the start of a huge file is here: its runs cannot be followed
        if (desplazamiento >= uint64_t(d.size()))
            return TRUNCADO;
        return Defecto_rle(d, qsizetype(desplazamiento), ancho, alto, compresion == 2);
    default: return QString();  // JPEG, PNG or Huffman inside: the reader judges them
    }
}

int Bits_de_bmp(QByteArrayView d)
{
    if (d.size() < 18 || d[0] != 'B' || d[1] != 'M')
        return 0;
    const uint32_t cabecera = Le32(d, 14);
    if (cabecera == 12)  // OS/2 1.x
        return d.size() >= 26 ? Le16(d, 24) : 0;
    return cabecera >= 16 && d.size() >= 30 ? Le16(d, 28) : 0;
}

QString Demasiados_pixeles(qint64 ancho, qint64 alto)
{
    return QStringLiteral("%1 \u00d7 %2 is larger than the %3 pixels a bitmap may have")
        .arg(ancho)
        .arg(alto)
        .arg(PIXELES_MAXIMOS);
}

// Qt reads 1, 4, 8, 16, 24 and 32 bits; this is the one place our own
// decoding goes beyond it, and only as far as rewriting the rows.
QByteArray Bmp_de_2_bits_en_4(QByteArrayView d)
{
    if (d.size() < 26 || d[0] != 'B' || d[1] != 'M' || !Defecto_de_bmp(d, d.size()).isEmpty())
        return {};
    const uint32_t desplazamiento = Le32(d, 10), cabecera = Le32(d, 14);
    int64_t ancho = 0, alto = 0;
    uint32_t bits = 0, compresion = 0, colores = 0;
    qsizetype tamano_color = 4;
    if (cabecera == 12) {  // OS/2 1.x: three bytes a colour, always all four
        ancho = Le16(d, 18);
        alto = int16_t(Le16(d, 20));
        bits = Le16(d, 24);
        tamano_color = 3;
    } else if (cabecera >= 16 && d.size() >= 14 + qsizetype(std::min<uint32_t>(cabecera, 40))) {
        ancho = int32_t(Le32(d, 18));
        alto = int32_t(Le32(d, 22));
        bits = Le16(d, 28);
        compresion = cabecera >= 20 ? Le32(d, 30) : 0;
        colores = cabecera >= 36 ? Le32(d, 46) : 0;
    } else {
        return {};
    }
    if (bits != 2 || compresion != 0 || ancho <= 0 || alto == 0)
        return {};
    const qsizetype n = colores == 0 || colores > 4 ? 4 : qsizetype(colores);
    const qsizetype paleta = 14 + qsizetype(cabecera);
    if (paleta + n * tamano_color > d.size())
        return {};
    const int64_t filas = std::abs(alto);
    const qsizetype de = qsizetype((ancho * 2 + 31) / 32 * 4), a = qsizetype((ancho * 4 + 31) / 32 * 4);
    const qsizetype inicio = 14 + 40 + n * 4;
    QByteArray r(inicio + a * filas, '\0');
    auto *o = reinterpret_cast<uint8_t *>(r.data());
    const auto poner32 = [&](qsizetype i, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            o[i + k] = uint8_t(v >> (8 * k));
    };
    o[0] = 'B', o[1] = 'M';
    poner32(2, uint32_t(r.size()));
    poner32(10, uint32_t(inicio));
    poner32(14, 40);
    poner32(18, uint32_t(int32_t(ancho)));
    poner32(22, uint32_t(int32_t(alto)));  // its sign keeps the row order
    o[26] = 1;  // planes
    o[28] = 4;  // bits
    poner32(46, uint32_t(n));
    for (qsizetype c = 0; c < n; ++c)
        for (qsizetype k = 0; k < 3; ++k)  // blue, green, red
            o[54 + c * 4 + k] = uint8_t(d[paleta + c * tamano_color + k]);
    for (int64_t y = 0; y < filas; ++y) {
        const QByteArrayView fila = d.sliced(qsizetype(desplazamiento) + qsizetype(y) * de, de);
        uint8_t *destino = o + inicio + y * a;
        for (int64_t x = 0; x < ancho; ++x) {
            const int valor = (uint8_t(fila[qsizetype(x / 4)]) >> (6 - 2 * (x % 4))) & 3;
            destino[x / 2] |= uint8_t(x % 2 ? valor : valor << 4);
        }
    }
    return r;
}

}  // namespace zarvel
