#!/usr/bin/env python3
"""A gallery against its baseline, in headless Chromium: the page opens on
the first of changed, new and removed that has cards (else on all), each
mark's filter shows exactly the cards gallery.json marks so, a changed card
shows its difference, and a fragment that cannot be decoded is ignored.

Usage: galeria_linea_base.py GALLERY_DIR
Exits 0 when all hold, 77 when the browser or Selenium is not installed, 1
otherwise.
"""
import json
import os
import sys

from navegador import abrir, falla


def visibles(n):
    return sorted(n.execute_script("return [...document.querySelectorAll('li.ficha')]"
                                   ".filter(f => !f.hidden && f.offsetParent !== null).map(f => f.id)"))


def main():
    g = sys.argv[1]
    with open(os.path.join(g, "gallery.json"), encoding="utf-8") as f:
        manifiesto = json.load(f)
    por_marca = {}
    for s in manifiesto["skins"]:
        por_marca.setdefault(s["change"], []).append(s["id"])
    n = abrir()
    try:
        pagina = "file://" + os.path.join(os.path.abspath(g), "index.html")
        primera = next((m for m in ("changed", "new", "removed") if por_marca.get(m)), "all")
        todas = sorted(s["id"] for s in manifiesto["skins"])
        for fragmento in ("", "#%", "#%E0%A4%A", "#q=%E0%A4%A&filter=%"):
            n.get(pagina + fragmento)
            n.refresh()  # a new fragment alone would not load the page again
            if fragmento.startswith("#q="):
                continue  # a view's odd values are read as text; the console is checked below
            if n.execute_script("return document.getElementById('filtro').value") != primera:
                falla("%r: the page did not open on %s" % (fragmento, primera))
            if visibles(n) != (todas if primera == "all" else sorted(por_marca[primera])):
                falla("%r: on opening, %s shown, not the %s cards" % (fragmento, visibles(n), primera))
        n.get(pagina)
        n.refresh()
        for marca in ("same", "changed", "new", "removed"):
            n.execute_script("const s = document.getElementById('filtro'); s.value = arguments[0];"
                             "s.dispatchEvent(new Event('change'));", marca)
            if visibles(n) != sorted(por_marca.get(marca, [])):
                falla("%s: %s shown, gallery.json has %s" % (marca, visibles(n), por_marca.get(marca, [])))
            if "filter=" + marca not in n.execute_script("return location.hash") and marca != primera:
                falla("%s is not kept in the fragment" % marca)
        # A changed card's picture of the difference has loaded.
        for i in por_marca.get("changed", []):
            ancho = n.execute_script("const i = document.getElementById(arguments[0]).querySelector('img.diferencia');"
                                     "i.loading = 'eager'; i.scrollIntoView(); return i.decode().then(() => i.naturalWidth)", i)
            if ancho != 720 * manifiesto["scale"]:
                falla("the difference of %s is %s px wide" % (i, ancho))
        errores = [e for e in n.get_log("browser") if e["level"] == "SEVERE"]
        if errores:
            falla("console: %s" % errores)
    finally:
        n.quit()


main()
