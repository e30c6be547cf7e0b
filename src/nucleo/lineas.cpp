#include "lineas.h"

#include <QStringDecoder>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

QByteArrayView Sin_bom(QByteArrayView datos)
{
    return datos.startsWith("\xEF\xBB\xBF") ? datos.sliced(3) : datos;
}

// The first CR or LF at or after p, or fin.
const char *Fin_de_linea(const char *p, const char *fin)
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    while (fin - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        if (m)
            return p + __builtin_ctz(static_cast<unsigned>(m));
        p += 16;
    }
#endif
    while (p < fin && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

bool Es_ascii(QByteArrayView b)
{
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

bool Es_utf8_valido(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *fin = p + bytes.size();
    while (p < fin) {
        // Eight ASCII bytes at a time: the common case.
        if (fin - p >= 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            if (!(w & 0x8080808080808080ull)) {
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int n;
        unsigned minimo;
        unsigned cp;
        if (c >= 0xC2 && c <= 0xDF) { n = 1; cp = c & 0x1F; minimo = 0x80; }
        else if (c >= 0xE0 && c <= 0xEF) { n = 2; cp = c & 0x0F; minimo = 0x800; }
        else if (c >= 0xF0 && c <= 0xF4) { n = 3; cp = c & 0x07; minimo = 0x10000; }
        else return false;
        if (fin - p <= n)
            return false;
        for (int k = 1; k <= n; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        // No overlong forms, no surrogates, nothing past U+10FFFF.
        if (cp < minimo || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        p += n + 1;
    }
    return true;
}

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

int Campo::indice_en(const QByteArrayView *nombres, int cuantos) const
{
    // Only ASCII folds to ASCII the same way both ways; anything else (a
    // dotless i, say) is upper-cased as a whole first.
    if (Es_ascii(bytes_)) {
        char mayus[32];
        if (bytes_.size() > qsizetype(sizeof mayus))
            return -1;  // longer than any key
        for (qsizetype i = 0; i < bytes_.size(); ++i) {
            const char c = bytes_[i];
            mayus[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        }
        for (int k = 0; k < cuantos; ++k)
            if (nombres[k].size() == bytes_.size() && std::memcmp(nombres[k].data(), mayus, size_t(bytes_.size())) == 0)
                return k;
        return -1;
    }
    const QString t = texto().toUpper();
    for (int k = 0; k < cuantos; ++k)
        if (t == QLatin1String(nombres[k]))
            return k;
    return -1;
}

bool Campo::es(QLatin1String nombre) const
{
    const QByteArrayView n(nombre.data(), nombre.size());
    return indice_en(&n, 1) == 0;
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

void Leer_lineas(const QByteArray &bytes, const Aplicar_clave &aplicar, const Informar_saltada &saltada)
{
    const QByteArrayView datos = Sin_bom(bytes);
    const bool utf8 = Es_utf8_valido(datos);
    const char *p = datos.data();
    const char *const fin = p + datos.size();
    int numero = 0;
    while (p < fin) {
        // A line ends at CR LF, a lone CR or a lone LF.
        const char *fin_linea = Fin_de_linea(p, fin);
        ++numero;
        const char *a = p, *b = fin_linea;
        if (fin_linea < fin && *fin_linea == '\r' && fin_linea + 1 < fin && fin_linea[1] == '\n')
            p = fin_linea + 2;
        else
            p = fin_linea + 1;

        // Only the space character is stripped; a tab is part of the line.
        while (a < b && *a == ' ')
            ++a;
        while (b > a && b[-1] == ' ')
            --b;
        if (a == b || *a == '#')
            continue;
        const auto *igual = static_cast<const char *>(std::memchr(a, '=', static_cast<size_t>(b - a)));
        const Campo linea(QByteArrayView(a, b - a), utf8);
        if (!igual) {
            if (saltada)
                saltada({numero, Motivo_saltada::sin_igual, linea});
            continue;
        }
        const Campo clave(QByteArrayView(a, igual - a), utf8);
        const bool conocida = aplicar(clave, Campo(QByteArrayView(igual + 1, b - igual - 1), utf8), numero);
        if (!conocida && saltada) {
            // Spaces or tabs at the key's ends: a near miss worth naming.
            const char primero = *a, ultimo = igual > a ? igual[-1] : 'x';
            const bool con_espacios = primero == '\t' || ultimo == ' ' || ultimo == '\t';
            saltada({numero, con_espacios ? Motivo_saltada::clave_con_espacios : Motivo_saltada::clave_desconocida, linea});
        }
    }
}

} // namespace zarvel
