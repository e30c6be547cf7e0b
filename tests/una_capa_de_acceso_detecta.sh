#!/usr/bin/env bash
# The guard of the one access layer must fail on the faults it guards
# against: a copy of the core, each time with one fault put in, must make it
# fail, and the copy as it is must pass.
set -uo pipefail
fuente=$(cd "$1" && pwd)
guardia="$fuente/tests/una_capa_de_acceso.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
copiar() { rm -rf "$tmp/src"; mkdir -p "$tmp/src"; cp -r "$fuente/src/nucleo" "$tmp/src/"; }
copiar
bash "$guardia" "$tmp" >/dev/null || { echo "FAIL: the guard refuses the core as it is"; exit 1; }
fallos=0
for falta in 'carga.cpp|static const Paquete *suelto = nullptr;' \
             'galeria.cpp|#include "paquete.h"' \
             'skin/preparacion.cpp|static int abierto = ::open("x", 0);'; do
  copiar
  printf '%s\n' "${falta#*|}" >> "$tmp/src/nucleo/${falta%%|*}"
  if bash "$guardia" "$tmp" >/dev/null; then
    echo "FAIL: the guard lets through: ${falta#*|} in ${falta%%|*}"
    fallos=$((fallos + 1))
  fi
done
[ "$fallos" -eq 0 ] || exit 1
echo "1 passed, 0 failed"
