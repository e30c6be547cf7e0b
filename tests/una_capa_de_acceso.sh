#!/usr/bin/env bash
# The core reaches the disk only through its access layer (acceso.cpp), so
# every open, stat, listing, write and watch goes through the bytes of its
# path: a file named in Windows-1252 is reached like any other. This lists
# any other file of the core that calls the system or Qt on a path itself,
# and any file outside the file layer that names a package.
set -uo pipefail
fuente=$(cd "$1" && pwd)
cd "$fuente/src/nucleo" || exit 1
# System calls on paths, and Qt's ways to reach a file by its name.
patron='(::open|::stat|::lstat|[^a-z_]fstat|opendir|inotify_add_watch|::mkdir|::rename|::unlink|fopen)[[:space:]]*\(|QFile::exists|QFileInfo::exists|\.(exists|isFile|isDir|isSymLink|isReadable)\(\)|mkpath|QSaveFile|QDirIterator|entry(Info)?List\(|QFileSystemWatcher|QFile [a-z_]+\(|QImageReader [a-z_]+\([a-z_]*ruta'
# Outside the layer: the standard descriptors' guard opens /dev/null by a fixed name.
# Comments may name them.
fuera=$(grep -rnE "$patron" --include='*.cpp' --include='*.h' . | grep -v '^\./acceso\.\(cpp\|h\):' \
        | grep -v '^[^:]*:[0-9]*:[[:space:]]*//' | grep -v '^\./proceso\.cpp:.*"/dev/null"')
if [ -n "$fuera" ]; then
  echo "FAIL: the core reaches the disk outside acceso.cpp:"
  echo "$fuera"
  exit 1
fi
# The check must see the layer's own calls, or it proves nothing.
grep -qE "$patron" acceso.cpp || { echo "FAIL: the pattern no longer matches acceso.cpp"; exit 1; }
# Only the file layer knows a package: the rest of the core asks a file
# source (origen_de_ficheros.h) and never which kind it has.
capa='^\./(acceso|bitmaps|listado|nombres_de_bytes|origen|origen_de_ficheros|paquete|rutas)\.(cpp|h):'
paquete='\bPaquete\b|paquete\.h"'
fuera=$(grep -rnE "$paquete" --include='*.cpp' --include='*.h' . | grep -vE "$capa" | grep -v '^[^:]*:[0-9]*:[[:space:]]*//')
if [ -n "$fuera" ]; then
  echo "FAIL: a file outside the file layer names the package:"
  echo "$fuera"
  exit 1
fi
grep -qE "$paquete" origen.cpp || { echo "FAIL: the package pattern no longer matches origen.cpp"; exit 1; }
echo "1 passed, 0 failed"
