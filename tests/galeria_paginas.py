#!/usr/bin/env python3
"""A gallery of many pages as a visitor uses it, in headless Chromium
(Selenium): the pages and their links, one search over all of them from the
first page, folded search, Back after a filter, permalinks to a card of
another page, the page without script, and axe-core's audit at levels A and AA.

Usage: galeria_paginas.py GALLERY_DIR PER_PAGE [AXE_JS]
The gallery must hold a card named Café, one named Über and one named
Fundación, the last on page 7 or later. Exits 0 when all hold (prints
"SKIP axe: ..." when AXE_JS is absent), 77 when the browser or Selenium is
not installed, 1 otherwise.
"""
import json
import os
import sys
import time

from navegador import VISIBLES, abrir, esperar_visibles, falla, visibles
from selenium.webdriver.common.by import By


def escribir(n, texto):
    caja = n.find_element(By.ID, "buscar")
    caja.clear()
    caja.send_keys(texto)


def esperar(n, condicion, que, segundos=10):
    fin = time.time() + segundos
    while time.time() < fin:
        if n.execute_script("return " + condicion):
            return
        time.sleep(0.05)
    falla("%s (waited for %s)" % (que, condicion))


def nombre_de_pagina(k):
    return "index.html" if k <= 1 else "page-%d.html" % k


