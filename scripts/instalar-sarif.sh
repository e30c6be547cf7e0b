#!/usr/bin/env bash
# The SARIF multitool that tst_render validates --format sarif with, from
# npm, into .herramientas/ (ignored by git). make test skips that one check
# without it.
set -euo pipefail
cd "$(dirname "$0")/.."
npm install --prefix .herramientas --no-audit --no-fund @microsoft/sarif-multitool@5.7.0
# npm leaves a package's install script unrun until it is approved; this
# one's only job is to make the binary executable.
chmod u+x .herramientas/node_modules/@microsoft/sarif-multitool-linux/Sarif.Multitool
