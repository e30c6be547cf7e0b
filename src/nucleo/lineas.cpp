#include "lineas.h"

#include <QStringDecoder>
#include <cstring>

namespace zarvel {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five undefined
// bytes keep their C1 code point so that no byte is lost.
const char16_t tabla_1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString Desde_1252(QByteArrayView bytes)
{
    QString s(bytes.size(), Qt::Uninitialized);
    QChar *d = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = (b >= 0x80 && b <= 0x9F) ? QChar(tabla_1252[b - 0x80]) : QChar(b);
    }
    return s;
}


bool Es_ascii(QByteArrayView b)
{
    unsigned char alto = 0;
    for (char c : b)
        alto |= static_cast<unsigned char>(c);
    return !(alto & 0x80);
}

} // namespace

bool Es_utf8_valido(QByteArrayView bytes) { return bytes.isValidUtf8(); }

QString Decodificar_texto(const QByteArray &bytes)
{
    const QByteArrayView datos = Sin_bom(bytes);
    return Campo(datos, Es_utf8_valido(datos)).texto();
}

QString Campo::texto() const
{
    // Files written on the handheld's desktop are 8-bit Windows text.
    if (!utf8_)
        return Desde_1252(bytes_);
    // Only the file's own byte-order mark is dropped (before splitting); one at
    // the start of a later key or value is a character like any other.
    thread_local QStringDecoder utf8(QStringDecoder::Utf8,
                                     QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(bytes_);
}

Tabla_de_claves::Tabla_de_claves(std::vector<QByteArrayView> nombres) : nombres_(std::move(nombres))
{
    const auto entra = [](QByteArrayView n) { return !n.isEmpty() && n.size() <= LARGO_MAXIMO; };
    formas_.resize(nombres_.size());
    std::array<quint16, CUBOS> cuantos{};
    for (size_t i = 0; i < nombres_.size(); ++i) {
        const QByteArrayView n = nombres_[i];
        if (!entra(n))
            continue;
        ++cuantos[Cubo(n)];
        // The name with its letters in lower case, and bit 5 marking them.
        QByteArray minusculas(n.data(), n.size()), letras(n.size(), '\0');
        for (qsizetype k = 0; k < n.size(); ++k)
            if (n[k] >= 'A' && n[k] <= 'Z') {
                minusculas[k] = static_cast<char>(n[k] | 0x20);
                letras[k] = 0x20;
            }
        formas_[i] = {n.size(), Palabras_de(minusculas), Palabras_de(letras)};
    }
    for (unsigned c = 0; c < CUBOS; ++c)
        inicio_[c + 1] = static_cast<quint16>(inicio_[c] + cuantos[c]);
    indices_.resize(inicio_[CUBOS]);
    std::array<quint16, CUBOS> lleno{};
    for (size_t i = 0; i < nombres_.size(); ++i)
        if (entra(nombres_[i])) {
            const unsigned c = Cubo(nombres_[i]);
            indices_[inicio_[c] + lleno[c]++] = static_cast<quint16>(i);
        }
}

bool Tabla_de_claves::Es_ascii_largo(QByteArrayView k) { return Es_ascii(k); }

int Campo::indice_en(const Tabla_de_claves &tabla) const
{
    // A match in ASCII case is final. Only ASCII folds to ASCII the same way
    // both ways; anything else (a dotless i, say) is upper-cased as a whole
    // text first.
    const int i = tabla.buscar(bytes_);
    if (i != Tabla_de_claves::NO_ASCII)
        return i;
    const QString t = texto().toUpper();
    for (int k = 0; k < tabla.cuantos(); ++k)
        if (t == QLatin1String(tabla.nombre(k)))
            return k;
    return -1;
}

bool Campo::es(QLatin1String nombre) const
{
    if (Es_ascii(bytes_))
        return QLatin1String(bytes_.data(), bytes_.size()).compare(nombre, Qt::CaseInsensitive) == 0;
    return texto().toUpper() == nombre;
}

QString Linea_saltada::texto() const
{
    // Only the kept bytes are decoded: a skipped line may be the whole of a
    // huge file.
    const QString t = linea().texto();
    if (t.size() <= MAXIMO_TEXTO)
        return t;
    qsizetype corte = MAXIMO_TEXTO;
    if (t[corte - 1].isHighSurrogate())
        --corte;  // never half a character
    return t.left(corte) + QStringLiteral("…");
}

QString Linea_saltada::motivo_texto() const
{
    switch (motivo) {
    case Motivo_saltada::sin_igual: return QStringLiteral("no \"=\"");
    case Motivo_saltada::clave_con_espacios: return QStringLiteral("key with spaces");
    case Motivo_saltada::clave_desconocida: break;
    }
    return QStringLiteral("unknown key");
}


} // namespace zarvel
