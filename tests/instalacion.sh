#!/usr/bin/env bash
# Installs the build into a fresh prefix and uses the installed programs from
# another folder, as a user would.
set -euo pipefail
build=$1 fuente=$2
prefijo=$(mktemp -d)
trap 'rm -rf "$prefijo"' EXIT
cmake --install "$build" --prefix "$prefijo" > /dev/null
for f in bin/zarvel-preview bin/zarvel-render \
         share/zarvel-preview/ZRV_Languages/ZRV_Lng_ES.txt share/zarvel-preview/ZRV_Languages/ZRV_Lng_EN.txt \
         share/applications/zarvel-preview.desktop share/icons/hicolor/32x32/apps/zarvel-preview.png \
         share/bash-completion/completions/zarvel-render; do
  [ -e "$prefijo/$f" ] || { echo "not installed: $f"; exit 1; }
done
cd "$(mktemp -d)"
QT_QPA_PLATFORM=offscreen "$prefijo/bin/zarvel-render" "$fuente/examples/skins/full/full.skin" -o out.png
[ -s out.png ] || { echo "installed zarvel-render wrote no PNG"; exit 1; }
echo "1 passed, 0 failed"
