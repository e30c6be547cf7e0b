#!/usr/bin/env bash
# The Debian package as a user meets it: built, checked by lintian, its
# contents equal to what make install puts under /usr; then installed with
# apt-get, used from the installed paths, and purged without a trace.
# It takes the dpkg lock and changes the machine: run by .ci/run only,
# never by make test.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v dpkg > /dev/null || ! command -v apt-get > /dev/null; then
  echo "SKIP: no dpkg here: the Debian package is not tested"
  exit 0
fi
make package
deb=$(ls build-paquete/zarvel-preview_*.deb)

# lintian: no error; the warnings kept are listed in docs/ARCHITECTURE.md.
informe=$(lintian "$deb" 2>&1 | grep -v '^running with root' || true)
echo "$informe"
if grep -q '^E:' <<< "$informe"; then
  echo "FAIL: lintian reports errors"
  exit 1
fi

# The package holds exactly what make install PREFIX=/usr installs.
raiz=$(mktemp -d)
trap 'rm -rf "$raiz"' EXIT
DESTDIR="$raiz/instalado" cmake --install build-paquete --prefix /usr > /dev/null
instalado=$(cd "$raiz/instalado" && find . -type f -o -type l | sed 's|^\./|/|' | sort)
empaquetado=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|' | sort)
if [ "$instalado" != "$empaquetado" ]; then
  echo "FAIL: the package and make install differ:"
  diff <(echo "$instalado") <(echo "$empaquetado") || true
  exit 1
fi

# Installed as a user installs it, used from where it went.
DEBIAN_FRONTEND=noninteractive apt-get install -y "./$deb"
ficheros=$(dpkg -L zarvel-preview)
version=$(/usr/bin/zarvel-render --version)
head -1 <<< "$version" | grep -qx "zarvel-render $(dpkg-query -W -f='${Version}' zarvel-preview)" \
  || { echo "FAIL: the installed zarvel-render --version"; exit 1; }
[ "$(man -w zarvel-render)" = /usr/share/man/man1/zarvel-render.1.gz ] || { echo "FAIL: man -w zarvel-render"; exit 1; }
[ "$(man -w 5 zarvel-skin)" = /usr/share/man/man5/zarvel-skin.5.gz ] || { echo "FAIL: man -w 5 zarvel-skin"; exit 1; }
# (the answer read whole first: grep -q would close the pipe under gio)
manejador=$(gio mime application/x-zarvel-skin 2>&1 || true)
grep -q 'Default application.*zarvel-preview\.desktop' <<< "$manejador" \
  || { echo "FAIL: no handler for application/x-zarvel-skin: $manejador"; exit 1; }

DEBIAN_FRONTEND=noninteractive apt-get purge -y zarvel-preview
if dpkg-query -W zarvel-preview > /dev/null 2>&1 && [ -n "$(dpkg-query -W -f='${Status}' zarvel-preview | grep -v not-installed)" ]; then
  echo "FAIL: zarvel-preview is still known to dpkg"
  exit 1
fi
quedan=0
while IFS= read -r f; do
  if [ -f "$f" ] || [ -L "$f" ]; then echo "left behind: $f"; quedan=1; fi
done <<< "$ficheros"
[ $quedan = 0 ] || { echo "FAIL: files left after purge"; exit 1; }
echo "package: built, lintian clean of errors, installed, used and purged"
