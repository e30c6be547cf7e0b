#pragma once
// One run of a skin: load, compose, then write and report what was asked.
#include "carga.h"
#include "peticion.h"
#include "skin/revision.h"

namespace zarvel::render {

// The exit status of the run. With mostrada, a load that would lose what it
// had is not reported at all (APLAZADA). A check's problems go to problemas
// when given.
int Una_vez(const Peticion &r, const Escena &base, Carga &c, const Huella_de_carga *mostrada = nullptr,
            QVector<Problema> *problemas = nullptr);

// --check of one skin or several: every one is checked, whatever the others
// gave, and a summary of what was found goes to stderr.
int Revisar_varias(const Peticion &r, const Escena &base);

}  // namespace zarvel::render
