#pragma once
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <array>
#include <initializer_list>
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

// The keys a reader knows, looked up by length and first letter: a key is
// compared with one name, two at most in a skin, and without an upper-case
// copy. The key lookup was half of a skin read with a loop over every name;
// benchmark leer_skin_10MB_vs_suelo measures it.
class Tabla_de_claves {
public:
    explicit Tabla_de_claves(std::initializer_list<QByteArrayView> nombres);
    template <class Contenedor>
    explicit Tabla_de_claves(const Contenedor &nombres)
    {
        for (QByteArrayView n : nombres)
            Anadir(n);
    }
    // The index of the name equal to an ASCII key in any case, or -1.
    int indice_sin_mayusculas(QByteArrayView ascii) const;
    int cuantos() const { return static_cast<int>(nombres_.size()); }
    QByteArrayView nombre(int i) const { return nombres_[i]; }

private:
    void Anadir(QByteArrayView n);
    static constexpr int LARGO_MAXIMO = 32;
    // Buckets by length and first letter: nearly always one name each.
    static int Cubo(qsizetype largo, char primera);
    std::vector<QByteArrayView> nombres_;
    std::array<std::vector<int>, (LARGO_MAXIMO + 1) * 27> cubos_;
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

struct Linea_saltada {
    int numero = 0;  // from 1
    Motivo_saltada motivo = Motivo_saltada::sin_igual;
    Campo linea;     // the stripped line
    QString texto() const;   // shortened when very long
    QString motivo_texto() const;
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
        const Campo linea(QByteArrayView(a, b - a), utf8);
        if (!igual) {
            saltada(Linea_saltada{numero, Motivo_saltada::sin_igual, linea});
            continue;
        }
        const Campo clave(QByteArrayView(a, igual - a), utf8);
        if (!aplicar(clave, Campo(QByteArrayView(igual + 1, b - igual - 1), utf8), numero)) {
            // Spaces or tabs at the key's ends: a near miss worth naming.
            const char primero = *a, ultimo = igual > a ? igual[-1] : 'x';
            const bool con_espacios = primero == '\t' || ultimo == ' ' || ultimo == '\t';
            saltada(Linea_saltada{numero, con_espacios ? Motivo_saltada::clave_con_espacios
                                                       : Motivo_saltada::clave_desconocida,
                                  linea});
        }
    }
}

} // namespace zarvel
