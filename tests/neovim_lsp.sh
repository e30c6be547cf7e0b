#!/usr/bin/env bash
# Runs tests/neovim_lsp.lua in a headless Neovim; skipped (77) without one.
set -uo pipefail
programa=$1
fuente=$(cd "$(dirname "$0")" && pwd)
if ! command -v nvim > /dev/null 2>&1; then
  echo "SKIP: needs Neovim 0.7 or later (Debian's package neovim) for the editor test"
  exit 77
fi
version=$(nvim --version | head -1 | sed -n 's/^NVIM v\([0-9]*\)\.\([0-9]*\).*/\1 \2/p')
read -r mayor menor <<< "$version"
if [ -z "$version" ] || [ "$mayor" -eq 0 ] && [ "$menor" -lt 7 ]; then
  echo "SKIP: needs Neovim 0.7 or later for the editor test; this is $(nvim --version | head -1)"
  exit 77
fi
carpeta=$(mktemp -d)
trap 'rm -rf "$carpeta"' EXIT
ZARVEL_PREVIEW=$programa ZARVEL_CARPETA=$carpeta HOME=$carpeta XDG_STATE_HOME=$carpeta \
  timeout 60 nvim --headless --clean -c "luafile $fuente/neovim_lsp.lua"
estado=$?
[ $estado -eq 0 ] && echo "PASS: Neovim's client: diagnostics, completion, hover and a quick fix"
exit $estado
