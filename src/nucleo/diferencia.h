#pragma once
// What changed between two composed loads of a skin (zarvel-render --diff):
// the pieces of the layout and the model's values, named as an author knows
// them, and the exact pixels of the screen, in 8-connected regions.
#include "carga.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

namespace zarvel {

struct Cambio {
    int linea = 0;  // the line of B's skin the change comes from; 0: none
    QString pieza, clave;  // the piece of the layout and the key, where there is one
    QString mensaje;
    QStringList arrastradas;  // right-hand pieces that only moved along with this one
};

struct Region_cambiada {
    QRect caja;  // screen pixels
    int pixeles = 0;
};

struct Diferencia {
    QVector<Cambio> cambios;  // in piece order, then the model's values
    int pixeles = 0;  // of the 240 x 320 screen
    QVector<Region_cambiada> regiones;
    // Format_Grayscale8 over zona_marcada (screen pixels, the box of every
    // changed pixel; empty when none): 255 where the screens differ.
    QRect zona_marcada;
    QImage marcadas;
    QImage pantalla_a, pantalla_b;  // the two screens compared, as RGB32
    bool hay() const { return !cambios.isEmpty() || pixeles > 0; }
};

// a and b composed with the same options and the same "now"; the skins'
// paths (as loaded) place what TODAYTHEME names.
Diferencia Diferenciar(const Carga &a, const QString &skin_a, const Carga &b, const QString &skin_b);
// The same over the two screens the caller has drawn already.
Diferencia Diferenciar(const Carga &a, const QString &skin_a, const QImage &pantalla_a, const Carga &b,
                       const QString &skin_b, const QImage &pantalla_b);
// Against what an earlier gallery kept of a card: its layout (as Disposicion
// gives it; empty when that gallery had none: then only the pixels are told)
// and its screen at scale 1.
Diferencia Diferenciar_con_base(const QJsonObject &disposicion_a, const QImage &pantalla_a, const Carga &b,
                                const QImage &pantalla_b);

// "B:LINE: change: MESSAGE", "B: change: MESSAGE" at no line; the pixels last.
QStringList Lineas_de_diferencia(const QString &skin_b, const Diferencia &d);
// The same as one JSON object (docs/diff-json.md).
QByteArray Diferencia_en_json(const QString &skin_a, const QString &skin_b, const Diferencia &d);
// A, B and the difference side by side (720 x 320 times escala): A dimmed
// to grey, every changed pixel in one colour, each region framed 1 px
// outside its box in another, never over a changed pixel.
QImage Imagen_de_diferencia(const Diferencia &d, int escala);

}  // namespace zarvel
