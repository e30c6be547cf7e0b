#pragma once
// --gallery: every skin of every SOURCE into DIR, in one process, with a
// progress line on a terminal and the run's summary at the end.
#include "origen.h"
#include "peticion.h"

#include <QStringList>

namespace zarvel::render {

int Galeria(const Peticion &r);

// The skins under one SOURCE (nombrada as the user gave it), as a gallery
// searches it; what cannot be read is said on stderr. False when the source
// cannot be read at all; entera false when a part of it cannot.
bool Buscar_fuente(const QString &nombrada, const QString &ruta, int hilos, Origenes_compartidos *compartidos,
                   QStringList &halladas, bool &entera);

}  // namespace zarvel::render
