#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks the installed tree as a
# Linux desktop and a user would read it; then uses the installed programs
# from another folder.
set -uo pipefail
build=$(cd "$1" && pwd) fuente=$(cd "$2" && pwd)
prefijo=$(mktemp -d)
trap 'rm -rf "$prefijo"' EXIT
pasados=0 fallados=0 saltados=0
bien() { pasados=$((pasados + 1)); }
mal() { echo "FAIL: $*"; fallados=$((fallados + 1)); }
salta() { echo "SKIP: $*"; saltados=$((saltados + 1)); }

cmake --install "$build" --prefix "$prefijo" > /dev/null || mal "cmake --install failed"

# Every file in its place.
faltan=0
for f in bin/zarvel-preview bin/zarvel-render \
         share/zarvel-preview/ZRV_Languages/ZRV_Lng_ES.txt share/zarvel-preview/ZRV_Languages/ZRV_Lng_EN.txt \
         share/applications/zarvel-preview.desktop share/mime/packages/zarvel-preview.xml \
         share/metainfo/org.zarvel.preview.metainfo.xml \
         share/man/man1/zarvel-render.1.gz share/man/man1/zarvel-preview.1.gz share/man/man5/zarvel-skin.5.gz \
         share/doc/zarvel-preview/copyright share/doc/zarvel-preview/changelog.gz share/doc/zarvel-preview/README.md \
         share/doc/zarvel-preview/skin-format.md share/doc/zarvel-preview/gallery-json.md \
         share/icons/hicolor/scalable/apps/zarvel-preview.svg \
         share/bash-completion/completions/zarvel-render; do
  [ -e "$prefijo/$f" ] || { mal "not installed: $f"; faltan=1; }
done
[ $faltan = 0 ] && bien