def main():
    carpeta, por_pagina = sys.argv[1], int(sys.argv[2])
    axe = sys.argv[3] if len(sys.argv) > 3 else ""
    with open(os.path.join(carpeta, "gallery.json"), encoding="utf-8") as f:
        fichas = json.load(f)["skins"]
    paginas = (len(fichas) + por_pagina - 1) // por_pagina
    pagina_de = {s["id"]: (s["index"] - 1) // por_pagina + 1 for s in fichas}
    por_nombre = {os.path.basename(s["skin"]): s for s in fichas}
    url = lambda k: "file://" + os.path.abspath(os.path.join(carpeta, nombre_de_pagina(k)))
    for k in range(1, paginas + 1):
        if not os.path.isfile(os.path.join(carpeta, nombre_de_pagina(k))):
            falla("%s is missing" % nombre_de_pagina(k))
    if os.path.exists(os.path.join(carpeta, nombre_de_pagina(paginas + 1))):
        falla("a page past the last: %s" % nombre_de_pagina(paginas + 1))
    lejana = por_nombre["Fundación.skin"]
    if pagina_de[lejana["id"]] < 7:
        falla("the fixture's Fundación is on page %d" % pagina_de[lejana["id"]])

    n = abrir()
    try:
        # Each page: its own cards in path order, and a link to every page.
        for k in (1, 7, paginas):
            n.get(url(k))
            esperadas = [s["id"] for s in fichas if pagina_de[s["id"]] == k]
            if visibles(n) != esperadas:
                falla("page %d shows %d cards, not its %d" % (k, len(visibles(n)), len(esperadas)))
            enlaces = n.execute_script("return [...document.querySelectorAll('nav.paginas')[0].querySelectorAll('a')]"
                                       ".map(a => a.getAttribute('href'))")
            if enlaces != [nombre_de_pagina(i) for i in range(1, paginas + 1)]:
                falla("page %d links to %r" % (k, enlaces[:5]))
        # One search from the first page finds a card of page 7, linked there.
        n.get(url(1))
        escribir(n, "fundación")
        esperar(n, VISIBLES + ".length === 1", "the search finds one card")
        if visibles(n) != [lejana["id"]]:
            falla("the search shows %r" % visibles(n))
        enlace = n.find_element(By.CSS_SELECTOR, "li.ficha:not([hidden]) h2 a:not(.permalink)")
        if not enlace.get_attribute("href").split("/")[-1].startswith(nombre_de_pagina(pagina_de[lejana["id"]]) + "#"):
            falla("the result links to %r" % enlace.get_attribute("href"))
        enlace.click()
        esperar(n, "location.pathname.endsWith(%r)" % nombre_de_pagina(pagina_de[lejana["id"]]), "the link leads to its page")
        esperar(n, "(r => r.top >= 0 && r.top < innerHeight)(document.getElementById(%r).getBoundingClientRect())"
                % lejana["id"], "the card is in view on its page")
        # Folded: case and accents.
        n.get(url(1))
        for escrito, nombre in (("cafe", "Café.skin"), ("UBER", "Über.skin"), ("über", "Über.skin")):
            escribir(n, escrito)
            esperar(n, VISIBLES + ".some(f => f.id === %r)" % por_nombre[nombre]["id"],
                    "%r finds %s" % (escrito, nombre))
        # More than can be shown: the first 200, and how many more.
        escribir(n, "s")
        esperar(n, "!document.getElementById('mas').hidden", "a search of every card says how many more")
        halladas = [s["id"] for s in fichas if "s" in (os.path.basename(s["skin"]) + "\n" + s["skin"]).lower()]
        esperar_visibles(n, halladas[:200], "a search of every card")
        if n.find_element(By.ID, "mas").text != "%d more" % (len(halladas) - 200):
            falla("%r for %d matches" % (n.find_element(By.ID, "mas").text, len(halladas)))
        # A filter is a history entry: Back returns to the page as it was.
        n.get(url(1))
        pagina = visibles(n)
        n.execute_script("window.zarvel_misma = true; const s = document.getElementById('filtro'); s.value = 'errors';"
                         "s.dispatchEvent(new Event('change'));")
        esperar(n, "location.hash.includes('filter=errors')", "the filter is in the fragment")
        con_errores = [s["id"] for s in fichas if s["errors"] > 0][:200]
        if len(con_errores) < 10:
            falla("the fixture has %d cards with errors" % len(con_errores))
        esperar_visibles(n, con_errores, "the errors filter")
        n.back()
        esperar(n, "window.zarvel_misma === true && document.getElementById('filtro').value === 'all'",
                "Back undoes the filter on the same page")
        esperar_visibles(n, pagina, "after Back")
        # Typing, once settled, is one entry too.
        escribir(n, "cafe")
        time.sleep(1)
        n.back()
        esperar(n, "window.zarvel_misma === true && document.getElementById('buscar').value === ''",
                "Back undoes a settled search")
        n.forward()
        esperar(n, "document.getElementById('buscar').value === 'cafe'", "Forward brings the search back")
        # A permalink to a card of another page, opened on the first, goes there.
        otra = next(s for s in fichas if pagina_de[s["id"]] == 5)
        n.get(url(1) + "#" + otra["id"])
        esperar(n, "location.pathname.endsWith('page-5.html')", "the permalink leads to page 5")
        esperar(n, "(r => r.top >= 0 && r.top < innerHeight)(document.getElementById(%r).getBoundingClientRect())"
                % otra["id"], "the permalink's card is in view")
        # Following a permalink keeps the search it was followed from.
        n.get(url(1))
        escribir(n, "cafe")
        esperar(n, VISIBLES + ".length > 0", "a result to follow")
        n.find_element(By.CSS_SELECTOR, "li.ficha:not([hidden]) a.permalink").click()
        esperar(n, "location.hash.includes('card=')", "the permalink is in the fragment")
        if n.find_element(By.ID, "buscar").get_attribute("value") != "cafe" or "q=cafe" not in n.execute_script("return location.hash"):
            falla("following a permalink cleared the search: %r" % n.execute_script("return location.hash"))
        # axe-core at levels A and AA, on a page and on a search's results.
        if os.path.isfile(axe):
            with open(axe, encoding="utf-8") as f:
                codigo = f.read()
            for donde in ("page", "results"):
                n.get(url(2))
                if donde == "results":
                    escribir(n, "cafe")
                    esperar(n, VISIBLES + ".length > 0", "results to audit")
                n.execute_script(codigo)
                v = n.execute_async_script(
                    "const hecho = arguments[0];"
                    "axe.run(document, {runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']}})"
                    ".then(r => hecho(r.violations.map(x => [x.id, x.impact, x.nodes.length])),"
                    " e => hecho([['error', String(e), 0]]))")
                if v:
                    falla("axe-core on the %s: %r" % (donde, v))
        else:
            print("SKIP axe: axe-core is not installed (npm install axe-core): the pages are not audited by it")
        errores = [e for e in n.get_log("browser") if e["level"] == "SEVERE"]
        if errores:
            falla("console errors: %r" % errores[:3])
    finally:
        n.quit()

    # Without script: each page shows its cards and the links to the others.
    n = abrir(con_script=False)
    try:
        for k in (1, 7):
            n.get(url(k))
            esperadas = [s["id"] for s in fichas if pagina_de[s["id"]] == k]
            if visibles(n) != esperadas:
                falla("without script page %d shows %d cards" % (k, len(visibles(n))))
            enlaces = n.find_elements(By.CSS_SELECTOR, "nav.paginas a")
            if len(enlaces) < paginas:
                falla("without script page %d has %d page links" % (k, len(enlaces)))
            if n.find_element(By.ID, "herramientas").is_displayed():
                falla("without script the tools show, and cannot work")
    finally:
        n.quit()
    print("ok: %d cards on %d pages" % (len(fichas), paginas))


main()
