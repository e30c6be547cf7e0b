#pragma once
// --gallery: every skin of every SOURCE into DIR, in one process, with a
// progress line on a terminal and the run's summary at the end.
#include "peticion.h"

namespace zarvel::render {

int Galeria(const Peticion &r);

}  // namespace zarvel::render
