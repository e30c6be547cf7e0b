#pragma once
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <vector>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <utility>

namespace zarvel {

// The one key=value line discipline shared by skin files, the settings file
// and language files. Lines are split on the bytes: CR, LF, space, "#" and "="
// are the same byte in UTF-8 and in Windows-1252, so nothing is decoded until
// a caller asks for a key's or a value's text.

QString Decodificar_texto(const QByteArray &bytes);  // BOM dropped; UTF-8 if valid, else Windows-1252
bool Es_utf8_valido(QByteArrayView bytes);

// No byte above 0x7F: such bytes read the same in UTF-8 and in Windows-1252.
// Qt's test goes a word at a time; a loop over the bytes put a junk skin's
// read at 1.3 times its floor in place of 1.1 (benchmark leer_skin_10MB_vs_suelo).
inline bool Es_ascii(QByteArrayView b)
{
    return QtPrivate::isAscii(QLatin1StringView(b.data(), b.size()));
}

// A file's bytes (its byte-order mark dropped) and their encoding: UTF-8
// when the whole file is valid UTF-8, else Windows-1252. Only a text beyond
// ASCII needs to know, so the check of the whole file waits for the first
// such text: a read whose texts are ASCII never pays it (benchmark
// leer_skin_10MB_vs_suelo). The fields of a read point to it and into the
// bytes; both must outlive them.
class Fichero_de_texto {
public:
    explicit Fichero_de_texto(QByteArrayView bytes);
    QByteArrayView datos() const { return datos_; }
    bool utf8() const
    {
        if (estado_ == Estado::sin_saber)
            estado_ = Es_utf8_valido(datos_) ? Estado::utf8 : Estado::windows_1252;
        return estado_ == Estado::utf8;
    }
    // For a text whose encoding is known on its own.
    static const Fichero_de_texto &De_codificacion(bool utf8);

private:
    enum class Estado : quint8 { sin_saber, utf8, windows_1252 };
    explicit Fichero_de_texto(Estado e) : estado_(e) {}
    QByteArrayView datos_;
    mutable Estado estado_ = Estado::sin_saber;
};

class Campo;

// The keys a reader knows, in an open-addressed table of a power-of-two
// size whose hash is chosen when the table is made so that every name sits
// in the slot its hash names: a key is compared with one name, and without
// an upper-case copy. Keys are hashed, compared and tested for ASCII a word
// at a time. A loop over every name was half of a junk skin's read, and a
// byte-by-byte compare through buckets a third (benchmark
// leer_skin_10MB_vs_suelo; BM_buscar_clave measures Qt's case-insensitive
// compare beside it).
class Tabla_de_claves {
public:
    explicit Tabla_de_claves(std::initializer_list<QByteArrayView> nombres)
        : Tabla_de_claves(std::vector<QByteArrayView>(nombres))
    {
    }
    template <class Contenedor>
    explicit Tabla_de_claves(const Contenedor &nombres)
        : Tabla_de_claves(std::vector<QByteArrayView>(std::begin(nombres), std::end(nombres)))
    {
    }
    explicit Tabla_de_claves(std::vector<QByteArrayView> nombres);

