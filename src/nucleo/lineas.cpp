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

Tabla_de_claves::Tabla_de_claves(std::initializer_list<QByteArrayView> nombres)
{
    for (QByteArrayView n : nombres)
        Anadir(n);
}

int Tabla_de_claves::Cubo(qsizetype largo, char primera)
{
    const char c = (primera >= 'a' && primera <= 'z') ? static_cast<char>(primera - 'a' + 'A') : primera;
    return static_cast<int>(largo) * 27 + ((c >= 'A' && c <= 'Z') ? c - 'A' : 26);
}

void Tabla_de_claves::Anadir(QByteArrayView n)
{
    if (!n.isEmpty() && n.size() <= LARGO_MAXIMO)
        cubos_[Cubo(n.size(), n.front())].push_back(static_cast<int>(nombres_.size()));
    nombres_.push_back(n);
}

int Tabla_de_claves::indice_sin_mayusculas(QByteArrayView ascii) const
{
    if (ascii.isEmpty() || ascii.size() > LARGO_MAXIMO)
        return -1;
    // The names are upper case: a byte matches its own letter or the letter's
    // lower case, which differs in bit 5 alone.
    for (int i : cubos_[Cubo(ascii.size(), ascii.front())]) {
        const char *n = nombres_[i].data();
        qsizetype k = 1;  // the bucket matched the first letter
        while (k < ascii.size()) {
            const char c = ascii[k], m = n[k];
            if (c != m && !((c ^ m) == 0x20 && m >= 'A' && m <= 'Z'))
                break;
            ++k;
        }
        if (k == ascii.size())
            return i;
    }
    return -1;
}

int Campo::indice_en(const Tabla_de_claves &tabla) const
{
    // Only ASCII folds to ASCII the same way both ways; anything else (a
    // dotless i, say) is upper-cased as a whole text first.
    if (Es_ascii(bytes_))
        return tabla.indice_sin_mayusculas(bytes_);
    const QString t = texto().toUpper();
    for (int k = 0; k < tabla.cuantos(); ++k)
        if (t == QLatin1String(tabla.nombre(k)))
            return k;
    return -1;
}

bool Campo::es(QLatin1String nombre) const
{
    return indice_en(Tabla_de_claves{QByteArrayView(nombre.data(), nombre.size())}) == 0;
}

QString Linea_saltada::texto() const
{
    constexpr qsizetype maximo = 200;
    // Cut the bytes before decoding: a skipped line may be the whole of a
    // huge file. Four bytes a character covers every encoding the reader takes.
    const QString t = linea.prefijo(4 * (maximo + 1)).texto();
    if (t.size() <= maximo)
        return t;
    qsizetype corte = maximo;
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
