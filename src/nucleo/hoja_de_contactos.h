#pragma once
// The contact sheet: every state of a skin on one picture, for authors to
// check and publish. One load, eight compositions.
#include "carga.h"

#include <QImage>

namespace zarvel {

constexpr int CELDAS_DE_HOJA = 8;
constexpr int ESCALA_MAXIMA_DE_HOJA = 4;


// The sheet of an opened load, each cell equal to the screen zarvel-render -o
// draws for that state, at escala 1..4.
QImage Hoja_de_contactos(const Carga &c, const QDateTime &ahora, int escala);
// Sheet geometry: the cell's top-left corner and the sheet's size.
QPoint Esquina_de_celda(int k, int escala);
QSize Tamano_de_hoja(int escala);

}  // namespace zarvel