    static constexpr int NINGUNA = -1;   // an ASCII key that is no name
    static constexpr int NO_ASCII = -2;  // a key beyond ASCII: only Unicode case rules can tell
    // The index of the upper-case name equal to an ASCII key in any case,
    // NINGUNA or NO_ASCII.
    int buscar(QByteArrayView clave) const
    {
        if (clave.isEmpty())
            return NINGUNA;
        if (clave.size() > LARGO_MAXIMO)
            return Buscar_largo(clave);
        const Palabras k = Palabras_de(clave);
        for (quint64 c = Hash(k, clave.size(), semilla_) >> desplazamiento_;; c = (c + 1) & (ranuras_.size() - 1)) {
            const Ranura &r = ranuras_[c];
            if (r.indice < 0)
                break;
            // Bit 5 forced on at the name's letters: either case of a letter
            // matches, every other byte must be equal.
            if (r.largo == clave.size() && (k[0] | r.mascara[0]) == r.palabras[0]
                && (k[1] | r.mascara[1]) == r.palabras[1] && (k[2] | r.mascara[2]) == r.palabras[2])
                return r.indice;
        }
        return ((k[0] | k[1] | k[2]) & 0x8080808080808080ull) ? NO_ASCII : NINGUNA;
    }
    int cuantos() const { return static_cast<int>(nombres_.size()); }
    QByteArrayView nombre(int i) const { return nombres_[i]; }
    static constexpr qsizetype LARGO_MAXIMO = 24;  // longer names are looked for one by one

private:
    int Buscar_largo(QByteArrayView clave) const;
    // Up to 24 bytes in three words, by loads that may overlap but stay
    // inside the bytes: the same bytes give the same words, and words that
    // differ mean bytes that differ.
    using Palabras = std::array<quint64, 3>;
    static quint64 Cargar(const char *p, int n)
    {
        quint64 w = 0;
        std::memcpy(&w, p, static_cast<size_t>(n));  // n is 4 or 8: one load
        return w;
    }
    static Palabras Palabras_de(QByteArrayView k)
    {
        const char *p = k.data();
        const auto n = static_cast<int>(k.size());
        if (n >= 8)
            return {Cargar(p, 8), Cargar(p + std::min(8, n - 8), 8), Cargar(p + std::min(16, n - 8), 8)};
        if (n >= 4)
            return {Cargar(p, 4) | (Cargar(p + n - 4, 4) << 32), 0, 0};
        const auto b = [p](int i) { return static_cast<quint64>(static_cast<unsigned char>(p[i])); };
        return {b(0) | (b(n / 2) << 8) | (b(n - 1) << 16), 0, 0};
    }
    // Bit 5 set on every byte, so that a letter and its lower case hash alike.
    static quint64 Hash(const Palabras &k, qsizetype largo, quint64 semilla)
    {
        constexpr quint64 bit5 = 0x2020202020202020ull;
        const quint64 x = ((k[0] | bit5) * 0x9E3779B97F4A7C15ull) ^ (k[2] | bit5) ^ static_cast<quint64>(largo);
        return (x ^ (x >> 29)) * semilla;
    }
    struct Ranura {
        int indice = -1;  // -1: empty
        qsizetype largo = 0;
        Palabras palabras{}, mascara{};
    };
    std::vector<QByteArrayView> nombres_;
    std::vector<int> largos_;  // the names too long for a slot
    std::vector<Ranura> ranuras_;
    quint64 semilla_ = 1;
    int desplazamiento_ = 64;
};

// A key, a value or a whole line, as bytes of the file.
class Campo {
public:
    Campo() = default;
    Campo(QByteArrayView bytes, const Fichero_de_texto &fichero) : bytes_(bytes), fichero_(&fichero) {}
    Campo(QByteArrayView bytes, bool utf8) : Campo(bytes, Fichero_de_texto::De_codificacion(utf8)) {}
    QString texto() const;
    // The text in upper case equals nombre exactly.
    bool es(QLatin1String nombre) const;
    // Which of the table's names the text equals once upper-cased, or -1.
    int indice_en(const Tabla_de_claves &tabla) const
    {
        const int i = tabla.buscar(bytes_);
        return i != Tabla_de_claves::NO_ASCII ? i : Indice_por_unicode(tabla);
    }
    bool vacio() const { return bytes_.isEmpty(); }
    // The first n bytes at most.
    Campo prefijo(qsizetype n) const { return Campo(bytes_.first(std::min(n, bytes_.size())), *fichero_); }

private:
    int Indice_por_unicode(const Tabla_de_claves &tabla) const;
    QByteArrayView bytes_;
    const Fichero_de_texto *fichero_ = &Fichero_de_texto::De_codificacion(true);
};

enum class Motivo_saltada : quint8 { sin_igual, clave_desconocida, clave_con_espacios };

// A skipped line, kept small: a big junk file records one for most of its
// lines. Only the start of the line is kept, as much as texto() can show;
// the bytes it points into must outlive it.
class Linea_saltada {
public:
    // The encoding is settled here, and only for a line beyond ASCII: the
    // record outlives the read.
    Linea_saltada(int numero, Motivo_saltada motivo, QByteArrayView linea, const Fichero_de_texto &fichero)
        : numero(numero), motivo(motivo),
          largo_(static_cast<quint16>(std::min<qsizetype>(linea.size(), LARGO_GUARDADO))), inicio_(linea.data())
    {
        utf8_ = Es_ascii(QByteArrayView(inicio_, largo_)) || fichero.utf8();
    }
    int numero = 0;  // from 1
    Motivo_saltada motivo = Motivo_saltada::sin_igual;
    Campo linea() const { return Campo(QByteArrayView(inicio_, largo_), utf8_); }  // the stripped line's start
    QString texto() const;  // shortened when very long
    QString motivo_texto() const;

