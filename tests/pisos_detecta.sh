#!/usr/bin/env bash
# The floor check must fail on what it guards against: a copy of the core
# and its floor table, each time with one fault put in, must make it fail,
# and the copy as it is must pass.
set -uo pipefail
fuente=$(cd "$1" && pwd)
source "$fuente/tests/plantar_fallos.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
copiar() {
  rm -rf "$tmp/src" "$tmp/docs"
  mkdir -p "$tmp/src" "$tmp/docs"
  cp -r "$fuente/src/nucleo" "$tmp/src/"
  cp "$fuente/docs/ARCHITECTURE.md" "$tmp/docs/"
}
guardia_en() { python3 "$fuente/tests/pisos.py" "$1"; }
copiar
guardia_en "$tmp" >/dev/null || { echo "FAIL: the floor check refuses the core as it is"; exit 1; }
# An include that goes up, from the bottom, from a folder, from a header;
# a file the table leaves out.
Plantar_fallos 'lineas.cpp|#include "carga.h"' \
               'skin/preparacion.cpp|#include "presentacion/composicion.h"' \
               'acceso.h|#include "vigilancia.h"' \
               'nueva.cpp|#include "lineas.h"'
