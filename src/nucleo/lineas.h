#pragma once
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <vector>
#include <cstring>

namespace zarvel {

// The one key=value line discipline shared by skin files, the settings file
// and language files. Lines are split on the bytes: CR, LF, space, "#" and "="
// are the same byte in UTF-8 and in Windows-1252, so nothing is decoded until
// a caller asks for a key's or a value's text.

QString Decodificar_texto(const QByteArray &bytes);  // BOM dropped; UTF-8 if valid, else Windows-1252
bool Es_utf8_valido(QByteArrayView bytes);

class Campo;

// The keys a reader knows, found by a hash of a key's length and its first
// and last letters in either case: a key is compared with one name, rarely
// two, and without an upper-case copy. The key lookup was half of a skin read
// with a loop over every name; benchmark leer_skin_10MB_vs_suelo measures it.
class Tabla_de_claves {
public:
    explicit Tabla_de_claves(std::initializer_list<QByteArrayView> nombres)
        : Tabla_de_claves(std::vector<QByteArrayView>(nombres))
    {
    }
    template <class Contenedor>
    explicit Tabla_de_claves(const Contenedor &nombres) : Tabla_de_claves(std::vector<QByteArrayView>(std::begin(nombres), std::end(nombres)))
    {
    }
    explicit Tabla_de_claves(std::vector<QByteArrayView> nombres);
    static constexpr int NINGUNA = -1;    // an ASCII key that is no name
    static constexpr int NO_ASCII = -2;   // a key beyond ASCII: only Unicode case rules can tell
    // The index of the upper-case name equal to an ASCII key in any case,
    // NINGUNA or NO_ASCII. Branches taken on each key's own bytes were a third
    // of a junk skin's read (benchmark leer_skin_10MB_vs_suelo), so short keys
    // are compared and tested for ASCII a word at a time.
    int buscar(QByteArrayView clave) const
    {
        if (clave.isEmpty())
            return NINGUNA;
        if (clave.size() > LARGO_MAXIMO)
            return Es_ascii_largo(clave) ? NINGUNA : NO_ASCII;
        const Palabras k = Palabras_de(clave);
        const unsigned c = Cubo(clave);
        for (unsigned j = inicio_[c]; j < inicio_[c + 1]; ++j) {
            const Forma &f = formas_[indices_[j]];
            // Bit 5 forced on at the name's letters: either case of a letter
            // matches, every other byte must be equal.
            if (f.largo == clave.size() && (k[0] | f.mascara[0]) == f.palabras[0]
                && (k[1] | f.mascara[1]) == f.palabras[1] && (k[2] | f.mascara[2]) == f.palabras[2])
                return indices_[j];
        }
        return ((k[0] | k[1] | k[2]) & 0x8080808080808080ull) ? NO_ASCII : NINGUNA;
    }
    int cuantos() const { return static_cast<int>(nombres_.size()); }
    QByteArrayView nombre(int i) const { return nombres_[i]; }
    static constexpr qsizetype LARGO_MAXIMO = 24;  // longer names are never matched

private:
    static bool Es_ascii_largo(QByteArrayView k);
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
    struct Forma {
        qsizetype largo = -1;
        Palabras palabras{}, mascara{};
    };
    static constexpr unsigned CUBOS = 256;
    // Bit 5 set on every byte: a letter and its lower case fall together.
    static unsigned Cubo(QByteArrayView k)
    {
        const auto primera = static_cast<unsigned char>(k.front()) | 0x20u,
                   ultima = static_cast<unsigned char>(k.back()) | 0x20u;
        return (static_cast<unsigned>(k.size()) * 7u + primera * 3u + ultima) % CUBOS;
    }
    std::vector<QByteArrayView> nombres_;
    std::vector<Forma> formas_;
    std::array<quint16, CUBOS + 1> inicio_{};  // bucket c is indices_[inicio_[c]..inicio_[c + 1])
    std::vector<quint16> indices_;
};

// A key, a value or a whole line, as bytes of the file.
class Campo {
public:
    Campo() = default;
    Campo(QByteArrayView bytes, bool utf8) : bytes_(bytes), utf8_(utf8) {}
    QString texto() const;
    // The text in upper case equals nombre exactly.
    bool es(QLatin1String nombre) const;
    // Which of the table's names the text equals once upper-cased, or -1.
    int indice_en(const Tabla_de_claves &tabla) const;
    bool vacio() const { return bytes_.isEmpty(); }
    // The first n bytes at most.
    Campo prefijo(qsizetype n) const { return Campo(bytes_.first(std::min(n, bytes_.size())), utf8_); }

private:
    QByteArrayView bytes_;
    bool utf8_ = true;
};

enum class Motivo_saltada : quint8 { sin_igual, clave_desconocida, clave_con_espacios };

// A skipped line, kept small: a big junk file records one for most of its
// lines. Only the start of the line is kept, as much as texto() can show;
// the bytes it points into must outlive it.
class Linea_saltada {
public:
    Linea_saltada(int numero, Motivo_saltada motivo, QByteArrayView linea, bool utf8)
        : numero(numero), motivo(motivo), utf8_(utf8),
          largo_(static_cast<quint16>(std::min<qsizetype>(linea.size(), LARGO_GUARDADO))), inicio_(linea.data())
    {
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
class Fines_de_linea {
public:
    Fines_de_linea(const char *p, const char *fin) : fin_(fin), cr_(Buscar(p, '\r')), lf_(Buscar(p, '\n')) {}
    // The first CR or LF at or after p, or the end.
    const char *desde(const char *p)
    {
        if (cr_ < p)
            cr_ = Buscar(p, '\r');
        if (lf_ < p)
            lf_ = Buscar(p, '\n');
        return std::min(cr_, lf_);
    }

private:
    const char *Buscar(const char *p, char c) const
    {
        const void *r = p < fin_ ? std::memchr(p, c, size_t(fin_ - p)) : nullptr;
        return r ? static_cast<const char *>(r) : fin_;
    }
    const char *fin_, *cr_, *lf_;
};

struct Sin_informe {
    void operator()(const Linea_saltada &) const {}
};

// Calls aplicar(clave, valor, numero) for each line that yields a key and a
// value; it returns whether the key was one the caller knows (an unknown key
// is reported as a skipped line). saltada(Linea_saltada) hears of every
// skipped line. The fields point into bytes, which must outlive them. A
// template, so a reader's callbacks are inlined into the one loop.
template <class Aplicar, class Saltada = Sin_informe>
void Leer_lineas(const QByteArray &bytes, Aplicar &&aplicar, Saltada &&saltada = {})
{
    const QByteArrayView datos = Sin_bom(bytes);
    const bool utf8 = Es_utf8_valido(datos);
    const char *p = datos.data();
    const char *const fin = p + datos.size();
    Fines_de_linea fines(p, fin);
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
        const auto *igual = static_cast<const char *>(std::memchr(a, '=', static_cast<size_t>(b - a)));
        const QByteArrayView linea(a, b - a);
        if (!igual) {
            saltada(Linea_saltada(numero, Motivo_saltada::sin_igual, linea, utf8));
            continue;
        }
        const Campo clave(QByteArrayView(a, igual - a), utf8);
        if (!aplicar(clave, Campo(QByteArrayView(igual + 1, b - igual - 1), utf8), numero)) {
            // Spaces or tabs at the key's ends: a near miss worth naming.
            const char primero = *a, ultimo = igual > a ? igual[-1] : 'x';
            const bool con_espacios = primero == '\t' || ultimo == ' ' || ultimo == '\t';
            saltada(Linea_saltada(numero,
                                  con_espacios ? Motivo_saltada::clave_con_espacios : Motivo_saltada::clave_desconocida,
                                  linea, utf8));
        }
    }
}

} // namespace zarvel
