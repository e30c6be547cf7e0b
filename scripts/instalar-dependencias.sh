#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Idempotent: does nothing when every package is already there.
set -euo pipefail

paquetes=(cmake g++ make qt6-base-dev qt6-base-dev-tools libgl-dev
          fonts-liberation fonts-dejavu-core fonts-wine fonts-urw-base35
          libbenchmark-dev xvfb xauth)
if [ "${ZARVEL_FUZZ:-0}" = 1 ]; then
  paquetes+=(clang libclang-rt-14-dev)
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
