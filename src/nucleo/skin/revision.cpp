#include "revision.h"

#include "Trabajo_con_paths.h"
#include "acceso.h"
#include "nombres_de_bytes.h"
#include "lineas.h"
#include "skin/Modelo_skin.h"

#include <algorithm>
#include <cerrno>

namespace zarvel {

namespace {

// What a problem's column points at: the key (or the line's start), the
// value, or nothing.
enum class Columna { clave, valor, ninguna };
struct Clase_de_problema {
    Codigo codigo;
    const char *nombre;
    Severidad severidad;
    Columna columna;
    const char *descripcion;
    const char *arreglo;  // what to write instead, as the codes table of the format's document says
};
using S = Severidad;
using C = Columna;
// Written once, never renamed: scripts and silencing know problems by these.
constexpr Clase_de_problema CLASES[] = {
    {Codigo::utf16_file, "utf16-file", S::error, C::ninguna, "The file is saved as UTF-16.",
     "Save it as ANSI or UTF-8."},
    {Codigo::no_equals, "no-equals", S::error, C::clave, "A line that is no comment has no '='.",
     "Write KEY=value, or start the line with #."},
    {Codigo::unknown_key, "unknown-key", S::error, C::clave, "The key is none of the format's.",
     "Write a key the format lists."},
    {Codigo::key_with_spaces, "key-with-spaces", S::error, C::clave, "A space or a tab around a key.",
     "Write the key right before =, with no tab before it."},
    {Codigo::bitmap_not_found, "bitmap-not-found", S::error, C::valor, "An image key names no file.",
     "Name the file relative to the skin's folder."},
    {Codigo::bitmap_unreadable, "bitmap-unreadable", S::error, C::valor,
     "An image key names a file that is no readable bitmap.",
     "Save it as a BMP the skin's folder holds, readable."},
    {Codigo::entry_refused, "entry-refused", S::error, C::ninguna, "A package entry that never matches.",
     "Names relative to the package's root, plain files."},
    {Codigo::cannot_open, "cannot-open", S::error, C::ninguna, "The skin cannot be opened.",
     "Name a skin that exists and can be read."},
    {Codigo::key_repeated, "key-repeated", S::warning, C::clave, "A key is given more than once.",
     "Give each key once."},
    {Codigo::colour_not_rrggbb, "colour-not-rrggbb", S::warning, C::valor, "A colour is not six hex digits.",
     "Write RRGGBB, e.g. FF8000."},
    {Codigo::font_size_not_number, "font-size-not-number", S::warning, C::valor, "A font size is no number.",
     "Write the size in points, e.g. 9."},
    {Codigo::font_size_out_of_range, "font-size-out-of-range", S::warning, C::valor,
     "A font size is out of range.",
     "A size from 1 to 32767 points."},
    {Codigo::font_flag_not_tf, "font-flag-not-tf", S::warning, C::valor, "A font flag is neither T nor F.",
     "Write T or F."},
    {Codigo::font_not_named, "font-not-named", S::warning, C::valor, "A font record names no font.",
     "Name an installed family."},
    {Codigo::font_not_installed, "font-not-installed", S::warning, C::valor, "A font is not installed here.",
     "Name an installed family, or install it."},
    {Codigo::bgmode_unknown, "bgmode-unknown", S::warning, C::valor, "BGMODE is none of SOLID, GRADIENT, FILE.",
     "One of the three."},
    {Codigo::taskbar_bitmap_missing, "taskbar-bitmap-missing", S::warning, C::valor,
     "BGMODE=FILE but no TASKBAR bitmap loaded.",
     "A TASKBAR bitmap, or another BGMODE."},
    {Codigo::taskbar_too_small, "taskbar-too-small", S::warning, C::valor,
     "The TASKBAR bitmap is smaller than 240 x 26.",
     "A 240 × 26 bitmap."},
    {Codigo::icon_too_tall, "icon-too-tall", S::warning, C::valor, "An icon is more than 26 rows high.",
     "An icon at most 26 pixels high."},
    {Codigo::yes_no_expected, "yes-no-expected", S::warning, C::valor, "A value is neither YES nor NO.",
     "Write YES or NO."},
    {Codigo::battery_too_small, "battery-too-small", S::warning, C::valor,
     "The BATTERY/MEMORY bitmap is too small for its colour columns.",
     "A bitmap at least 3 × 11."},
    {Codigo::names_differ_in_case, "names-differ-in-case", S::warning, C::ninguna,
     "Two package entries differ only in letter case.",
     "Keep one of them."},
    {Codigo::entry_repeated, "entry-repeated", S::warning, C::ninguna,
     "A package holds two or more entries of one name.",
     "Keep one of them: the last is used."},
    {Codigo::unknown_code, "unknown-code", S::warning, C::valor, "A zarvel-check directive names an unknown code.",
     "A code the format lists."},
    {Codigo::unknown_directive, "unknown-directive", S::warning, C::valor,
     "A zarvel-check comment is neither disable= nor disable-file=.",
     "One of the two."},
    {Codigo::did_you_mean, "did-you-mean", S::note, C::clave,
     "An unknown key, a word of a value, or a bitmap's folder is a slip of a known one.",
     "The key it names."},
    {Codigo::windows_path, "windows-path", S::note, C::valor, "An image key names an absolute Windows path.",
     "A name relative to the skin's folder."},
    {Codigo::unused_bitmap, "unused-bitmap", S::note, C::ninguna, "A bitmap in the package no key names.",
     "Leave it out."},
    {Codigo::problems_not_shown, "problems-not-shown", S::note, C::ninguna,
     "A skin has more problems than a check lists: the rest are counted.",
     "Mend the first ones and check again."},
};
// CLASES is indexed by code without a bounds check, so a code added without its row has to stop
// the build here.
static_assert(std::size(CLASES) == NUM_CODIGOS, "a code for every kind");
// Row i has to hold the code whose number is i. Two rows swapped would keep the count right and
// still give each code the other's name and severity, which the size check cannot notice.
constexpr bool En_orden()
{
    for (size_t i = 0; i < std::size(CLASES); ++i)
        if (size_t(CLASES[i].codigo) != i)
            return false;
    return true;
}
static_assert(En_orden(), "CLASES in the order of Codigo");

// The size of the joint index that Nombre_de_clave takes: 0 up to NUM_CLAVES_IMAGEN - 1 are image
// keys, the rest text keys.
constexpr int NUM_CLAVES = NUM_CLAVES_IMAGEN + NUM_CLAVES_TEXTO;

// The reader's index of a key: image keys first, then text keys.
QString Nombre_de_clave(int indice)
{
    // Text keys are numbered from zero in their own enum, hence the subtraction: index
    // NUM_CLAVES_IMAGEN + 2 is text key 2. The index is not checked, so callers keep it from 0 to
    // NUM_CLAVES - 1.
    return QLatin1String(indice < NUM_CLAVES_IMAGEN
                             ? Nombre_clave_imagen(static_cast<Clave_imagen>(indice))
                             : Nombre_clave_texto(static_cast<Clave_texto>(indice - NUM_CLAVES_IMAGEN)));
}

// The known key an unknown one is plainly a slip of (Nombre_parecido).
QString Clave_parecida(const QString &clave)
{
    QStringList conocidas;
    for (int i = 0; i < NUM_CLAVES; ++i)
        conocidas << Nombre_de_clave(i);
    // Upper-cased first, so that a key typed in small letters is compared by its spelling and not
    // by its case. An empty answer means there is nothing to suggest.
    return Nombre_parecido(clave.toUpper(), conocidas);
}

bool Ruta_absoluta_de_windows(const QString &valor)
{
    // Either a letter, a colon and a slash of either kind, as in C:/a.bmp, or two leading
    // backslashes, as in a network path. C:a.bmp has no slash in third place and does not count.
    // The size test comes first because the indexing after it needs three characters.
    return (valor.size() >= 3 && valor[0].isLetter() && valor[1] == u':' && (valor[2] == u'\\' || valor[2] == u'/'))
        || valor.startsWith(QLatin1String("\\\\"));
}

QString Texto_de_repetida(const Diagnostico_skin::Repetida &r)
{
    // en_efecto is the line whose value won, and 0 when no line's did; the zero picks the second
    // text, which names no winning line.
    return r.en_efecto ? QStringLiteral("%1 is given again (first at line %2): line %3's value is in effect; give each "
                                        "key once")
                             .arg(Nombre_de_clave(r.clave))
                             .arg(r.primera)
                             .arg(r.en_efecto)
                       : QStringLiteral("%1 is given again (first at line %2): none of its bitmaps loaded; give each "
                                        "key once")
                             .arg(Nombre_de_clave(r.clave))
                             .arg(r.primera);
}

// A problem told as one message.
Problema Mensaje(int linea, Codigo c, const QString &mensaje)
{
    Problema p;
    p.linea = linea;
    p.codigo = c;
    p.mensaje = mensaje;
    return p;
}

// An error with a reason and what it concerns.
Problema Con_motivo(int linea, Codigo c, const QString &motivo, const QString &sobre, const QString &mensaje)
{
    Problema p = Mensaje(linea, c, mensaje);
    p.motivo = motivo;
    p.sobre = sobre;
    return p;
}

Codigo Codigo_de_saltada(Motivo_saltada m)
{
    // An unknown key leaves the switch by break and takes the return below, which also gives the
    // function a value on every path.
    switch (m) {
    case Motivo_saltada::sin_igual: return Codigo::no_equals;
    case Motivo_saltada::clave_con_espacios: return Codigo::key_with_spaces;
    case Motivo_saltada::clave_desconocida: break;
    }
    return Codigo::unknown_key;
}

// The known key an unknown key's line is plainly a slip of, or empty.
QString Parecida_de(const Linea_saltada &l)
{
    const QString entera = l.linea().texto();
    return Clave_parecida(entera.left(entera.indexOf(QLatin1Char('='))));
}

// Code points from a to b of the file's text: a character of UTF-8 is its
// one lead byte, a character of Windows-1252 its byte.
int Puntos(const char *a, const char *b, const Fichero_de_texto &f)
{
    const QByteArrayView v(a, b - a);
    // In ASCII or a one-byte encoding the byte count is already the answer.
    if (Es_ascii(v) || !f.utf8())
        return int(v.size());
    // Bytes of the form 10xxxxxx continue a character and are not counted. The UTF-8 bytes C3 B1
    // 3D, an n with tilde and an equals sign, give 2 and not 3.
    return int(std::count_if(v.begin(), v.end(), [](char c) { return (uchar(c) & 0xC0) != 0x80; }));
}

bool Blanco(char c) { return c == ' ' || c == '\t'; }

// What one pass over the file learns for a check's lines.
struct Paso_de_directivas {
    // Held by reference: the text has to outlive this object, as the local in Anotar_lineas does.
    const Fichero_de_texto &fichero;
    Codigos pendientes;  // silenced on the next line that is neither empty nor a comment
    // Looked up after the whole pass, so a disable-file directive also covers the lines above it.
    Codigos del_fichero;
    // Kept out of the problem list during the pass, because Anotar_lineas is walking that list by
    // index at the time.
    QVector<Problema> suyos;  // the directives' own warnings