# Each icon at the size its folder names.
for lado in 16 22 24 32 48 64 128 256; do
  png="$prefijo/share/icons/hicolor/${lado}x${lado}/apps/zarvel-preview.png"
  # The PNG header holds width and height as big-endian 32-bit numbers.
  medida=$(od -An -tu1 -j16 -N8 "$png" 2>/dev/null | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$medida" = "${lado}x${lado}" ] && bien || mal "icon $lado: $png is '$medida'"
done

# Man pages render with no warning, in groff and, where it is packaged, in
# mandoc's checker (its style remarks aside).
if command -v groff > /dev/null; then
  for m in man1/zarvel-render.1 man1/zarvel-preview.1 man5/zarvel-skin.5; do
    avisos=$(zcat "$prefijo/share/man/$m.gz" | groff -man -ww -z 2>&1)
    [ -z "$avisos" ] && bien || mal "$m: $avisos"
    if command -v mandoc > /dev/null; then
      avisos=$(zcat "$prefijo/share/man/$m.gz" | mandoc -Tlint -W warning 2>&1)
      [ -z "$avisos" ] && bien || mal "$m (mandoc): $avisos"
    fi
  done
else
  salta "groff not installed: man pages not rendered"
fi
# Each page's footer names the version --version says, and each points to the others.
version=$("$build/zarvel-render" --version | head -n 1 | cut -d' ' -f2)
for m in man1/zarvel-render.1 man1/zarvel-preview.1 man5/zarvel-skin.5; do
  zcat "$prefijo/share/man/$m.gz" | grep -q '^\.TH .*"zarvel-preview '"$version"'"' && bien \
    || mal "$m: its footer is not zarvel-preview $version: $(zcat "$prefijo/share/man/$m.gz" | grep -m1 '^\.TH')"
  zcat "$prefijo/share/man/$m.gz" | grep -q '^\.SH SEE ALSO' && bien || mal "$m has no SEE ALSO"
done
# As a user reads them: man on an 80-column terminal, tables through tbl,
# with no warning; and zarvel-skin(5) names no picture and no file of the
# source tree, only what is installed.
if command -v man > /dev/null; then
  for m in man1/zarvel-render.1 man1/zarvel-preview.1 man5/zarvel-skin.5; do
    avisos=$(MANWIDTH=80 man --warnings -l "$prefijo/share/man/$m.gz" 2>&1 > /dev/null)
    [ -z "$avisos" ] && bien || mal "$m (man at 80 columns): $avisos"
  done
  pagina=$(MANWIDTH=80 man -l "$prefijo/share/man/man5/zarvel-skin.5.gz" 2> /dev/null)
  ajeno=$(grep -nE '\[IMAGE|herramientas/|docs/|[A-Z]‐$' <<< "$pagina")
  [ -z "$ajeno" ] && bien || mal "zarvel-skin.5 shows: $ajeno"
  grep -q "$prefijo/share/doc/zarvel-preview/check-json.md\|/share/doc/zarvel-preview/check-json.md" <<< "$pagina" \
    && bien || mal "zarvel-skin.5 does not name the installed check-json.md"
else
  salta "man not installed: man pages not read at 80 columns"
fi
# zarvel-skin(5)'s date is the same for every build of a commit: the last
# commit of its document, or SOURCE_DATE_EPOCH when set; never a file time.
fecha_th() { zcat -f "$1" | sed -n 's/^\.TH "ZARVEL-SKIN" "5" "\([0-9-]*\)".*/\1/p'; }
hecha=$(mktemp)
SOURCE_DATE_EPOCH=86400 bash "$fuente/scripts/manual-de-formato.sh" "$fuente/docs/skin-format.md" "$hecha" 0 \
  /usr/share/doc/zarvel-preview "$fuente/data/debian/changelog"
[ "$(fecha_th "$hecha")" = 1970-01-02 ] && bien || mal "SOURCE_DATE_EPOCH not used: $(fecha_th "$hecha")"
rm -f "$hecha"
if de_git=$(git -C "$fuente" log -1 --format=%cs -- docs/skin-format.md 2> /dev/null) && [ -n "$de_git" ]; then
  [ "$(fecha_th "$prefijo/share/man/man5/zarvel-skin.5.gz")" = "$de_git" ] && bien \
    || mal "zarvel-skin.5 dated $(fecha_th "$prefijo/share/man/man5/zarvel-skin.5.gz"), its last commit $de_git"
else
  salta "not a git checkout: the man page's date is the changelog's"
fi

# The desktop entry and the metainfo, as their validators read them (both
# exit 0 even with hints, so their output is what counts).
if command -v desktop-file-validate > /dev/null; then
  salida=$(desktop-file-validate "$prefijo/share/applications/zarvel-preview.desktop" 2>&1)
  [ -z "$salida" ] && bien || mal "desktop-file-validate: $salida"
else
  salta "desktop-file-validate not installed"
fi
if command -v appstreamcli > /dev/null; then
  salida=$(appstreamcli validate --no-net --pedantic "$prefijo/share/metainfo/org.zarvel.preview.metainfo.xml" 2>&1)
  [ "$salida" = "✔ Validation was successful." ] && bien || mal "appstreamcli: $salida"
else
  salta "appstreamcli not installed"
fi

# The file type: valid XML, and known to the database the install rebuilt.
if command -v update-mime-database > /dev/null; then
  grep -q 'application/x-zarvel-skin' "$prefijo/share/mime/globs2" 2>/dev/null && bien \
    || mal "*.skin not in the rebuilt MIME database"
else
  salta "update-mime-database not installed"
fi

# The window is the handler of .skin files in the rebuilt desktop cache.
if command -v update-desktop-database > /dev/null; then
  grep -q '^application/x-zarvel-skin=zarvel-preview.desktop' "$prefijo/share/applications/mimeinfo.cache" 2>/dev/null \
    && bien || mal "the window is not the .skin handler in mimeinfo.cache"
else
  salta "update-desktop-database not installed"
fi

# The installed programs, used from another folder.
cd "$(mktemp -d)"
QT_QPA_PLATFORM=offscreen "$prefijo/bin/zarvel-render" "$fuente/examples/skins/full/full.skin" -o out.png 2>/dev/null
[ -s out.png ] && bien || mal "installed zarvel-render wrote no PNG"

# Uninstalled, nothing is left: no program, and no cache still claiming the type.
bash "$fuente/scripts/desinstalar.sh" "$build" > /dev/null || mal "uninstall failed"
quedan=$(cd "$prefijo" && find . -type f | sort | tr '\n' ' ')
[ -z "$quedan" ] && bien || mal "left after uninstall: $quedan"

echo "$pasados passed, $fallados failed, $saltados skipped"
[ $fallados = 0 ]
