# Shared by the tests of the guards (sourced): each fault, planted in a
# fresh copy of the core, must make the guard fail. The caller defines
# copiar (a fresh copy under $tmp) and guardia_en (the guard run on a tree).
# A fault is "FILE|LINE": LINE appended to src/nucleo/FILE.
Plantar_fallos() {
  local fallos=0 falta
  for falta in "$@"; do
    copiar
    printf '%s\n' "${falta#*|}" >> "$tmp/src/nucleo/${falta%%|*}"
    if guardia_en "$tmp" >/dev/null; then
      echo "FAIL: the guard lets through: ${falta#*|} in ${falta%%|*}"
      fallos=$((fallos + 1))
    fi
  done
  [ "$fallos" -eq 0 ] || exit 1
  echo "1 passed, 0 failed"
}
