#!/usr/bin/env bash
# Runs each fuzz target for a while from the committed seeds; any crash, hang
# or sanitizer report fails the run.
set -euo pipefail
build=${1:-build-fuzz}
segundos=${ZARVEL_FUZZ_SECONDS:-60}
raiz=$(cd "$(dirname "$0")/.." && pwd)
trabajo=$(mktemp -d)
hallazgos="$raiz/$build/hallazgos"
mkdir -p "$hallazgos"
trap 'rm -rf "$trabajo"' EXIT
for objetivo in lineas texto skin bitmap paquete linea_base rpc; do
  mkdir -p "$trabajo/$objetivo"
  cp "$raiz/fuzz/corpus/$objetivo/"* "$trabajo/$objetivo/"
  echo "== fuzz_$objetivo for ${segundos}s"
  ( cd "$trabajo" && QT_QPA_PLATFORM=offscreen LSAN_OPTIONS="suppressions=$raiz/scripts/lsan.supp" "$raiz/$build/fuzz/fuzz_$objetivo" \
      -max_total_time="$segundos" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$hallazgos/$objetivo-" "$trabajo/$objetivo" ) \
    || { echo "fuzz_$objetivo found a problem; the input is in $hallazgos"; exit 1; }
done
echo "fuzzing: no findings"
