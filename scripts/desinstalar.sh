#!/usr/bin/env bash
# Removes what the last `cmake --install` of BUILD put in place (its install
# manifest), then rebuilds the desktop's MIME and desktop-entry caches as
# the install did, so no file type is left claimed by a program that is gone.
# Caches that then describe nothing of anyone's are removed with their folder.
set -euo pipefail
build=${1:?usage: desinstalar.sh BUILD}
manifiesto="$build/install_manifest.txt"
[ -f "$manifiesto" ] || { echo "nothing installed from $build"; exit 1; }

mime=$(sed -n 's|/packages/zarvel-preview\.xml$||p' "$manifiesto" | head -n 1)
aplicaciones=$(sed -n 's|/zarvel-preview\.desktop$||p' "$manifiesto" | head -n 1)
xargs -d '\n' rm -f < "$manifiesto"

# A staged install (DESTDIR) left the caches to the package's own scripts.
[ -z "${DESTDIR:-}" ] || exit 0

if [ -n "$mime" ] && [ -d "$mime" ]; then
  if [ -n "$(ls -A "$mime/packages" 2>/dev/null)" ]; then
    command -v update-mime-database > /dev/null && update-mime-database "$mime" > /dev/null 2>&1 || true
  else
    # No package describes a type here any more: all that is left was generated.
    rmdir "$mime/packages" 2>/dev/null || true
    for f in aliases generic-icons globs globs2 icons magic mime.cache subclasses treemagic types version XMLnamespaces; do
      rm -f "$mime/$f"
    done
    for d in "$mime"/*/; do
      [ -d "$d" ] || continue
      rm -f "$d"*.xml
      rmdir "$d" 2>/dev/null || true
    done
    rmdir "$mime" 2>/dev/null || true
  fi
fi

if [ -n "$aplicaciones" ] && [ -d "$aplicaciones" ]; then
  if ls "$aplicaciones"/*.desktop > /dev/null 2>&1; then
    command -v update-desktop-database > /dev/null && update-desktop-database -q "$aplicaciones" || true
  else
    rm -f "$aplicaciones/mimeinfo.cache"
    rmdir "$aplicaciones" 2>/dev/null || true
  fi
fi
