#!/usr/bin/env bash
# zarvel-skin(5) from docs/skin-format.md, its one source: pandoc's man
# output with the page's name, a NAME section, and the constant-width font
# spelled as every man reader knows it (pandoc's \f[V] is groff's alone).
set -euo pipefail
fuente=$1 salida=$2 version=$3
pandoc -s -f gfm -t man --shift-heading-level-by=-1 -M footer="zarvel-preview $version" -M header="File Formats" \
       -M date="$(date -u -d "@$(stat -c %Y "$fuente")" +%Y-%m-%d)" "$fuente" \
  | sed -e '/^\.ie "\\f\[CB\]x/,/^\.\\}$/d' -e '/^\.el \\{\\$/,/^\.\\}$/d' \
        -e 's/\\f\[V\]/\\f[CR]/g; s/\\f\[C\]/\\f[CR]/g' \
        -e 's/^\.TH "The skin format" "\([0-9]*\)"/.TH "ZARVEL-SKIN" "5"/' \
        -e '/^\.TH /a .SH NAME\nzarvel-skin \\- the skin format of Zarvel Preview and zarvel-render\n.SH DESCRIPTION' \
  | awk '!(/^\.PP$/ && previa ~ /^\.(SH|SS|hy)/) { print } { previa = $0 }' > "$salida"
