#!/usr/bin/env python3
"""The core's floors as docs/ARCHITECTURE.md draws them: every file of
src/nucleo stands on one row of its floor table, and includes only core
files of its own row or of a row below it. Fails, listing why, on a file
the table leaves out and on an include that goes up."""
import os
import re
import sys

raiz = os.path.abspath(sys.argv[1])
nucleo = os.path.join(raiz, "src", "nucleo")

# The table's rows, top first: the second column's names, each a file's
# name without extension or a folder ending in "/".
filas = []
with open(os.path.join(raiz, "docs", "ARCHITECTURE.md"), encoding="utf-8") as f:
    dentro = False
    for linea in f:
        if linea.startswith("| floor | files |"):
            dentro = True
            continue
        if dentro and linea.startswith("|---"):
            continue
        if dentro and not linea.startswith("|"):
            break
        if dentro:
            columnas = linea.split("|")
            filas.append(re.findall(r"`([^`]+)`", columnas[2]))
if not filas:
    sys.exit("FAIL: no floor table in docs/ARCHITECTURE.md")


def fila_de(relativa):
    """The row of a core file (its path under src/nucleo), or None."""
    base = os.path.splitext(os.path.basename(relativa))[0]
    for i, nombres in enumerate(filas):
        for n in nombres:
            if (n.endswith("/") and relativa.startswith(n)) or (not n.endswith("/") and "/" not in relativa and n == base):
                return i
    return None


fallos = []
for carpeta, _, ficheros in os.walk(nucleo):
    for nombre in sorted(ficheros):
        if not nombre.endswith((".cpp", ".h")):
            continue
        ruta = os.path.join(carpeta, nombre)
        relativa = os.path.relpath(ruta, nucleo)
        propia = fila_de(relativa)
        if propia is None:
            fallos.append(f"{relativa}: on no floor of the table")
            continue
        with open(ruta, encoding="utf-8") as f:
            for numero, linea in enumerate(f, 1):
                m = re.match(r'\s*#\s*include\s+"([^"]+)"', linea)
                if not m:
                    continue
                # As the compiler finds it: beside the file, then at the core's root.
                for base in (carpeta, nucleo):
                    incluida = os.path.normpath(os.path.join(base, m.group(1)))
                    if os.path.isfile(incluida):
                        break
                else:
                    continue
                otra = os.path.relpath(incluida, nucleo)
                suya = fila_de(otra)
                if suya is not None and suya < propia:
                    fallos.append(f"{relativa}:{numero}: includes {otra}, a floor above it")
if fallos:
    print("FAIL: the core's floors are not as docs/ARCHITECTURE.md draws them:")
    print("\n".join(fallos))
    sys.exit(1)
print("1 passed, 0 failed")
