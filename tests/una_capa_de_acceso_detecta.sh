#!/usr/bin/env bash
# The guard of the one access layer must fail on the faults it guards
# against: a copy of the core, each time with one fault put in, must make it
# fail, and the copy as it is must pass.
set -uo pipefail
fuente=$(cd "$1" && pwd)
source "$fuente/tests/plantar_fallos.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
copiar() { rm -rf "$tmp/src"; mkdir -p "$tmp/src"; cp -r "$fuente/src/nucleo" "$tmp/src/"; }
guardia_en() { bash "$fuente/tests/una_capa_de_acceso.sh" "$1"; }
copiar
guardia_en "$tmp" >/dev/null || { echo "FAIL: the guard refuses the core as it is"; exit 1; }
Plantar_fallos 'carga.cpp|static const Paquete *suelto = nullptr;' \
               'galeria.cpp|#include "paquete.h"' \
               'skin/preparacion.cpp|static int abierto = ::open("x", 0);'
