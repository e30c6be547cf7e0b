#!/usr/bin/env bash
# The floor check must fail on what it guards against: a copy of the core
# and its floor table, each time with one fault put in, must make it fail,
# and the copy as it is must pass.
set -uo pipefail
fuente=$(cd "$1" && pwd)
guardia="$fuente/tests/pisos.py"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
copiar() {
  rm -rf "$tmp/src" "$tmp/docs"
  mkdir -p "$tmp/src" "$tmp/docs"
  cp -r "$fuente/src/nucleo" "$tmp/src/"
  cp "$fuente/docs/ARCHITECTURE.md" "$tmp/docs/"
}
copiar
python3 "$guardia" "$tmp" >/dev/null || { echo "FAIL: the floor check refuses the core as it is"; exit 1; }
fallos=0
# An include that goes up, from the bottom, from a folder, from a header.
for falta in 'lineas.cpp|#include "carga.h"' \
             'skin/preparacion.cpp|#include "presentacion/composicion.h"' \
             'acceso.h|#include "vigilancia.h"' \
             'nueva.cpp|#include "lineas.h"'; do
  copiar
  printf '%s\n' "${falta#*|}" >> "$tmp/src/nucleo/${falta%%|*}"
  if python3 "$guardia" "$tmp" >/dev/null; then
    echo "FAIL: the floor check lets through: ${falta#*|} in ${falta%%|*}"
    fallos=$((fallos + 1))
  fi
done
[ "$fallos" -eq 0 ] || exit 1
echo "1 passed, 0 failed"
