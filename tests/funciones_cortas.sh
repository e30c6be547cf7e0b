#!/usr/bin/env bash
# No function of src/ runs past 80 lines: a longer one holds more than one
# concern. Lines from a function's first to its last, as universal-ctags
# finds them (its "end" field); skipped where ctags is not installed.
set -uo pipefail
fuente=$(cd "$1" && pwd)
if ! ctags --version 2>/dev/null | grep -q 'Universal Ctags'; then
  echo "SKIP: universal-ctags is not installed"
  exit 0
fi
largas=$(ctags --c++-kinds=f --fields=+ne -R --output-format=u-ctags -f - "$fuente/src" 2>/dev/null \
  | awk -F'\t' '{l = ""; e = ""
                 for (i = 4; i <= NF; i++) { if ($i ~ /^line:/) l = substr($i, 6); if ($i ~ /^end:/) e = substr($i, 5) }
                 if (e != "" && e - l + 1 > 80) printf "%s:%s: %s, %d lines\n", $2, l, $1, e - l + 1}' \
  | sed "s|$fuente/||")
if [ -n "$largas" ]; then
  echo "FAIL: functions over 80 lines:"
  echo "$largas"
  exit 1
fi
echo "1 passed, 0 failed"