    void Avisar(int linea, Codigo c, const char *inicio, const char *en, const QString &mensaje)
    {
        Problema p = Mensaje(linea, c, mensaje);
        p.columna = Puntos(inicio, en, fichero) + 1;
        suyos.append(p);
    }

    // A comment [a, b) that reads "# zarvel-check: disable=CODE,..." or
    // "disable-file=CODE,...": anything else after "#" is a plain comment.
    void Leer(int linea, const char *inicio, const char *a, const char *b)
    {
        // Steps over the comment sign, so the comment must not be empty; Anotar_lineas checks a <
        // b before calling.
        const char *p = a + 1;
        while (p < b && Blanco(*p))
            ++p;
        static constexpr QByteArrayView MARCA("zarvel-check:");
        if (!QByteArrayView(p, b - p).startsWith(MARCA))
            return;
        p += MARCA.size();
        while (p < b && Blanco(*p))
            ++p;
        // With no equals sign this is b, and the word then runs to the end of the comment.
        const char *igual = std::find(p, b, '=');
        const char *fin_palabra = igual;
        while (fin_palabra > p && Blanco(fin_palabra[-1]))
            --fin_palabra;
        const QByteArrayView palabra(p, fin_palabra - p);
        const bool fichero_entero = palabra == QByteArrayView("disable-file");
        // A bare "disable" without an equals sign is refused as well, since it names no codes.
        if (igual == b || (!fichero_entero && palabra != QByteArrayView("disable"))) {
            Avisar(linea, Codigo::unknown_directive, inicio, p,
                   QStringLiteral("'%1' is no zarvel-check directive: write disable=CODE or disable-file=CODE")
                       .arg(Campo(palabra, fichero).texto()));
            return;
        }
        Codigos &destino = fichero_entero ? del_fichero : pendientes;
        // Cuts the list at its commas; y stops at a comma, or at b after the last piece, which
        // ends the loop. When nothing follows the equals sign, y starts at b and the body does not
        // run, so the directive silences nothing and gives no warning.
        for (const char *q = igual + 1, *y = q; y != b; q = y + 1) {
            y = std::find(q, b, ',');
            const char *x = q, *z = y;
            while (x < z && Blanco(*x))
                ++x;
            while (z > x && Blanco(z[-1]))
                --z;
            // An empty piece is passed over without a warning: "a, ,b" gives a and b.
            if (x == z)
                continue;
            const QString nombre = Campo(QByteArrayView(x, z - x), fichero).texto();
            if (const std::optional<Codigo> c = Codigo_de_nombre(nombre)) {
                destino.set(size_t(*c));
                continue;
            }
            // Small letters are used only for the suggestion. Key-Repeated is not accepted as a
            // code, but it is compared as key-repeated to find what was meant.
            const QString parecido = Nombre_parecido(nombre.toLower(), Nombres_de_codigos());
            Avisar(linea, Codigo::unknown_code, inicio, x,
                   QStringLiteral("unknown code '%1': it silences nothing").arg(nombre)
                       + (parecido.isEmpty() ? QString() : QStringLiteral("; did you mean '%1'?").arg(parecido)));
        }
    }
};

// A problem before it is written out: what it takes to place, silence and
// count it, and where its words come from. A skin of a million problems
// holds a million of these, and only the ones listed become a Problema.
enum class Fuente : quint8 {
    utf16, linea, parecida, imagen, windows, otra_carpeta, paquete, repetida, aviso, sugerida, directiva
};
struct Entrada {
    int linea = 0;
    int columna = 0;
    int indice = 0;  // in its source's list
    Codigo codigo = Codigo::unknown_key;
    Fuente fuente = Fuente::linea;
    Problema::Silencio silencio = Problema::Silencio::no;
    bool de_la_anterior = false;
    int ancho = 1;  // the faulty field's width
    int arreglo = -1;  // its fix in the check's list of them, if it has one
};

// The bytes a fix writes, in the file's encoding: none (no fix) for text
// the file's encoding cannot hold as surely.
std::optional<QByteArray> Bytes_para(const QString &texto, const Fichero_de_texto &f)
{
    const QByteArray latin = texto.toLatin1();
    if (Es_ascii(latin) && QString::fromLatin1(latin) == texto)
        return latin;
    if (f.utf8())
        return texto.toUtf8();
    return std::nullopt;
}

// [desde, hasta) without the blanks at its ends.
std::pair<const char *, const char *> Sin_blancos_en(const char *desde, const char *hasta)
{
    while (desde < hasta && (*desde == ' ' || *desde == '\t'))
        ++desde;
    while (hasta > desde && (hasta[-1] == ' ' || hasta[-1] == '\t'))
        --hasta;
    return {desde, hasta};
}

// n code points on from p, within [p, fin).
const char *Tras_puntos(const char *p, const char *fin, int n, const Fichero_de_texto &f)
{
    if (!f.utf8())
        return std::min(p + n, fin);
    for (; p < fin && n > 0; --n)
        do
            ++p;
        while (p < fin && (uchar(*p) & 0xC0) == 0x80);
    return p;
}


// What one check learns of the file for its columns and fixes.
struct Lectura_de_revision {
    const Diagnostico_skin &d;
    const Fichero_de_texto &fichero;
    QVector<Arreglo> &arreglos;

