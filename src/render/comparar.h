#pragma once
// --diff A B: both drawn with the same options and the same "now", and
// what changed told as lines or JSON, with -o the picture of it.
#include "peticion.h"
#include "presentacion/Escena.h"

namespace zarvel::render {

// 0 when nothing changed, 3 when anything did, 1 when a skin cannot be
// opened, 4 when an output cannot be written.
int Comparar(const Peticion &r, const Escena &base);

}  // namespace zarvel::render
