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


} // namespace

bool Es_utf8_valido(QByteArrayView bytes) { return bytes.isValidUtf8(); }

Fichero_de_texto::Fichero_de_texto(QByteArrayView bytes) : datos_(Sin_bom(bytes)) {}

const Fichero_de_texto &Fichero_de_texto::De_codificacion(bool utf8)
{
    static const Fichero_de_texto de_utf8(Estado::utf8), de_1252(Estado::windows_1252);
    return utf8 ? de_utf8 : de_1252;
}

QString Decodificar_texto(const QByteArray &bytes)
{
    const Fichero_de_texto fichero(bytes);
    return Campo(fichero.datos(), fichero).texto();
}

QString Campo::texto() const
{
    if (Es_ascii(bytes_))
        return QString::fromLatin1(bytes_);
    // Files written on the handheld's desktop are 8-bit Windows text.
    if (!fichero_->utf8())
        return Desde_1252(bytes_);
    // Only the file's own byte-order mark is dropped (before splitting); one at
    // the start of a later key or value is a character like any other.
    thread_local QStringDecoder utf8(QStringDecoder::Utf8,
                                     QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(bytes_);
}

Tabla_de_claves::Tabla_de_claves(std::vector<QByteArrayView> nombres) : nombres_(std::move(nombres))
{
    std::vector<Ranura> formas;
    for (size_t i = 0; i < nombres_.size(); ++i) {
        const QByteArrayView n = nombres_[i];
        if (n.size() > LARGO_MAXIMO)
            largos_.push_back(static_cast<int>(i));
        if (n.isEmpty() || n.size() > LARGO_MAXIMO)
            continue;
        // The name with its letters in lower case, and bit 5 marking them.
        QByteArray minusculas(n.data(), n.size()), letras(n.size(), '\0');
        for (qsizetype k = 0; k < n.size(); ++k)
            if (n[k] >= 'A' && n[k] <= 'Z') {
                minusculas[k] = static_cast<char>(n[k] | 0x20);
                letras[k] = 0x20;
            }
        formas.push_back({static_cast<int>(i), n.size(), Palabras_de(minusculas), Palabras_de(letras)});
    }
    // At least four slots a name; a seed that leaves every name in its own
    // slot is nearly always found at once. Were none found, the probing
    // still finds every name, one slot further on.
    int bits = 2;
    while ((size_t(1) << bits) < 4 * formas.size())
        ++bits;
    desplazamiento_ = 64 - bits;
    ranuras_.assign(size_t(1) << bits, Ranura{});
    quint64 semilla = 0x2545F4914F6CDD1Dull;
    for (int intento = 0; intento < 256; ++intento, semilla += 0x9E3779B97F4A7C16ull) {
        std::vector<bool> ocupada(ranuras_.size());
        bool sin_choques = true;
        for (const Ranura &f : formas) {
            const quint64 c = Hash(f.palabras, f.largo, semilla | 1) >> desplazamiento_;
            if (ocupada[c]) {
                sin_choques = false;
                break;
            }
            ocupada[c] = true;
        }
        if (sin_choques)
            break;
    }
    semilla_ = semilla | 1;
    for (const Ranura &f : formas) {
        quint64 c = Hash(f.palabras, f.largo, semilla_) >> desplazamiento_;
        while (ranuras_[c].indice >= 0)
            c = (c + 1) & (ranuras_.size() - 1);
        ranuras_[c] = f;
    }
}

int Tabla_de_claves::Buscar_largo(QByteArrayView clave) const
{
    if (!Es_ascii(clave))
        return NO_ASCII;
    for (int i : largos_)
        if (clave.compare(nombres_[i], Qt::CaseInsensitive) == 0)
            return i;
    return NINGUNA;
}

int Campo::Indice_por_unicode(const Tabla_de_claves &tabla) const
{
    // Only ASCII folds to ASCII the same way both ways; anything else (a
    // dotless i, say) is upper-cased as a whole text first.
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