    // A fix that replaces [x, y) of line numero (starting at inicio) by texto.
    void Arreglar(Entrada &p, int numero, const char *inicio, const char *x, const char *y, const QString &texto)
    {
        const std::optional<QByteArray> nuevo = Bytes_para(texto, fichero);
        if (!nuevo || texto.isEmpty())
            return;
        const int desde = Puntos(inicio, x, fichero) + 1;
        p.arreglo = int(arreglos.size());
        arreglos.append({qsizetype(x - d.bytes.constData()), qsizetype(y - d.bytes.constData()), *nuevo, numero, desde,
                         numero, desde + Puntos(x, y, fichero), texto});
    }

    // An entry on line numero ([a, b) stripped, igual its '=' or null): its
    // column, the width of its faulty field, and its fix when one is certain.
    // con_arreglo: the entry may be listed, so its fix is worth making (a
    // skin of a million problems makes a thousand fixes, not a million).
    void Anotar(Entrada &p, int numero, const char *inicio, const char *a, const char *b, const char *igual,
                bool con_arreglo)
    {
        const int clave = Puntos(inicio, a, fichero) + 1;
        // A word or a folder suggested for a value points at the value.
        const bool de_aviso = p.fuente == Fuente::aviso || p.fuente == Fuente::sugerida;
        const Columna c = (de_aviso || p.fuente == Fuente::otra_carpeta) && igual ? Columna::valor
                                                                                   : CLASES[size_t(p.codigo)].columna;
        p.columna = c == Columna::ninguna           ? 0
            : c == Columna::valor && igual ? clave + Puntos(a, igual + 1, fichero)
                                                    : clave;
        // The faulty field: the key, the value, or one field of a font
        // record (its colour, size or flag), to the next comma.
        const char *campo = a, *fin_campo = igual ? igual : b;
        if (c == Columna::valor && igual) {
            campo = igual + 1;
            fin_campo = b;
            if (de_aviso) {
                p.columna += d.avisos[p.indice].desplazamiento;
                campo = Tras_puntos(campo, b, d.avisos[p.indice].desplazamiento, fichero);
                if (const char *coma = static_cast<const char *>(std::memchr(campo, ',', size_t(b - campo))))
                    fin_campo = coma;
            }
            std::tie(campo, fin_campo) = Sin_blancos_en(campo, fin_campo);
        }
        if (c != Columna::ninguna)
            p.ancho = std::max(1, Puntos(campo, fin_campo, fichero));
        if (!igual || !con_arreglo)
            return;
        if (p.fuente == Fuente::linea && p.codigo == Codigo::unknown_key) {
            Arreglar(p, numero, inicio, a, igual, Parecida_de(d.lineas[size_t(p.indice)]));
        } else if (p.fuente == Fuente::aviso && !d.avisos[p.indice].reemplazo.isEmpty()) {
            // A word the reader compares whole (BGMODE's, YES or NO) is the
            // whole value, blanks and all.
            const bool palabra = p.codigo == Codigo::bgmode_unknown || p.codigo == Codigo::yes_no_expected;
            Arreglar(p, numero, inicio, palabra ? igual + 1 : campo, palabra ? b : fin_campo,
                     d.avisos[p.indice].reemplazo);
        } else if (p.fuente == Fuente::imagen) {
            Arreglar(p, numero, inicio, campo, fin_campo, d.imagenes[p.indice].en_otra_carpeta);
        }
    }

