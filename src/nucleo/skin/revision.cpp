#include "revision.h"

#include "acceso.h"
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
};
using S = Severidad;
using C = Columna;
// Written once, never renamed: scripts and silencing know problems by these.
constexpr Clase_de_problema CLASES[] = {
    {Codigo::utf16_file, "utf16-file", S::error, C::ninguna, "The file is saved as UTF-16."},
    {Codigo::no_equals, "no-equals", S::error, C::clave, "A line that is no comment has no '='."},
    {Codigo::unknown_key, "unknown-key", S::error, C::clave, "The key is none of the format's."},
    {Codigo::key_with_spaces, "key-with-spaces", S::error, C::clave, "A space or a tab around a key."},
    {Codigo::bitmap_not_found, "bitmap-not-found", S::error, C::valor, "An image key names no file."},
    {Codigo::bitmap_unreadable, "bitmap-unreadable", S::error, C::valor,
     "An image key names a file that is no readable bitmap."},
    {Codigo::entry_refused, "entry-refused", S::error, C::ninguna, "A package entry that never matches."},
    {Codigo::cannot_open, "cannot-open", S::error, C::ninguna, "The skin cannot be opened."},
    {Codigo::key_repeated, "key-repeated", S::warning, C::clave, "A key is given more than once."},
    {Codigo::colour_not_rrggbb, "colour-not-rrggbb", S::warning, C::valor, "A colour is not six hex digits."},
    {Codigo::font_size_not_number, "font-size-not-number", S::warning, C::valor, "A font size is no number."},
    {Codigo::font_size_out_of_range, "font-size-out-of-range", S::warning, C::valor,
     "A font size is out of range."},
    {Codigo::font_flag_not_tf, "font-flag-not-tf", S::warning, C::valor, "A font flag is neither T nor F."},
    {Codigo::font_not_named, "font-not-named", S::warning, C::valor, "A font record names no font."},
    {Codigo::font_not_installed, "font-not-installed", S::warning, C::valor, "A font is not installed here."},
    {Codigo::bgmode_unknown, "bgmode-unknown", S::warning, C::valor, "BGMODE is none of SOLID, GRADIENT, FILE."},
    {Codigo::taskbar_bitmap_missing, "taskbar-bitmap-missing", S::warning, C::valor,
     "BGMODE=FILE but no TASKBAR bitmap loaded."},
    {Codigo::taskbar_too_small, "taskbar-too-small", S::warning, C::valor,
     "The TASKBAR bitmap is smaller than 240 x 26."},
    {Codigo::icon_too_tall, "icon-too-tall", S::warning, C::valor, "An icon is more than 26 rows high."},
    {Codigo::yes_no_expected, "yes-no-expected", S::warning, C::valor, "A value is neither YES nor NO."},
    {Codigo::battery_too_small, "battery-too-small", S::warning, C::valor,
     "The BATTERY/MEMORY bitmap is too small for its colour columns."},
    {Codigo::names_differ_in_case, "names-differ-in-case", S::warning, C::ninguna,
     "Two package entries differ only in letter case."},
    {Codigo::entry_repeated, "entry-repeated", S::warning, C::ninguna,
     "A package holds two or more entries of one name."},
    {Codigo::unknown_code, "unknown-code", S::warning, C::valor, "A zarvel-check directive names an unknown code."},
    {Codigo::unknown_directive, "unknown-directive", S::warning, C::valor,
     "A zarvel-check comment is neither disable= nor disable-file=."},
    {Codigo::did_you_mean, "did-you-mean", S::note, C::clave, "An unknown key is a slip of a known one."},
    {Codigo::windows_path, "windows-path", S::note, C::valor, "An image key names an absolute Windows path."},
    {Codigo::unused_bitmap, "unused-bitmap", S::note, C::ninguna, "A bitmap in the package no key names."},
};
static_assert(std::size(CLASES) == NUM_CODIGOS, "a code for every kind");
constexpr bool En_orden()
{
    for (size_t i = 0; i < std::size(CLASES); ++i)
        if (size_t(CLASES[i].codigo) != i)
            return false;
    return true;
}
static_assert(En_orden(), "CLASES in the order of Codigo");

constexpr int NUM_CLAVES = NUM_CLAVES_IMAGEN + NUM_CLAVES_TEXTO;

// The reader's index of a key: image keys first, then text keys.
QString Nombre_de_clave(int indice)
{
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
    return Nombre_parecido(clave.toUpper(), conocidas);
}

bool Ruta_absoluta_de_windows(const QString &valor)
{
    return (valor.size() >= 3 && valor[0].isLetter() && valor[1] == u':' && (valor[2] == u'\\' || valor[2] == u'/'))
        || valor.startsWith(QLatin1String("\\\\"));
}

