#!/usr/bin/env bash
# The bash completion of zarvel-render, asked as bash asks it: the words of
# the line so far (split at "=" as COMP_WORDBREAKS splits them) and the
# cursor in the last one.
set -uo pipefail
fuente=$(cd "$1" && pwd)
source "$fuente/data/zarvel-render.bash-completion"
cd "$(mktemp -d)" || exit 1
mkdir salidas && touch A.SKIN b.skin c.Skin notas.txt out.PNG vieja.png pack.ZIP col.tar.gz
mkdir -p "special/Blue Sky" && touch "special/Blue Sky/blue sky.skin" "café.skin" "special/mi vista.png"
pasados=0 fallados=0

# pide WORD... -- EXPECTED: completes the last WORD.
pide() {
  local palabras=() esperado=()
  while [ "$1" != "--" ]; do palabras+=("$1"); shift; done
  shift
  esperado=("$@")
  COMP_WORDS=(zarvel-render "${palabras[@]}")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _zarvel_render
  local visto esperado_txt
  visto=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  esperado_txt=$(printf '%s\n' "${esperado[@]}" | sort | tr '\n' ' ')
  if [ "$visto" = "$esperado_txt" ]; then
    pasados=$((pasados + 1))
  else
    echo "FAIL: '${palabras[*]}' gave '$visto', expected '$esperado_txt'"
    fallados=$((fallados + 1))
  fi
}

pide --show bat -- battery
pide --show battery,vo -- battery,volume
pide --hide start,c -- start,clock start,connection start,custom1 start,custom2
pide --show = cu -- custom1 custom2
pide --clock = -- standard small
pide --clock = st -- standard
pide "" -- A.SKIN b.skin c.Skin pack.ZIP col.tar.gz salidas special café.skin
pide --gallery "" -- salidas special
pide --gallery sal -- salidas
pide --baseline sal -- salidas
pide --base -- --baseline
pide --she -- --sheet --sheets
pide -o "" -- out.PNG vieja.png salidas special
pide --output = sal -- salidas
pide --wat -- --watch
pide --disa -- --disable
pide --form -- --format
pide --link -- --link-base
pide --dif -- --diff
pide --format = s -- sarif
pide --color a -- auto always
pide --disable unknown-k -- unknown-key
pide --enable = font-n -- font-not-installed font-not-named
pide --disable unknown-key,bitmap-n -- unknown-key,bitmap-not-found
# A folder after --check: it is searched as a gallery searches.
pide --check sal -- salidas
# Names with a space, and not ASCII, come whole: one answer each.
pide special/Bl -- "special/Blue Sky"
pide "special/Blue Sky/" -- "special/Blue Sky/blue sky.skin"
pide caf -- café.skin
pide -o special/ -- "special/mi vista.png" "special/Blue Sky"
pide --gallery special/B -- "special/Blue Sky"

echo "$pasados passed, $fallados failed"
[ $fallados = 0 ]