    // A key given again with the same value as its entry before: that
    // entry's whole line goes, its line break with it. inicios: where each
    // line starts.
    void Arreglar_repetidas(std::vector<Entrada> &r, const std::vector<const char *> &inicios)
    {
        const char *const fin = fichero.datos().data() + fichero.datos().size();
        const auto linea_de = [&](int n) -> std::pair<const char *, const char *> {
            if (n < 1 || size_t(n) > inicios.size())
                return {nullptr, nullptr};
            return {inicios[size_t(n) - 1], size_t(n) < inicios.size() ? inicios[size_t(n)] : fin};
        };
        const auto valor_de = [&](int n) -> std::optional<QByteArrayView> {
            auto [x, y] = linea_de(n);
            while (y > x && (y[-1] == '\n' || y[-1] == '\r'))
                --y;
            const char *igual = x ? static_cast<const char *>(std::memchr(x, '=', size_t(y - x))) : nullptr;
            if (!igual)
                return std::nullopt;
            const auto [v, w] = Sin_blancos_en(igual + 1, y);
            return QByteArrayView(v, w - v);
        };
        for (size_t k = 0; k < r.size() && k < size_t(PROBLEMAS_LISTADOS); ++k) {
            Entrada &p = r[k];
            if (p.fuente != Fuente::repetida)
                continue;
            const Diagnostico_skin::Repetida &x = d.repetidas[size_t(p.indice)];
            const std::optional<QByteArrayView> este = valor_de(x.linea), antes = valor_de(x.anterior);
            if (!este || !antes || *este != *antes)
                continue;
            const auto [desde, hasta] = linea_de(x.anterior);
            const bool ultima = hasta == fin;
            p.arreglo = int(arreglos.size());
            arreglos.append({qsizetype(desde - d.bytes.constData()), qsizetype(hasta - d.bytes.constData()),
                             QByteArray(), x.anterior, 1, ultima ? x.anterior : x.anterior + 1,
                             ultima ? Puntos(desde, hasta, fichero) + 1 : 1, QString()});
        }
    }
};

// Where each problem's column is, and what the file's directives and
// apagados silence, in one pass over the file; r is in line order. The
// directives' own warnings go to suyos, each an entry of its own in r, and
// the certain fixes to arreglos.
void Anotar_lineas(const Diagnostico_skin &d, const Codigos &apagados, std::vector<Entrada> &r,
                   QVector<Problema> &suyos, QVector<Arreglo> &arreglos)
{
    const Fichero_de_texto fichero(d.bytes);
    Paso_de_directivas paso{fichero, {}, {}, {}};
    Lectura_de_revision lectura{d, fichero, arreglos};
    // Where each line starts, for the lines a repeated key's fix drops.
    std::vector<const char *> inicios;
    const bool con_repetidas = !d.repetidas.empty();
    if (!d.utf16) {
        size_t i = 0;
        Recorrer_lineas(fichero.datos(), [&](int numero, const char *inicio, const char *a, const char *b) {
            if (con_repetidas)
                inicios.push_back(inicio);
            while (i < r.size() && r[i].linea < numero)
                ++i;
            if (Es_comentario(a, b)) {
                if (a < b)
                    paso.Leer(numero, inicio, a, b);
                return;
            }
            const char *igual = static_cast<const char *>(std::memchr(a, '=', size_t(b - a)));
            for (; i < r.size() && r[i].linea == numero; ++i) {
                // Directives' own warnings join the list later, so no entry
                // listed in the end stands past PROBLEMAS_LISTADOS here.
                lectura.Anotar(r[i], numero, inicio, a, b, igual, i < size_t(PROBLEMAS_LISTADOS));
                if (paso.pendientes.test(size_t(r[i].codigo)))
                    r[i].silencio = Problema::Silencio::en_la_skin;
            }
            paso.pendientes.reset();
        });
        if (con_repetidas)
            lectura.Arreglar_repetidas(r, inicios);
    }
    suyos = std::move(paso.suyos);
    for (qsizetype k = 0; k < suyos.size(); ++k)
        r.push_back({suyos[k].linea, suyos[k].columna, int(k), suyos[k].codigo, Fuente::directiva});
    std::stable_sort(r.begin(), r.end(), [](const Entrada &a, const Entrada &b) { return a.linea < b.linea; });
    for (size_t i = 0; i < r.size(); ++i) {
        Entrada &p = r[i];
        if (p.silencio == Problema::Silencio::no)
            p.silencio = paso.del_fichero.test(size_t(p.codigo)) ? Problema::Silencio::en_la_skin
                : apagados.test(size_t(p.codigo))                ? Problema::Silencio::por_opcion
                                                                 : Problema::Silencio::no;
        // A hint on a problem no one is shown would stand alone.
        if (p.de_la_anterior && i > 0 && p.silencio == Problema::Silencio::no)
            p.silencio = r[i - 1].silencio;
    }
}

// Every problem of the load as an entry, in the order they are told: a
// line's own problem, then the note on it; then in line order, stable.
std::vector<Entrada> Entradas_de(const Diagnostico_skin &d)
{
    std::vector<Entrada> r;
    // At most this many: a note for every line and bitmap at the most.
    r.reserve(1 + 2 * (d.lineas.size() + size_t(d.imagenes.size())) + size_t(d.del_paquete.size())
              + d.repetidas.size() + size_t(d.avisos.size()));
    if (d.utf16)
        r.push_back({1, 0, 0, Codigo::utf16_file, Fuente::utf16});
    for (size_t i = 0; i < d.lineas.size(); ++i) {
        const Linea_saltada &l = d.lineas[i];
        r.push_back({l.numero, 0, int(i), Codigo_de_saltada(l.motivo), Fuente::linea});
        if (l.motivo == Motivo_saltada::clave_desconocida && !Parecida_de(l).isEmpty())
            r.push_back({l.numero, 0, int(i), Codigo::did_you_mean, Fuente::parecida, Problema::Silencio::no, true});
    }
    for (qsizetype i = 0; i < d.imagenes.size(); ++i) {
        const Imagen_fallida &f = d.imagenes[i];
        r.push_back({f.linea, 0, int(i), f.falta ? Codigo::bitmap_not_found : Codigo::bitmap_unreadable,
                     Fuente::imagen});
        if (Ruta_absoluta_de_windows(f.valor))
            r.push_back({f.linea, 0, int(i), Codigo::windows_path, Fuente::windows, Problema::Silencio::no, true});
        else if (!f.en_otra_carpeta.isEmpty())
            r.push_back(
                {f.linea, 0, int(i), Codigo::did_you_mean, Fuente::otra_carpeta, Problema::Silencio::no, true});
    }
    for (qsizetype i = 0; i < d.del_paquete.size(); ++i)
        r.push_back({0, 0, int(i), d.del_paquete[i].codigo, Fuente::paquete});
    // A line's errors and their notes first, then its warnings.
    for (size_t i = 0; i < d.repetidas.size(); ++i)
        r.push_back({d.repetidas[i].linea, 0, int(i), Codigo::key_repeated, Fuente::repetida});
    for (qsizetype i = 0; i < d.avisos.size(); ++i) {
        r.push_back({d.avisos[i].linea, 0, int(i), d.avisos[i].codigo, Fuente::aviso});
        if (!d.avisos[i].sugerencia.isEmpty())
            r.push_back({d.avisos[i].linea, 0, int(i), Codigo::did_you_mean, Fuente::sugerida, Problema::Silencio::no,
                         true});
    }
    std::stable_sort(r.begin(), r.end(), [](const Entrada &a, const Entrada &b) { return a.linea < b.linea; });
    return r;
}

// The problem an entry stands for, in words.
Problema Escrito(const Diagnostico_skin &d, const Entrada &e, const QVector<Problema> &suyos)
{
    Problema p;
    switch (e.fuente) {
    case Fuente::utf16:
        p = Mensaje(1, Codigo::utf16_file, QStringLiteral("this file is UTF-16: save it as ANSI or UTF-8"));
        break;
    case Fuente::linea: {
        const Linea_saltada &l = d.lineas[size_t(e.indice)];
        const QString motivo = l.motivo_texto(), texto = l.texto();
        p = Con_motivo(l.numero, e.codigo, motivo, texto, motivo + QStringLiteral(": ") + texto);
        break;
    }
    case Fuente::parecida:
        p = Mensaje(e.linea, Codigo::did_you_mean,
                    QStringLiteral("did you mean '%1'?").arg(Parecida_de(d.lineas[size_t(e.indice)])));
        break;
    case Fuente::imagen: {
        const Imagen_fallida &i = d.imagenes[e.indice];
        p = Con_motivo(i.linea, e.codigo, i.motivo, QString(), QString());
        p.imagen = i.clave;
        Nombrar_ruta_de_bitmap(p, i.ruta);
        break;
    }
    case Fuente::windows:
        p = Mensaje(e.linea, Codigo::windows_path,
                    QStringLiteral("an absolute Windows path never loads: name the file relative to the skin's "
                                   "folder"));
        break;
    case Fuente::otra_carpeta:
        p = Mensaje(e.linea, Codigo::did_you_mean,
                    QStringLiteral("did you mean '%1'? A file of that name is there")
                        .arg(d.imagenes[e.indice].en_otra_carpeta));
        break;
    case Fuente::paquete: {
        const Diagnostico_skin::Del_paquete &x = d.del_paquete[e.indice];
        p = Mensaje(0, x.codigo, x.mensaje);
        p.entrada = x.entrada;
        p.rechazo = x.rechazo;
        break;
    }
    case Fuente::repetida:
        p = Mensaje(e.linea, Codigo::key_repeated, Texto_de_repetida(d.repetidas[size_t(e.indice)]));
        break;
    case Fuente::aviso: p = Mensaje(e.linea, e.codigo, d.avisos[e.indice].mensaje); break;
    case Fuente::sugerida:
        p = Mensaje(e.linea, Codigo::did_you_mean,
                    QStringLiteral("did you mean '%1'?").arg(d.avisos[e.indice].sugerencia));
        break;
    case Fuente::directiva: p = suyos[e.indice]; break;
    }
    if (e.fuente != Fuente::directiva && p.severidad() != Severidad::note) {
        const auto it = std::lower_bound(d.claves_por_linea.begin(), d.claves_por_linea.end(), std::pair(p.linea, 0));
        if (it != d.claves_por_linea.end() && it->first == p.linea)
            p.clave = Nombre_de_clave(it->second);
    }
    // Every problem at a line and a column, as CI's matchers read them: one
    // of the whole file or package at the first.
    p.linea = std::max(p.linea, 1);
    p.columna = std::max(e.columna, 1);
    p.silencio = e.silencio;
    p.de_la_anterior = e.de_la_anterior;
    return p;
}

// Each listed problem's line as decoded, for a caret under its column:
// one pass over the file, for the lines listed only.
void Poner_fuentes(const Diagnostico_skin &d, QVector<Problema> &problemas)
{
    if (d.utf16 || problemas.isEmpty())
        return;
    const Fichero_de_texto fichero(d.bytes);
    QHash<int, QString> lineas;
    for (const Problema &p : std::as_const(problemas))
        lineas.insert(p.linea, QString());
    // A line too long to read under a message gets none: a skin of one
    // 64 MiB line must cost no copy of it.
    constexpr qsizetype MAS_LARGA = 4096;
    Recorrer_lineas(fichero.datos(), [&](int numero, const char *inicio, const char *, const char *b) {
        if (const auto it = lineas.find(numero); it != lineas.end() && b - inicio <= MAS_LARGA)
            *it = Campo(QByteArrayView(inicio, b - inicio), fichero).texto();
    });
    for (Problema &p : problemas)
        p.fuente = lineas.value(p.linea);
}

}  // namespace

QString Palabra_de_severidad(Severidad s)
{
    // An error takes the break and the return at the end, so every path gives a word.
    switch (s) {
    case Severidad::warning: return QStringLiteral("warning");
    case Severidad::note: return QStringLiteral("note");
    case Severidad::error: break;
    }
    return QStringLiteral("error");
}

// Plain indexing by code, which the two checks after CLASES make valid.
QString Nombre_de_codigo(Codigo c) { return QLatin1String(CLASES[size_t(c)].nombre); }

std::optional<Codigo> Codigo_de_nombre(const QString &nombre)
{
    // A linear search for an exact match; an unknown name gives nullopt, which Leer turns into a
    // warning.
    for (const Clase_de_problema &c : CLASES)
        if (nombre == QLatin1String(c.nombre))
            return c.codigo;
    return std::nullopt;
}

QStringList Nombres_de_codigos()
{
    QStringList n;
    for (const Clase_de_problema &c : CLASES)
        n << QLatin1String(c.nombre);
    return n;
}

QString Descripcion_de_codigo(Codigo c) { return QLatin1String(CLASES[size_t(c)].descripcion); }

QString Arreglo_de_codigo(Codigo c) { return QString::fromUtf8(CLASES[size_t(c)].arreglo); }

Severidad Severidad_de_codigo(Codigo c) { return CLASES[size_t(c)].severidad; }

Cuentas Contar(const QVector<Problema> &problemas)
{
    Cuentas n;
    for (const Problema &p : problemas)
        if (!p.silenciado())
            ++(p.severidad() == Severidad::error ? n.errores : p.severidad() == Severidad::warning ? n.avisos : n.notas);
    return n;
}

Revision_de_skin Revisar_skin(const Diagnostico_skin &d, const Codigos &apagados)
{
    std::vector<Entrada> entradas = Entradas_de(d);
    QVector<Problema> suyos;
    QVector<Arreglo> arreglos;
    Anotar_lineas(d, apagados, entradas, suyos, arreglos);
    Revision_de_skin r;
    for (const Entrada &e : entradas)
        if (e.silencio == Problema::Silencio::no) {
            const Severidad s = Severidad_de_codigo(e.codigo);
            ++(s == Severidad::error ? r.cuentas.errores : s == Severidad::warning ? r.cuentas.avisos : r.cuentas.notas);
        }
    const size_t listados = std::min(entradas.size(), size_t(PROBLEMAS_LISTADOS));
    r.problemas.reserve(qsizetype(listados));
    for (size_t i = 0; i < listados; ++i) {
        r.problemas.append(Escrito(d, entradas[i], suyos));
        r.problemas.back().ancho = entradas[i].ancho;
        if (entradas[i].arreglo >= 0)
            r.problemas.back().arreglo = arreglos[entradas[i].arreglo];
    }
    r.no_listados = qsizetype(entradas.size() - listados);
    Poner_fuentes(d, r.problemas);
    return r;
}

Problema Problema_de_no_listados(qsizetype n)
{
    Problema p = Mensaje(1, Codigo::problems_not_shown, QStringLiteral("%1 more problems not shown").arg(n));
    p.columna = 1;
    return p;
}

QVector<Problema> Problemas_de(const Diagnostico_skin &d, const Codigos &apagados)
{
    return Revisar_skin(d, apagados).problemas;
}

void Nombrar_ruta_de_bitmap(Problema &p, const QString &ruta)
{
    p.ruta = ruta;
    p.sobre = QStringLiteral("image %1: %2").arg(p.imagen, ruta);
    p.mensaje = p.sobre + QStringLiteral(": ") + p.motivo;
}

Problema Problema_de_apertura(const QString &skin, const QString &motivo)
{
    Problema p = Con_motivo(1, Codigo::cannot_open, motivo, skin, QStringLiteral("cannot open: ") + motivo);
    p.columna = 1;
    return p;
}

QString Lugar_de(const QString &skin, int linea, int columna)
{
    if (linea <= 0)
        return skin;
    return QStringLiteral("%1:%2").arg(skin).arg(linea) + (columna > 0 ? QStringLiteral(":%1").arg(columna) : QString());
}

QString Linea_de_revision(const QString &skin, const Problema &p, bool color)
{
    const QString donde = Lugar_de(skin, p.linea, p.columna);
    // gcc's colours: the place bold, the severity word in its colour. A
    // backslash stays as it is: the line is for reading, not for parsing back.
    static const QString fin = QStringLiteral("\x1b[m\x1b[K");
    const QString lugar = Visible(donde + QLatin1Char(':'));
    const QString severidad = Palabra_de_severidad(p.severidad()) + QLatin1Char(':');
    const QString resto = Visible(QStringLiteral(" %1 [%2]").arg(p.mensaje, Nombre_de_codigo(p.codigo)));
    if (!color)
        return lugar + QLatin1Char(' ') + severidad + resto;
    const char *tinta = p.severidad() == Severidad::error ? "31" : p.severidad() == Severidad::warning ? "35" : "36";
    return QStringLiteral("\x1b[01m") + lugar + fin + QStringLiteral(" \x1b[01;%1m").arg(QLatin1String(tinta))
        + severidad + fin + resto;
}

QByteArray Linea_de_revision_en_bytes(const QString &skin, const Problema &p, bool color)
{
    const QByteArray propios = Bytes_de_ruta(skin);
    if (propios == skin.toUtf8())
        return Linea_de_revision(skin, p, color).toUtf8();
    QByteArray visibles;
    for (const char b : propios)
        if ((uchar(b) < 0x20 && b != '\t') || uchar(b) == 0x7F)
            visibles += "\\x" + QByteArray::number(uchar(b), 16).toUpper().rightJustified(2, '0');
        else
            visibles += b;
    // A noncharacter stands for the name while the line is put together.
    const QString marca = QStringLiteral("\uFDD0");
    return Linea_de_revision(marca, p, color).toUtf8().replace(marca.toUtf8(), visibles);
}

namespace {
// Each bitmap not found whose file name (any letter case) is in exactly one
// other folder under the skin's, as the skin would name it there. The walk
// is bounded: a skin kept at the top of a home folder costs no more than this.
void Buscar_en_otras_carpetas(const Origen_de_ficheros &origen, const QString &ruta_skin, Diagnostico_skin &d)
{
    if (std::none_of(d.imagenes.begin(), d.imagenes.end(), [](const Imagen_fallida &f) { return f.falta; }))
        return;
    constexpr int CARPETAS = 64, HONDURA = 3, NOMBRES = 4096;
    Origen_de_ficheros o = origen.Para_otra_carga();
    const QString raiz = Carpeta_de_path(ruta_skin);
    QHash<QString, QStringList> donde;  // a file name folded -> its places, relative to the skin's folder
    QVector<std::pair<QString, int>> por_ver{{QString(), 0}};
    int nombres = 0;
    for (qsizetype k = 0; k < por_ver.size() && k < CARPETAS && nombres < NOMBRES; ++k) {
        const auto [relativa, hondura] = por_ver[k];
        const QString carpeta = relativa.isEmpty() ? raiz : raiz + QLatin1Char('/') + relativa;
        QStringList hay = o.Listar(carpeta).nombres.values();
        hay.sort();
        for (const QString &n : std::as_const(hay)) {
            if (++nombres > NOMBRES)
                break;
            const QString r = relativa.isEmpty() ? n : relativa + QLatin1Char('/') + n;
            const Estado_de_ruta e = o.Estado(raiz + QLatin1Char('/') + r);
            if (e.carpeta && hondura < HONDURA)
                por_ver.append({r, hondura + 1});
            else if (!e.carpeta)
                donde[n.toLower()] << r;
        }
    }
    for (Imagen_fallida &f : d.imagenes) {
        if (!f.falta)
            continue;
        const QStringList &hay = donde.value(Fichero_de_path(f.ruta, true).toLower());
        if (hay.size() == 1)
            f.en_otra_carpeta = QString(hay[0]).replace(QLatin1Char('/'), QLatin1Char('\\'));
    }
}
}  // namespace

void Auditar_origen(const Origen_de_ficheros &origen, const QString &ruta_skin, const QStringList &nombradas,
                    Diagnostico_skin &d)
{
    Buscar_en_otras_carpetas(origen, ruta_skin, d);
    const Revision_de_origen r = origen.Revisar(ruta_skin, nombradas);
    for (const auto &[nombre, motivo] : r.rechazadas)
        d.del_paquete.append({Codigo::entry_refused,
                              QStringLiteral("entry '%1' refused (%2): it never matches")
                                  .arg(nombre, Texto_de_rechazo(motivo)),
                              nombre, motivo});
    for (const auto &[a, b] : r.solo_mayusculas)
        d.del_paquete.append(
            {Codigo::names_differ_in_case,
             QStringLiteral("entries '%1' and '%2' differ only in letter case: the handheld keeps one").arg(a, b), a,
             std::nullopt});
    for (const auto &[nombre, veces] : r.repetidas)
        d.del_paquete.append({Codigo::entry_repeated,
                              QStringLiteral("entry '%1' is stored %2 times: the last copy is used, as unpacking "
                                             "leaves it")
                                  .arg(nombre)
                                  .arg(veces),
                              nombre, std::nullopt});
    for (const QString &n : r.sin_usar)
        d.del_paquete.append(
            {Codigo::unused_bitmap, QStringLiteral("unused: no key names the bitmap '%1'").arg(n), n, std::nullopt});
}

}  // namespace zarvel
