#!/usr/bin/env bash
# The outside consumers some tests check our output with, from npm, into
# .herramientas/ (ignored by git): the SARIF multitool validates
# --format sarif, axe-core audits the gallery page. make test skips each
# such check without them.
set -euo pipefail
cd "$(dirname "$0")/.."
npm install --prefix .herramientas --no-audit --no-fund @microsoft/sarif-multitool@5.7.0 axe-core@4
# npm leaves a package's install script unrun until it is approved; the
# multitool's only makes its binary executable.
chmod u+x .herramientas/node_modules/@microsoft/sarif-multitool-linux/Sarif.Multitool
