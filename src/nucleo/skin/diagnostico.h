#pragma once
// What one load found wrong, for zarvel-render --check and the window's
// problems list: filled by the reader and the preparation as they decide.
#include "lineas.h"
#include "skin/Modelo_skin.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <algorithm>
#include <array>
#include <vector>

namespace zarvel {

enum class Severidad { error, warning, note };

struct Aviso {
    int linea = 0;  // the entry the value came from, from 1
    QString mensaje;
};

struct Imagen_fallida {
    QString clave, ruta, motivo;
    QString valor;  // as the entry wrote it
    int linea = 0;  // the entry whose value named the bitmap, from 1
};
struct Diagnostico_skin {
    QString motivo_apertura;  // why the file did not open, in the system's words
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
    };
    std::vector<Repetida> repetidas;
    // Each entry of a known key as (line, key), in line order.
    std::vector<std::pair<int, int>> claves_por_linea;
    // What a package says as a whole, at no line: refused entry names
    // (errors), names equal but for letter case (warnings), bitmaps no key
    // names (notes).
    struct Del_paquete {
        Severidad severidad;
        QString mensaje;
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
                           [](const Del_paquete &p) { return p.severidad == Severidad::error; });
    }
    bool vacio() const { return !con_errores() && avisos.isEmpty() && repetidas.empty() && del_paquete.isEmpty(); }
    void avisar(int linea, const QString &mensaje) { avisos.append({linea, mensaje}); }
};

}  // namespace zarvel
