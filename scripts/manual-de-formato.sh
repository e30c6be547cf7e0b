#!/usr/bin/env bash
# zarvel-skin(5) from docs/skin-format.md, its one source: pandoc's man
# output with the page's name, a NAME section, and the constant-width font
# spelled as every man reader knows it (pandoc's \f[V] is groff's alone),
# no hyphenation (names such as BGMODE must stay whole), and what a terminal
# reads better (manual.lua).
set -euo pipefail
fuente=$1 salida=$2 version=$3 docdir=$4 changelog=$5
# The page's date is the same for every build of one commit: SOURCE_DATE_EPOCH
# when set (reproducible builds), else the last commit that touched the
# document, else the release's date in the changelog.
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  fecha=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)
else
  fecha=$(git -C "$(dirname "$fuente")" log -1 --format=%cs -- "$(basename "$fuente")" 2>/dev/null || true)
  [ -n "$fecha" ] || fecha=$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$changelog" | head -n 1)" +%Y-%m-%d)
fi
pandoc -s -f gfm -t man --shift-heading-level-by=-1 -M footer="zarvel-preview $version" -M header="File Formats" \
       -M date="$fecha" -M docdir="$docdir" --lua-filter "$(dirname "$0")/manual.lua" "$fuente" \
  | sed -e '/^\.ie "\\f\[CB\]x/,/^\.\\}$/d' -e '/^\.el \\{\\$/,/^\.\\}$/d' \
        -e '/^\.hy$/d' \
        -e 's/\\f\[V\]/\\f[CR]/g; s/\\f\[C\]/\\f[CR]/g; s/\\f\[VB\]/\\f[CB]/g' \
        -e 's/^\.TH "The skin format" "\([0-9]*\)"/.TH "ZARVEL-SKIN" "5"/' \
        -e '/^\.TH /a .nh\n.SH NAME\nzarvel-skin \\- the skin format of Zarvel Preview and zarvel-render\n.SH DESCRIPTION' \
  | awk '!(/^\.PP$/ && previa ~ /^\.(SH|SS|hy|nh)/) { print } { previa = $0 }' > "$salida"
printf '.SH SEE ALSO\n.BR zarvel-render (1),\n.BR zarvel-preview (1)\n' >> "$salida"
