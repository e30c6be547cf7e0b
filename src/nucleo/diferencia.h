#pragma once
// What changed between two composed loads of a skin (zarvel-render --diff):
// the pieces of the layout and the model's values, named as an author knows
// them, and the exact pixels of the screen, in 8-connected regions.
#include "carga.h"
#include "vocabulario.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

namespace zarvel {

struct Cambio {
    int linea = 0;  // the line of B's skin the change is told at (of A's when lado_a); 0: none
    bool lado_a = false;  // a key only A gives: told at A's line
    QString pieza, clave;  // the piece of the layout, in plain words, and the key ("" where none)
    QString mensaje;
    QStringList arrastradas;  // pieces that only followed this change, in plain words
};

struct Region_cambiada {
    QRect caja;  // screen pixels
    int pixeles = 0;
};

struct Diferencia {
    QVector<Cambio> cambios;  // in the order of their lines in B, then A's, then those at no line
    int pixeles = 0;  // of the 240 x 320 screen
    QVector<Region_cambiada> regiones;
    // Format_Grayscale8 over zona_marcada (screen pixels, the box of every
    // changed pixel; empty when none): 255 where the screens differ.
    QRect zona_marcada;
    QImage marcadas;
    QImage pantalla_a, pantalla_b;  // the two screens compared, as RGB32
    bool hay() const { return !cambios.isEmpty() || pixeles > 0; }
};

// What a diff compares of one key of a skin: the line in effect for it (0:
// none), its value as written, its value as read (a colour's hex, a font
// record, a mode in upper case), and for a bitmap a digest of its pixels
// ("unreadable" for one that could not be read). A gallery keeps these per
// card, so a review needs no old skin.
struct Valor_de_clave {
    int linea = 0;
    QString escrito, valor;
    QByteArray pixeles;
    // The bitmap itself, in a load at hand (shared, not copied): two loads
    // compare their bitmaps directly, and the digest is made only to be kept.
    QImage imagen;
};
using Valores_de_skin = std::array<Valor_de_clave, NUM_CLAVES>;
Valores_de_skin Valores_de(const Carga &c, const QString &skin);
// As a gallery card keeps them ("keys", docs/gallery-json.md): each key that
// has a line or a value, by its name.
QJsonObject Valores_en_json(const Valores_de_skin &v);
Valores_de_skin Valores_de_json(const QJsonObject &j);

// a and b composed with the same options and the same "now"; the skins'
// paths (as loaded) place what TODAYTHEME names. Every key whose value
// differs is told at its line, with what it did to the pieces that draw it;
// a piece that changed with no key of its own is told with what caused it.
Diferencia Diferenciar(const Carga &a, const QString &skin_a, const Carga &b, const QString &skin_b);
// The same over the two screens the caller has drawn already.
Diferencia Diferenciar(const Carga &a, const QString &skin_a, const QImage &pantalla_a, const Carga &b,
                       const QString &skin_b, const QImage &pantalla_b);
// Against what an earlier gallery kept of a card: its keys' values, its
// layout (a Carga as Carga_de_disposicion gives it) and its screen at scale 1.
Diferencia Diferenciar_con_base(const Valores_de_skin &valores_a, const Carga &a, const QImage &pantalla_a,
                                const Carga &b, const QString &skin_b, const QImage &pantalla_b);

// "B:LINE: change: MESSAGE", "B: change: MESSAGE" at no line, "A:LINE:
// change: MESSAGE" for a key only A gives; the pixels last.
QStringList Lineas_de_diferencia(const QString &skin_a, const QString &skin_b, const Diferencia &d);
// The same as one JSON object (docs/diff-json.md).
QByteArray Diferencia_en_json(const QString &skin_a, const QString &skin_b, const Diferencia &d);
// A, B and the difference side by side (720 x 336 times escala): a row of
// names on top (A's and B's as given, the changed pixels and what the two
// colours mark), then the three panels from row FILA_DE_NOMBRES: A, B, and
// A dimmed to grey with every changed pixel in magenta and each region
// framed 1 px outside its box in cyan, never over a changed pixel.
inline constexpr int FILA_DE_NOMBRES = 16;
QImage Imagen_de_diferencia(const Diferencia &d, int escala, const QString &nombre_a, const QString &nombre_b);

}  // namespace zarvel
