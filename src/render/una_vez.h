#pragma once
// One run of a skin: load, compose, then write and report what was asked.
#include "carga.h"
#include "peticion.h"
#include "salidas/salida_de_revision.h"
#include "skin/revision.h"

#include <memory>

namespace zarvel::render {

// The exit status of the run. With mostrada, a load that would lose what it
// had is not reported at all (APLAZADA). A check hands the skin to salida
// (its problems, or why it did not open), and counts them into cuentas
// when given.
int Una_vez(const Peticion &r, const Escena &base, Carga &c, const Huella_de_carga *mostrada = nullptr,
            Salida_de_revision *salida = nullptr, Cuentas *cuentas = nullptr);

// The sink of the check's format, writing to standard output.
std::unique_ptr<Salida_de_revision> Salida_de_la_revision(const Peticion &r);

// --check of one skin or several: every one is checked, whatever the others
// gave, and a summary of what was found goes to stderr.
int Revisar_varias(const Peticion &r, const Escena &base);

}  // namespace zarvel::render
