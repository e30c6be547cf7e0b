#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <vector>
#include <cstring>
#include <utility>

namespace zarvel {

// The one key=value line discipline shared by skin files, the settings file
// and language files. Lines are split on the bytes: CR, LF, space, "#" and "="
// are the same byte in UTF-8 and in Windows-1252, so nothing is decoded until
// a caller asks for a key's or a value's text.

bool Es_utf8_valido(QByteArrayView bytes);
// Bytes in the DOS code page, as zip names without a mark of UTF-8 are by the format.
QString Desde_cp437(QByteArrayView bytes);

// The text with every control character (C0 but tab, DEL, C1) written \xNN,
// and the bidirectional controls (U+202A..U+202E, U+2066..U+2069) \u{XXXX}:
// a name that reaches a terminal or an editor line can neither split the
// line, drive the terminal (ESC]0;... sets its title, ESC[2J clears it) nor
// reorder what it shows.
QString Visible(const QString &texto);
// The known name a typed one is plainly a slip of, or empty: at most one edit
// (insert, delete, replace a character, swap two neighbours) for a name of up
// to four characters, a third of its length for a longer one, none for one or
// two characters (every short name is near them), and no guess when two
// known names are equally near. A skin's keys, its words (BGMODE's, YES and
// NO) and the options all go by it.
QString Nombre_parecido(const QString &escrito, const QStringList &conocidos);

// No byte above 0x7F: such bytes read the same in UTF-8 and in Windows-1252.
inline bool Es_ascii(QByteArrayView b)
{
    return std::all_of(b.begin(), b.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A file's bytes (its byte-order mark dropped) and their encoding: UTF-8
// when the whole file is valid UTF-8, else Windows-1252. Only a text beyond
// ASCII needs to know, so the check of the whole file waits for the first
// such text. The fields of a read point to it and into the bytes; both must
// outlive them.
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

// The names a reader knows (upper case), sorted as Qt compares them without
// regard to case, so an ASCII key is found by a binary search with no
// upper-case copy.
class Claves_conocidas {
public:
    explicit Claves_conocidas(std::initializer_list<QByteArrayView> nombres)
        : Claves_conocidas(std::vector<QByteArrayView>(nombres))
    {
    }
    template <class Contenedor>
    explicit Claves_conocidas(const Contenedor &nombres)
        : Claves_conocidas(std::vector<QByteArrayView>(std::begin(nombres), std::end(nombres)))
    {
    }
    explicit Claves_conocidas(std::vector<QByteArrayView> nombres);

    // The index of the name an ASCII key equals in any case, else -1.
    int buscar_ascii(QByteArrayView clave) const;
    int cuantos() const { return static_cast<int>(nombres_.size()); }
    QByteArrayView nombre(int i) const { return nombres_[i]; }

private:
    std::vector<QByteArrayView> nombres_;
    std::vector<int> orden_;  // indices of nombres_, in case-insensitive order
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
    // Which of the names the text equals once upper-cased, or -1.
    int indice_en(const Claves_conocidas &claves) const
    {
        return Es_ascii(bytes_) ? claves.buscar_ascii(bytes_) : Indice_por_unicode(claves);
    }
    bool vacio() const { return bytes_.isEmpty(); }

private:
    int Indice_por_unicode(const Claves_conocidas &claves) const;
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

// Calls linea(numero, inicio, a, b) for each line of datos, numbered from
// 1: inicio is where the line starts, [a, b) the line with the spaces at its
// ends stripped (only the space character: a tab is part of the line).
template <class Linea>
void Recorrer_lineas(QByteArrayView datos, Linea &&linea)
{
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
        const char *const inicio = a;
        while (a < b && *a == ' ')
            ++a;
        while (b > a && b[-1] == ' ')
            --b;
        linea(numero, inicio, a, b);
    }
}

// A line the reader skips: empty once stripped, or a comment.
inline bool Es_comentario(const char *a, const char *b) { return a == b || *a == '#'; }

// Calls aplicar(clave, valor, numero) for each line that yields a key and a
// value; it returns whether the key was one the caller knows (an unknown key
// is reported as a skipped line). saltada(Linea_saltada) hears of every
// skipped line. The fields point into bytes, which must outlive them.
template <class Aplicar, class Saltada = Sin_informe>
void Leer_lineas(const Fichero_de_texto &fichero, Aplicar &&aplicar, Saltada &&saltada = {})
{
    Recorrer_lineas(fichero.datos(), [&](int numero, const char *, const char *a, const char *b) {
        if (Es_comentario(a, b))
            return;
        const auto *igual = static_cast<const char *>(std::memchr(a, '=', static_cast<size_t>(b - a)));
        const QByteArrayView linea(a, b - a);
        if (!igual) {
            saltada(Linea_saltada(numero, Motivo_saltada::sin_igual, linea, fichero));
            return;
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
    });
}

// The same for bytes whose fields are not kept past the call.
template <class Aplicar, class Saltada = Sin_informe>
void Leer_lineas(const QByteArray &bytes, Aplicar &&aplicar, Saltada &&saltada = {})
{
    const Fichero_de_texto fichero(bytes);
    Leer_lineas(fichero, std::forward<Aplicar>(aplicar), std::forward<Saltada>(saltada));
}

}  // namespace zarvel
