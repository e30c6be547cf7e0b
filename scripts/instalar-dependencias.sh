#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Idempotent: does nothing when every package is already there. Elsewhere it
# says what to install and goes on when the build tools are there.
set -euo pipefail

paquetes=(cmake g++ make qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
          fonts-liberation fonts-dejavu-core fonts-wine fonts-urw-base35
          libbenchmark-dev libpng-dev libarchive-dev xvfb xauth
          groff-base man-db desktop-file-utils appstream shared-mime-info
          zip unzip p7zip-full libarchive-tools gcab python3 strace universal-ctags
          chromium chromium-driver python3-selenium lintian dpkg-dev pandoc mandoc
          rsync vim-tiny libdeflate-dev pkgconf pngcheck libspng-dev neovim imagemagick)
if [ "${ZARVEL_FUZZ:-0}" = 1 ]; then
  paquetes+=(clang libclang-rt-14-dev)
fi

if ! command -v dpkg-query > /dev/null 2>&1; then
  echo "This system has no dpkg: install the equivalents of these Debian packages with its own"
  echo "package manager: ${paquetes[*]}"
  for herramienta in cmake c++ make; do
    if ! command -v "$herramienta" > /dev/null 2>&1; then
      echo "Missing: $herramienta (and Qt 6 development files). Install them, then run make again." >&2
      exit 1
    fi
  done
  echo "Found cmake, a C++ compiler and make: going on; CMake will say if Qt 6 is missing."
  exit 0
fi

faltan=()
for p in "${paquetes[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    faltan+=("$p")
  fi
done
[ ${#faltan[@]} -eq 0 ] && exit 0

echo "Installing: ${faltan[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${faltan[@]}"