QString Texto_de_repetida(const Diagnostico_skin::Repetida &r)
{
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
    switch (m) {
    case Motivo_saltada::sin_igual: return Codigo::no_equals;
    case Motivo_saltada::clave_con_espacios: return Codigo::key_with_spaces;
    case Motivo_saltada::clave_desconocida: break;
    }
    return Codigo::unknown_key;
}

void Anadir_lineas(const Diagnostico_skin &d, QVector<Problema> &r)
{
    for (const Linea_saltada &l : d.lineas) {
        const QString motivo = l.motivo_texto(), texto = l.texto();
        r.append(
            Con_motivo(l.numero, Codigo_de_saltada(l.motivo), motivo, texto, motivo + QStringLiteral(": ") + texto));
        if (l.motivo != Motivo_saltada::clave_desconocida)
            continue;
        const QString entera = l.linea().texto();
        const QString parecida = Clave_parecida(entera.left(entera.indexOf(QLatin1Char('='))));
        if (!parecida.isEmpty()) {
            r.append(Mensaje(l.numero, Codigo::did_you_mean, QStringLiteral("did you mean '%1'?").arg(parecida)));
            r.last().de_la_anterior = true;
        }
    }
}

void Anadir_imagenes(const Diagnostico_skin &d, QVector<Problema> &r)
{
    for (const Imagen_fallida &i : d.imagenes) {
        Problema p = Con_motivo(i.linea, i.falta ? Codigo::bitmap_not_found : Codigo::bitmap_unreadable, i.motivo,
                                QString(), QString());
        p.imagen = i.clave;
        Nombrar_ruta_de_bitmap(p, i.ruta);
        r.append(p);
        if (Ruta_absoluta_de_windows(i.valor)) {
            r.append(Mensaje(i.linea, Codigo::windows_path,
                             QStringLiteral("an absolute Windows path never loads: name the file relative to "
                                            "the skin's folder")));
            r.last().de_la_anterior = true;
        }
    }
}

// Code points from a to b of the file's text: a character of UTF-8 is its
// one lead byte, a character of Windows-1252 its byte.
int Puntos(const char *a, const char *b, const Fichero_de_texto &f)
{
    const QByteArrayView v(a, b - a);
    if (Es_ascii(v) || !f.utf8())
        return int(v.size());
    return int(std::count_if(v.begin(), v.end(), [](char c) { return (uchar(c) & 0xC0) != 0x80; }));
}

bool Blanco(char c) { return c == ' ' || c == '\t'; }

// What one pass over the file learns for a check's lines.
struct Paso_de_directivas {
    const Fichero_de_texto &fichero;
    Codigos pendientes;  // silenced on the next line that is neither empty nor a comment
    Codigos del_fichero;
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
        const char *p = a + 1;
        while (p < b && Blanco(*p))
            ++p;
        static constexpr QByteArrayView MARCA("zarvel-check:");
        if (!QByteArrayView(p, b - p).startsWith(MARCA))
            return;
        p += MARCA.size();
        while (p < b && Blanco(*p))
            ++p;
        const char *igual = std::find(p, b, '=');
        const char *fin_palabra = igual;
        while (fin_palabra > p && Blanco(fin_palabra[-1]))
            --fin_palabra;
        const QByteArrayView palabra(p, fin_palabra - p);
        const bool fichero_entero = palabra == QByteArrayView("disable-file");
        if (igual == b || (!fichero_entero && palabra != QByteArrayView("disable"))) {
            Avisar(linea, Codigo::unknown_directive, inicio, p,
                   QStringLiteral("'%1' is no zarvel-check directive: write disable=CODE or disable-file=CODE")
                       .arg(Campo(palabra, fichero).texto()));
            return;
        }
        Codigos &destino = fichero_entero ? del_fichero : pendientes;
        for (const char *q = igual + 1, *y = q; y != b; q = y + 1) {
            y = std::find(q, b, ',');
            const char *x = q, *z = y;
            while (x < z && Blanco(*x))
                ++x;
            while (z > x && Blanco(z[-1]))
                --z;
            if (x == z)
                continue;
            const QString nombre = Campo(QByteArrayView(x, z - x), fichero).texto();
            if (const std::optional<Codigo> c = Codigo_de_nombre(nombre)) {
                destino.set(size_t(*c));
                continue;
            }
            const QString parecido = Nombre_parecido(nombre.toLower(), Nombres_de_codigos());
            Avisar(linea, Codigo::unknown_code, inicio, x,
                   QStringLiteral("unknown code '%1': it silences nothing").arg(nombre)
                       + (parecido.isEmpty() ? QString() : QStringLiteral("; did you mean '%1'?").arg(parecido)));
        }
    }
};

