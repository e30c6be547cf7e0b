#include "revision.h"

#include "acceso.h"
#include "lineas.h"
#include "skin/Modelo_skin.h"

#include <algorithm>
#include <cerrno>

namespace zarvel {

namespace {

struct Clase_de_problema {
    Codigo codigo;
    const char *nombre;
};
// Written once, never renamed: scripts and silencing know problems by these.
constexpr Clase_de_problema CLASES[] = {
    {Codigo::utf16_file, "utf16-file"},
    {Codigo::no_equals, "no-equals"},
    {Codigo::unknown_key, "unknown-key"},
    {Codigo::key_with_spaces, "key-with-spaces"},
    {Codigo::bitmap_not_found, "bitmap-not-found"},
    {Codigo::bitmap_unreadable, "bitmap-unreadable"},
    {Codigo::entry_refused, "entry-refused"},
    {Codigo::cannot_open, "cannot-open"},
    {Codigo::key_repeated, "key-repeated"},
    {Codigo::colour_not_rrggbb, "colour-not-rrggbb"},
    {Codigo::font_size_not_number, "font-size-not-number"},
    {Codigo::font_size_out_of_range, "font-size-out-of-range"},
    {Codigo::font_flag_not_tf, "font-flag-not-tf"},
    {Codigo::font_not_named, "font-not-named"},
    {Codigo::font_not_installed, "font-not-installed"},
    {Codigo::bgmode_unknown, "bgmode-unknown"},
    {Codigo::taskbar_bitmap_missing, "taskbar-bitmap-missing"},
    {Codigo::taskbar_too_small, "taskbar-too-small"},
    {Codigo::icon_too_tall, "icon-too-tall"},
    {Codigo::yes_no_expected, "yes-no-expected"},
    {Codigo::battery_too_small, "battery-too-small"},
    {Codigo::names_differ_in_case, "names-differ-in-case"},
    {Codigo::did_you_mean, "did-you-mean"},
    {Codigo::windows_path, "windows-path"},
    {Codigo::unused_bitmap, "unused-bitmap"},
};
static_assert(std::size(CLASES) == size_t(Codigo::unused_bitmap) + 1, "a code for every kind");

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
Problema Mensaje(int linea, Severidad s, Codigo c, const QString &mensaje)
{
    Problema p;
    p.linea = linea;
    p.severidad = s;
    p.codigo = c;
    p.mensaje = mensaje;
    return p;
}

// An error with a reason and what it concerns.
Problema Con_motivo(int linea, Codigo c, const QString &motivo, const QString &sobre, const QString &mensaje)
{
    Problema p = Mensaje(linea, Severidad::error, c, mensaje);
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
        if (!parecida.isEmpty())
            r.append(Mensaje(l.numero, Severidad::note, Codigo::did_you_mean,
                             QStringLiteral("did you mean '%1'?").arg(parecida)));
    }
}

void Anadir_imagenes(const Diagnostico_skin &d, QVector<Problema> &r)
{
    for (const Imagen_fallida &i : d.imagenes) {
        const QString sobre = QStringLiteral("image %1: %2").arg(i.clave, i.ruta);
        const Codigo c = i.motivo == Motivo_de_bitmap(ENOENT) ? Codigo::bitmap_not_found : Codigo::bitmap_unreadable;
        r.append(Con_motivo(i.linea, c, i.motivo, sobre, sobre + QStringLiteral(": ") + i.motivo));
        if (Ruta_absoluta_de_windows(i.valor))
            r.append(Mensaje(i.linea, Severidad::note, Codigo::windows_path,
                             QStringLiteral("an absolute Windows path never loads: name the file relative to "
                                            "the skin's folder")));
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

QVector<Problema> Problemas_de(const Diagnostico_skin &d)
{
    QVector<Problema> r;
    if (d.utf16)
        r.append(Mensaje(1, Severidad::error, Codigo::utf16_file,
                         QStringLiteral("this file is UTF-16: save it as ANSI or UTF-8")));
    Anadir_lineas(d, r);
    Anadir_imagenes(d, r);
    for (const Diagnostico_skin::Del_paquete &p : d.del_paquete)
        r.append(Mensaje(0, p.severidad, p.codigo, p.mensaje));
    // A line's errors and their notes first, then its warnings.
    for (const Diagnostico_skin::Repetida &x : d.repetidas)
        r.append(Mensaje(x.linea, Severidad::warning, Codigo::key_repeated, Texto_de_repetida(x)));
    for (const Aviso &a : d.avisos)
        r.append(Mensaje(a.linea, Severidad::warning, a.codigo, a.mensaje));
    std::stable_sort(r.begin(), r.end(), [](const Problema &a, const Problema &b) { return a.linea < b.linea; });
    for (Problema &p : r) {
        if (p.severidad == Severidad::note)
            continue;
        const auto it = std::lower_bound(d.claves_por_linea.begin(), d.claves_por_linea.end(), std::pair(p.linea, 0));
        if (it != d.claves_por_linea.end() && it->first == p.linea)
            p.clave = Nombre_de_clave(it->second);
    }
    return r;
}

Problema Problema_de_apertura(const QString &skin, const QString &motivo)
{
    return Con_motivo(0, Codigo::cannot_open, motivo, skin, motivo + QStringLiteral(": ") + skin);
}

QString Linea_de_revision(const QString &skin, const Problema &p)
{
    const QString donde = p.linea > 0 ? QStringLiteral("%1:%2").arg(skin).arg(p.linea) : skin;
    const QString linea = p.motivo.isEmpty()
        ? QStringLiteral("%1: %2: %3").arg(donde, Palabra_de_severidad(p.severidad), p.mensaje)
        : QStringLiteral("%1: %2").arg(donde, p.mensaje);
    // A backslash stays as it is: the line is for reading, not for parsing back.
    return Visible(linea);
}

void Auditar_origen(const Origen_de_ficheros &origen, const QString &ruta_skin, const QStringList &nombradas,
                    Diagnostico_skin &d)
{
    using S = Severidad;
    const Revision_de_origen r = origen.Revisar(ruta_skin, nombradas);
    for (const auto &[nombre, motivo] : r.rechazadas)
        d.del_paquete.append({S::error, Codigo::entry_refused,
                              QStringLiteral("entry '%1' refused (%2): it never matches").arg(nombre, motivo)});
    for (const auto &[a, b] : r.solo_mayusculas)
        d.del_paquete.append(
            {S::warning, Codigo::names_differ_in_case,
             QStringLiteral("entries '%1' and '%2' differ only in letter case: the handheld keeps one").arg(a, b)});
    for (const QString &n : r.sin_usar)
        d.del_paquete.append(
            {S::note, Codigo::unused_bitmap, QStringLiteral("unused: no key names the bitmap '%1'").arg(n)});
}

}  // namespace zarvel
