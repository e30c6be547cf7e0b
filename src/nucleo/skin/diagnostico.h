#pragma once
// What one load found wrong, for zarvel-render --check and the window's
// problems list: filled by the reader and the preparation as they decide.
#include "rechazo.h"
#include "resultado.h"
#include "lineas.h"
#include "skin/Modelo_skin.h"

#include <optional>
#include <QByteArray>
#include <QString>
#include <QVector>
#include <algorithm>
#include <array>
#include <bitset>
#include <vector>

namespace zarvel {

enum class Severidad { error, warning, note };

// Every kind of problem a check reports. Each has a stable code (its name
// in skin/revision.cpp) that never changes meaning once released; a new
// kind gets a new one.
enum class Codigo : quint8 {
    // errors
    utf16_file,
    no_equals,
    unknown_key,
    key_with_spaces,
    bitmap_not_found,
    bitmap_unreadable,
    entry_refused,
    cannot_open,  // the window's list only: --check says it on stderr
    // warnings
    key_repeated,
    colour_not_rrggbb,
    font_size_not_number,
    font_size_out_of_range,
    font_flag_not_tf,
    font_not_named,
    font_not_installed,
    bgmode_unknown,
    taskbar_bitmap_missing,
    taskbar_too_small,
    icon_too_tall,
    yes_no_expected,
    battery_too_small,
    names_differ_in_case,
    entry_repeated,
    unknown_code,
    unknown_directive,
    // notes
    did_you_mean,
    windows_path,
    unused_bitmap,
    problems_not_shown,  // what a check says of a skin past what it lists
};

constexpr size_t NUM_CODIGOS = size_t(Codigo::problems_not_shown) + 1;
// A set of codes: those a check silences.
using Codigos = std::bitset<NUM_CODIGOS>;

// The severity of every problem of a code (the table of codes).
Severidad Severidad_de_codigo(Codigo c);

struct Aviso {
    int linea = 0;  // the entry the value came from, from 1
    Codigo codigo;
    QString mensaje;
    // Where the faulty field starts in the value, in code points (a font
    // record's size, colour or flag; a colour's first digit).
    int desplazamiento = 0;
    QString sugerencia;  // the word a misspelt one plainly meant, or empty
    QString reemplazo;  // what the faulty field certainly should read (a fix), or empty
};

struct Imagen_fallida {
    QString clave, ruta, motivo;
    bool falta = false;  // no file there: not found, rather than unreadable
    QString valor;  // as the entry wrote it
    int linea = 0;  // the entry whose value named the bitmap, from 1
    // Not found, but a file of its name is in exactly one other folder
    // under the skin's: that one, as a value would name it ("Icons\home.bmp").
    QString en_otra_carpeta;
};
struct Diagnostico_skin {
    // Why the file did not open: its kind, the system's words, and for a
    // package of several skins their names inside.
    Fallo apertura;
    QByteArray bytes;  // the file as read: the skipped lines point into it
    std::vector<Linea_saltada> lineas;
    QVector<Imagen_fallida> imagenes;
    // Saved as "Unicode" by a Windows editor: every line would be an unknown
    // key, so the file is reported once instead.
    bool utf16 = false;
    // Values the reader or the preparation replaced by a fallback, or read
    // otherwise than an author would guess: warnings, which alone never make
    // the skin fail a check.
    QVector<Aviso> avisos;
    // The line of the entry in effect for each key (0: none), so a later
    // step can name it.
    std::array<int, NUM_CLAVES_TEXTO> linea_de_texto{};
    std::array<int, NUM_CLAVES_IMAGEN> linea_de_imagen{};
    // A key given again, kept small (a junk skin repeats keys by the
    // thousand): the entry's line, the key (image keys first, then text
    // keys), its first line and the line in effect (0: none).
    struct Repetida {
        int linea, clave, primera, en_efecto;
        int anterior;  // the entry of the key right before this one
    };
    std::vector<Repetida> repetidas;
    // Each entry of a known key as (line, key), in line order.
    std::vector<std::pair<int, int>> claves_por_linea;
    // What a package says as a whole, at no line: refused entry names
    // (errors), names equal but for letter case (warnings), bitmaps no key
    // names (notes).
    struct Del_paquete {
        Codigo codigo;
        QString mensaje;
        QString entrada;  // the entry it concerns (the first of two, for a case-only twin)
        std::optional<Rechazo> rechazo;
    };
    QVector<Del_paquete> del_paquete;
    // Each image key's last value as written (with "/" for "\\") where the
    // name matched another letter case: a file of the exact name would win,
    // so live reload watches for one. Empty where it matched as written.
    std::array<QString, NUM_CLAVES_IMAGEN> ruta_escrita;
    bool con_errores() const
    {
        return !lineas.empty() || !imagenes.isEmpty() || utf16
            || std::any_of(del_paquete.begin(), del_paquete.end(),
                           [](const Del_paquete &p) { return Severidad_de_codigo(p.codigo) == Severidad::error; });
    }
    bool vacio() const { return !con_errores() && avisos.isEmpty() && repetidas.empty() && del_paquete.isEmpty(); }
    void avisar(int linea, Codigo codigo, const QString &mensaje, int desplazamiento = 0,
                const QString &sugerencia = QString(), const QString &reemplazo = QString())
    {
        avisos.append({linea, codigo, mensaje, desplazamiento, sugerencia, reemplazo});
    }
};

}  // namespace zarvel