    static constexpr qsizetype MAXIMO_TEXTO = 200;  // characters of texto()
    // Four bytes a character covers every encoding the reader takes, and one
    // character more tells that the line was longer.
    static constexpr qsizetype LARGO_GUARDADO = 4 * (MAXIMO_TEXTO + 1);

private:
    bool utf8_;
    quint16 largo_;
    const char *inicio_;
};

// The file's own byte-order mark is dropped; one at the start of a later
// key or value is a character like any other.
inline QByteArrayView Sin_bom(QByteArrayView datos)
{
    return datos.startsWith("\xEF\xBB\xBF") ? datos.sliced(3) : datos;
}

// The next CR and the next LF, each found once by memchr and kept until the
// reader passes it, so every byte is scanned once whatever the line ends.
// The library's way; benchmark BM_partir_lineas measures it beside the one
// below.
class Fines_con_memchr {
public:
    Fines_con_memchr(const char *p, const char *fin) : fin_(fin), cr_(Buscar(p, '\r')), lf_(Buscar(p, '\n')) {}
    // The first CR or LF at or after p, or the end.
    const char *desde(const char *p)
    {
        if (cr_ < p)
            cr_ = Buscar(p, '\r');
        if (lf_ < p)
            lf_ = Buscar(p, '\n');
        return std::min(cr_, lf_);
    }
    // The first c in [p, hasta), or null.
    static const char *Buscar_en(const char *p, const char *hasta, char c)
    {
        return static_cast<const char *>(std::memchr(p, c, static_cast<size_t>(hasta - p)));
    }

private:
    const char *Buscar(const char *p, char c) const
    {
        const void *r = p < fin_ ? std::memchr(p, c, size_t(fin_ - p)) : nullptr;
        return r ? static_cast<const char *>(r) : fin_;
    }
    const char *fin_, *cr_, *lf_;
};

#ifdef __SSE2__
// CR and LF found together, 16 bytes a step, inline: a skin's lines are
// short, and two library calls a line for the ends and one for the "=" were
// most of a junk skin's read (benchmark leer_skin_10MB_vs_suelo, 1.5 to 1.6
// with memchr against the goal of 1.5; BM_partir_lineas/memchr beside
// BM_partir_lineas/sse2 shows the split alone).
class Fines_sse2 {
public:
    Fines_sse2(const char *, const char *fin) : fin_(fin) {}
    const char *desde(const char *p) const
    {
        const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
        for (; fin_ - p >= 16; p += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            if (const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))))
                return p + __builtin_ctz(static_cast<unsigned>(m));
        }
        while (p < fin_ && *p != '\r' && *p != '\n')
            ++p;
        return p;
    }
    static const char *Buscar_en(const char *p, const char *hasta, char c)
    {
        const __m128i x = _mm_set1_epi8(c);
        for (; hasta - p >= 16; p += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            if (const int m = _mm_movemask_epi8(_mm_cmpeq_epi8(v, x)))
                return p + __builtin_ctz(static_cast<unsigned>(m));
        }
        for (; p < hasta; ++p)
            if (*p == c)
                return p;
        return nullptr;
    }

private:
    const char *fin_;
};
using Fines_de_linea = Fines_sse2;
#else
using Fines_de_linea = Fines_con_memchr;
#endif

struct Sin_informe {
    void operator()(const Linea_saltada &) const {}
};

// Calls aplicar(clave, valor, numero) for each line that yields a key and a
// value; it returns whether the key was one the caller knows (an unknown key
// is reported as a skipped line). saltada(Linea_saltada) hears of every
// skipped line. The fields point into bytes, which must outlive them. A
// template, so a reader's callbacks are inlined into the one loop.
template <class Fines = Fines_de_linea, class Aplicar, class Saltada = Sin_informe>
void Leer_lineas(const Fichero_de_texto &fichero, Aplicar &&aplicar, Saltada &&saltada = {})
{
    const QByteArrayView datos = fichero.datos();
    const char *p = datos.data();
    const char *const fin = p + datos.size();
    Fines fines(p, fin);
    int numero = 0;
    while (p < fin) {
        // A line ends at CR LF, a lone CR or a lone LF.
        const char *fin_linea = fines.desde(p);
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
        const char *igual = Fines::Buscar_en(a, b, '=');
        const QByteArrayView linea(a, b - a);
        if (!igual) {
            saltada(Linea_saltada(numero, Motivo_saltada::sin_igual, linea, fichero));
            continue;
        }
        const Campo clave(QByteArrayView(a, igual - a), fichero);
        if (!aplicar(clave, Campo(QByteArrayView(igual + 1, b - igual - 1), fichero), numero)) {
            // Spaces or tabs at the key's ends: a near miss worth naming.
            const char primero = *a, ultimo = igual > a ? igual[-1] : 'x';
            const bool con_espacios = primero == '\t' || ultimo == ' ' || ultimo == '\t';
            saltada(Linea_saltada(numero,
                                  con_espacios ? Motivo_saltada::clave_con_espacios : Motivo_saltada::clave_desconocida,
                                  linea, fichero));
        }
    }
}

// The same for bytes whose fields are not kept past the call.
template <class Aplicar, class Saltada = Sin_informe>
void Leer_lineas(const QByteArray &bytes, Aplicar &&aplicar, Saltada &&saltada = {})
{
    const Fichero_de_texto fichero(bytes);
    Leer_lineas(fichero, std::forward<Aplicar>(aplicar), std::forward<Saltada>(saltada));
}

} // namespace zarvel
