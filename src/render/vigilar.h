#pragma once
// --watch: runs again after each settled change of the skin or its bitmaps,
// until SIGINT or SIGTERM.
#include "peticion.h"
#include "presentacion/Escena.h"

namespace zarvel::render {

// Exit 0 when a signal ends the watch; 1 when it cannot start.
int Vigilar(const Peticion &r, const Escena &base);

}  // namespace zarvel::render
