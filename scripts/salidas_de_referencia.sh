#!/usr/bin/env bash
# What zarvel-render says and writes for a fixed set of command lines: for
# each, its exit status, its stderr, and a digest of its stdout and of each
# file it wrote. Run it on two builds and compare the reports to show that a
# change of the code's structure changed no output:
#   scripts/salidas_de_referencia.sh build/zarvel-render > antes.txt
#   (change, build)
#   scripts/salidas_de_referencia.sh build/zarvel-render > despues.txt
#   diff antes.txt despues.txt
set -uo pipefail
render=$(readlink -f "${1:?usage: salidas_de_referencia.sh ZARVEL_RENDER}")
raiz=$(cd "$(dirname "$0")/.." && pwd)
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
cd "$t"

# The fixtures: the examples, skins with each kind of problem, packages.
cp -r "$raiz/examples/skins" ej
mkdir -p mal/a mal/b dir/x dir/y paq
printf 'LOGO=falta.bmp\r\nLOGOO=x\r\nTITLEFONT=NoSuchFont,9,FFFFFF,T\r\nSHADOWS=YES\r\nnada\r\n' > mal/a/a.skin
printf 'BGMODE=PLAID\r\nSOLIDCOLOR=#1\r\nLEFTGRAD=red\r\nTITLEFONT=Tahoma,eight\r\nLOGO=C:\\x.bmp\r\nLOGO=y.bmp\r\n' > mal/b/b.skin
printf '# zarvel-check: disable=unknown-key\r\nLOGOO=x\r\n# zarvel-check: disable-file=colour-not-rrggbb\r\nSOLIDCOLOR=#1\r\n# zarvel-check: disable=nothing\r\n# zarvel-check: enable=x\r\n' > mal/dir.skin
printf 'BM not a bitmap' > mal/a/roto.bmp
printf 'LOGO=roto.bmp\r\nHOME=../b/y.bmp\r\n' > mal/a/c.skin
printf '\xff\xfeL\x00O\x00' > mal/utf16.skin
cp -r ej/solid dir/x/
cp mal/a/a.skin dir/y/
(cd ej && zip -qr ../paq/varias.zip full solid && tar czf ../paq/strip.tar.gz strip)
(cd mal && zip -qr ../paq/mal.zip a)

n=0
correr() {
  n=$((n + 1))
  local salida errores codigo
  salida=$("$render" "$@" 2> err.txt | sed "s|$t|@T|g" | sha256sum | cut -c1-16)
  codigo=${PIPESTATUS[0]}
  errores=$(sed "s|$t|@T|g" err.txt | sha256sum | cut -c1-16)
  printf '%02d exit=%s stdout=%s stderr=%s :: %s\n' "$n" "$codigo" "$salida" "$errores" "$(echo "$*" | sed "s|$t|@T|g")"
}
escrito() {
  # The files a command wrote, each by its digest (paths made relative).
  local carpeta=$1
  (cd "$carpeta" && find . -type f | LC_ALL=C sort | while read -r f; do
     printf '   %s %s\n' "$(sed "s|$t|@T|g" "$f" | sha256sum | cut -c1-16)" "$f"; done)
}

A=2004-03-07T09:05
for fmt in text json sarif; do
  for s in ej/full/full.skin ej/solid/solid.skin ej/strip/strip.skin mal/a/a.skin mal/b/b.skin mal/dir.skin mal/a/c.skin mal/utf16.skin; do
    correr --check --format "$fmt" "$s"
  done
  correr --check --format "$fmt" mal dir paq ej
  correr --check --format "$fmt" --strict mal/b/b.skin
  correr --check --format "$fmt" --disable unknown-key,bitmap-not-found --enable bitmap-not-found mal/a/a.skin
  correr --check --format "$fmt" paq/varias.zip
  correr --check --format "$fmt" no-existe.skin
done
correr --check --json mal/a/a.skin
correr --check --color always mal/a/a.skin mal/b/b.skin
correr --check --strict ej/full/full.skin
correr --check --disable nothing mal/a/a.skin
for s in ej/full/full.skin ej/solid/solid.skin paq/strip.tar.gz mal/a/c.skin; do
  correr --layout "$s" --at "$A"
done
correr ej/full/full.skin --at "$A" --show notifications,battery --order 10,9,8,7,6,5,4,3,2,1 --clock small --time --date
correr ej/full/full.skin -o out1.png --scale 2 --at "$A"; escrito . | grep out1
correr ej/full/full.skin --sheet -o out2.png --at "$A"; escrito . | grep out2
correr --diff ej/full/full.skin ej/solid/solid.skin --at "$A"
correr --diff ej/full/full.skin ej/full/full.skin --at "$A"
correr --diff --format json ej/full/full.skin mal/a/c.skin --at "$A"
correr --diff ej/full/full.skin ej/strip/strip.skin -o d.png --at "$A"; escrito . | grep 'd.png'
correr --gallery g1 --at "$A" ej mal paq; escrito g1
correr --gallery g2 --sheets --link-base https://example.org/s --at "$A" ej; escrito g2
correr --gallery g3 --baseline g1 ej paq; escrito g3
# Failures of reading and writing, each with its status and its words.
head -c 300 paq/varias.zip > paq/cortado.zip
correr --check paq/cortado.zip
correr paq/cortado.zip -o c.png
correr paq/varias.zip -o c.png
correr --layout paq/varias.zip/full/full.skin --at "$A"
correr --layout ej/full
correr --diff ej/full/full.skin no-existe.skin
correr ej/full/full.skin -o no/hay/carpeta.png
correr ej/full/full.skin -o ej
correr ej/full/full.skin -o /dev/full
correr --diff ej/full/full.skin ej/solid/solid.skin -o /dev/full
correr --gallery mal/a/a.skin ej
correr --gallery g5 --baseline no-existe ej
correr --gallery g6 --baseline mal ej
mkdir g7; exec 9> g7/.gallery.lock; flock 9
correr --gallery g7 ej; escrito g7
exec 9>&-
# Usage errors, each its own message.
correr
correr --check
correr --check --layout ej/full/full.skin
correr --sheet ej/full/full.skin
correr --watch ej/full/full.skin
correr --diff ej/full/full.skin
correr ej/full/full.skin ej/solid/solid.skin
correr --gallery g4 -o x.png ej
correr --scale 0 -o x.png ej/full/full.skin
correr --order 1,2 ej/full/full.skin
correr --show nada ej/full/full.skin
correr --clock big ej/full/full.skin
correr --format xml --check ej/full/full.skin
correr --color sometimes --check ej/full/full.skin
correr --link-base https://x ej/full/full.skin
correr --jobs 2 ej/full/full.skin
correr --chek ej/full/full.skin
correr --diff --format sarif ej/full/full.skin ej/solid/solid.skin
correr --sheet --close-state 2 -o x.png ej/full/full.skin
correr -o - --layout ej/full/full.skin
correr --help
correr --version