// Where each problem's column is, and what the file's directives and
// apagados silence, in one pass over the file; r is in line order.
void Anotar_lineas(const Diagnostico_skin &d, const Codigos &apagados, QVector<Problema> &r)
{
    const Fichero_de_texto fichero(d.bytes);
    Paso_de_directivas paso{fichero, {}, {}, {}};
    if (!d.utf16) {
        qsizetype i = 0;
        Recorrer_lineas(fichero.datos(), [&](int numero, const char *inicio, const char *a, const char *b) {
            while (i < r.size() && r[i].linea < numero)
                ++i;
            if (Es_comentario(a, b)) {
                if (a < b)
                    paso.Leer(numero, inicio, a, b);
                return;
            }
            const char *igual = static_cast<const char *>(std::memchr(a, '=', size_t(b - a)));
            const int clave = Puntos(inicio, a, fichero) + 1;
            for (; i < r.size() && r[i].linea == numero; ++i) {
                Problema &p = r[i];
                const Columna c = CLASES[size_t(p.codigo)].columna;
                p.columna = c == Columna::ninguna                 ? 0
                    : c == Columna::valor && igual ? clave + Puntos(a, igual + 1, fichero)
                                                                  : clave;
                if (paso.pendientes.test(size_t(p.codigo)))
                    p.silencio = Problema::Silencio::en_la_skin;
            }
            paso.pendientes.reset();
        });
    }
    r += paso.suyos;
    std::stable_sort(r.begin(), r.end(), [](const Problema &a, const Problema &b) { return a.linea < b.linea; });
    for (qsizetype i = 0; i < r.size(); ++i) {
        Problema &p = r[i];
        if (p.silencio == Problema::Silencio::no)
            p.silencio = paso.del_fichero.test(size_t(p.codigo)) ? Problema::Silencio::en_la_skin
                : apagados.test(size_t(p.codigo))                ? Problema::Silencio::por_opcion
                                                                 : Problema::Silencio::no;
        // A hint on a problem no one is shown would stand alone.
        if (p.de_la_anterior && i > 0 && p.silencio == Problema::Silencio::no)
            p.silencio = r[i - 1].silencio;
    }
}

}  // namespace

QString Palabra_de_severidad(Severidad s)
{
    switch (s) {
    case Severidad::warning: return QStringLiteral("warning");
    case Severidad::note: return QStringLiteral("note");
    case Severidad::error: break;
    }
    return QStringLiteral("error");
}

QString Nombre_de_codigo(Codigo c) { return QLatin1String(CLASES[size_t(c)].nombre); }

std::optional<Codigo> Codigo_de_nombre(const QString &nombre)
{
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

Severidad Severidad_de_codigo(Codigo c) { return CLASES[size_t(c)].severidad; }

Cuentas Contar(const QVector<Problema> &problemas)
{
    Cuentas n;
    for (const Problema &p : problemas)
        if (!p.silenciado())
            ++(p.severidad() == Severidad::error ? n.errores : p.severidad() == Severidad::warning ? n.avisos : n.notas);
    return n;
}

QVector<Problema> Problemas_de(const Diagnostico_skin &d, const Codigos &apagados)
{
    QVector<Problema> r;
    if (d.utf16)
        r.append(Mensaje(1, Codigo::utf16_file,
                         QStringLiteral("this file is UTF-16: save it as ANSI or UTF-8")));
    Anadir_lineas(d, r);
    Anadir_imagenes(d, r);
    for (const Diagnostico_skin::Del_paquete &p : d.del_paquete) {
        Problema x = Mensaje(0, p.codigo, p.mensaje);
        x.entrada = p.entrada;
        x.rechazo = p.rechazo;
        r.append(x);
    }
    // A line's errors and their notes first, then its warnings.
    for (const Diagnostico_skin::Repetida &x : d.repetidas)
        r.append(Mensaje(x.linea, Codigo::key_repeated, Texto_de_repetida(x)));
    for (const Aviso &a : d.avisos)
        r.append(Mensaje(a.linea, a.codigo, a.mensaje));
    std::stable_sort(r.begin(), r.end(), [](const Problema &a, const Problema &b) { return a.linea < b.linea; });
    for (Problema &p : r) {
        if (p.severidad() == Severidad::note)
            continue;
        const auto it = std::lower_bound(d.claves_por_linea.begin(), d.claves_por_linea.end(), std::pair(p.linea, 0));
        if (it != d.claves_por_linea.end() && it->first == p.linea)
            p.clave = Nombre_de_clave(it->second);
    }
    Anotar_lineas(d, apagados, r);
    return r;
}

void Nombrar_ruta_de_bitmap(Problema &p, const QString &ruta)
{
    p.ruta = ruta;
    p.sobre = QStringLiteral("image %1: %2").arg(p.imagen, ruta);
    p.mensaje = p.sobre + QStringLiteral(": ") + p.motivo;
}

Problema Problema_de_apertura(const QString &skin, const QString &motivo)
{
    return Con_motivo(0, Codigo::cannot_open, motivo, skin, motivo + QStringLiteral(": ") + skin);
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

void Auditar_origen(const Origen_de_ficheros &origen, const QString &ruta_skin, const QStringList &nombradas,
                    Diagnostico_skin &d)
{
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
