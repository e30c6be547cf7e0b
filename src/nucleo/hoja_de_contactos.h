#pragma once
// The contact sheet: every state of a skin on one picture, for authors to
// check and publish. One load, eight compositions.
#include "carga.h"

#include <QImage>

namespace zarvel {

constexpr int CELDAS_DE_HOJA = 8;
constexpr int ESCALA_MAXIMA_DE_HOJA = 4;

// What cell k (0..7) shows, and its caption: the five close/OK states, volume
// off, disconnected, and the other clock style.
QString Caption_de_celda(int k, const Opciones &o);
// Cell k's composition of a load: the load's own options and all three states
// at 0, but for what the cell names.
Carga Celda_de_hoja(const Carga &c, int k, const QDateTime &ahora);

// The sheet of an opened load, each cell equal to the screen zarvel-render -o
// draws for that state, at escala 1..4.
QImage Hoja_de_contactos(const Carga &c, const QDateTime &ahora, int escala);
// Sheet geometry: the cell's top-left corner and the sheet's size.
QPoint Esquina_de_celda(int k, int escala);
QSize Tamano_de_hoja(int escala);

}  // namespace zarvel
