#!/usr/bin/env python3
"""What a curator publishes, used as its visitors use it: the gallery page in
headless Chromium (Selenium), its search, filters, sort and fragment, its
permalinks, the page without script, its contrast in both colour schemes,
axe-core's audit, and what it loads.

Usage: galeria_publicable.py GALLERY_DIR SHOTS_DIR [AXE_JS]
Exits 0 when all hold (prints "SKIP axe: ..." when AXE_JS is absent), 77
when the browser or Selenium is not installed, 1 otherwise.
"""
import json
import os
import sys
import time

from navegador import abrir, esperar_visibles, falla, visibles
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys


def escribir(n, texto):
    caja = n.find_element(By.ID, "buscar")
    caja.clear()
    caja.send_keys(texto)


def elegir(n, select, valor):
    n.execute_script("const s = document.getElementById(arguments[0]); s.value = arguments[1];"
                     "s.dispatchEvent(new Event('change'));", select, valor)


# The WCAG 2 contrast of each element's own text against the first opaque
# background behind it.
CONTRASTES = """
function lin(c) { c /= 255; return c <= 0.03928 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4); }
function rgba(s) { const m = s.match(/[\\d.]+/g).map(Number); return m.length > 3 ? m : m.concat([1]); }
function lum(c) { return 0.2126 * lin(c[0]) + 0.7152 * lin(c[1]) + 0.0722 * lin(c[2]); }
function fondo(e) {
  for (; e; e = e.parentElement) { const c = rgba(getComputedStyle(e).backgroundColor); if (c[3] > 0) return c; }
  return [255, 255, 255, 1];
}
const malos = [];
for (const e of document.querySelectorAll('body *')) {
  if (e.offsetParent === null && getComputedStyle(e).position !== 'fixed') continue;
  const propio = [...e.childNodes].some(t => t.nodeType === 3 && t.textContent.trim())
      || e.tagName === 'INPUT' || e.tagName === 'SELECT';
  if (!propio) continue;
  const t = rgba(getComputedStyle(e).color), f = fondo(e);
  const a = lum(t), b = lum(f), r = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
  if (r < 4.5) malos.push(e.tagName + '.' + e.className + ' ' + r.toFixed(2) + ' ' + getComputedStyle(e).color
                          + ' on ' + f.join(','));
}
return malos;
"""


def main():
    carpeta, capturas = sys.argv[1], sys.argv[2]
    axe = sys.argv[3] if len(sys.argv) > 3 else ""
    with open(os.path.join(carpeta, "gallery.json"), encoding="utf-8") as f:
        manifiesto = json.load(f)
    fichas = manifiesto["skins"]
    pagina = "file://" + os.path.abspath(os.path.join(carpeta, "index.html"))
    todas = [s["id"] for s in fichas]

    n = abrir()
    try:
        n.get(pagina)
        if visibles(n) != todas:
            falla("the page opens on %r, not every card in path order" % visibles(n))
        # Tab reaches the search box first; "/" reaches it from anywhere.
        n.find_element(By.TAG_NAME, "body").send_keys(Keys.TAB)
        if n.switch_to.active_element.get_attribute("id") != "buscar":
            falla("Tab first reaches %r" % n.switch_to.active_element.get_attribute("outerHTML")[:80])
        n.execute_script("document.activeElement.blur()")
        n.find_element(By.TAG_NAME, "body").send_keys("/")
        if n.switch_to.active_element.get_attribute("id") != "buscar":
            falla("'/' does not focus the search box")
        # Typing hides exactly the cards whose name and path do not match.
        for texto in ("sub", "ZZ", "mal", "nada-de-nada"):
            escribir(n, texto)
            esperadas = [s["id"] for s in fichas if texto.lower() in (os.path.basename(s["skin"]) + "\n" + s["skin"]).lower()]
            esperar_visibles(n, esperadas, "search %r" % texto)
        mostradas = n.find_element(By.ID, "mostradas").text
        if mostradas != "0 of %d shown" % len(fichas):
            falla("the count says %r" % mostradas)
        escribir(n, "")
        # Filters and sorts.
        filtros = {
            "errors": lambda s: s["errors"] > 0,
            "warnings": lambda s: s["warnings"] > 0,
            "clean": lambda s: s["opened"] and s["errors"] == 0 and s["warnings"] == 0,
            "unopened": lambda s: not s["opened"],
        }
        for nombre, pasa in filtros.items():
            elegir(n, "filtro", nombre)
            esperadas = [s["id"] for s in fichas if pasa(s)]
            if not esperadas:
                falla("the fixture has no card for the filter %r" % nombre)
            esperar_visibles(n, esperadas, "filter %r" % nombre)
        elegir(n, "filtro", "all")
        por_nombre = [s["id"] for s in sorted(fichas, key=lambda s: (os.path.basename(s["skin"]), s["index"]))]
        elegir(n, "orden", "name")
        if visibles(n) != por_nombre:
            falla("sort by name gives %r, not %r" % (visibles(n), por_nombre))
        cuenta = lambda s: sum(1 for p in s["problems"] if not p["silenced"])
        por_problemas = [s["id"] for s in sorted(fichas, key=lambda s: (-cuenta(s), s["index"]))]
        elegir(n, "orden", "problems")
        if visibles(n) != por_problemas:
            falla("sort by problems gives %r, not %r" % (visibles(n), por_problemas))
        # The fragment keeps the view: a reload restores it.
        elegir(n, "filtro", "errors")
        escribir(n, "s")
        antes = visibles(n)
        fragmento = n.execute_script("return location.hash")
        if "filter=errors" not in fragmento or "sort=problems" not in fragmento or "q=s" not in fragmento:
            falla("the fragment is %r" % fragmento)
        n.refresh()
        if visibles(n) != antes or n.find_element(By.ID, "buscar").get_attribute("value") != "s":
            falla("a reload of %r shows %r, not %r" % (fragmento, visibles(n), antes))
        # The screens view hides the strips, and is kept too.
        n.get(pagina + "#view=screens")
        if n.execute_script("return [...document.querySelectorAll('.tiras')].some(t => t.offsetParent)"):
            falla("the screens view still shows strips")
        # A permalink brings its card into view.
        ultima = fichas[-1]["id"]
        n.get(pagina + "#" + ultima)
        caja = n.execute_script("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                                "return [r.top, innerHeight]", ultima)
        if not (0 <= caja[0] < caja[1]):
            falla("the permalink #%s leaves its card at %r" % (ultima, caja))
        # The lightbox, by keyboard alone: a screen at twice size, the next
        # card by the arrow key, Escape, and the focus back on the last one shown.
        n.get(pagina)
        ampliables = n.find_elements(By.CSS_SELECTOR, "li.ficha a.ampliar")
        nombre = lambda a: n.execute_script("return arguments[0].closest('li.ficha').querySelector('h2')"
                                            ".firstChild.textContent", a)
        n.execute_script("arguments[0].focus()", ampliables[0])
        n.switch_to.active_element.send_keys(Keys.ENTER)
        caja = n.execute_script("const c = document.querySelector('dialog.caja'), i = c && c.querySelector('img');"
                                "return c && [c.open, c.contains(document.activeElement), i.getBoundingClientRect().width,"
                                " getComputedStyle(i).imageRendering, c.querySelector('.caja-nombre').textContent]")
        if not caja or caja[:4] != [True, True, 480, "pixelated"] or not caja[4].startswith(nombre(ampliables[0]) + " ("):
            falla("the lightbox opens as %r" % caja)
        n.switch_to.active_element.send_keys(Keys.ARROW_RIGHT)
        if not n.execute_script("return document.querySelector('.caja-nombre').textContent").startswith(nombre(ampliables[1]) + " ("):
            falla("Right does not show the next card")
        n.switch_to.active_element.send_keys(Keys.TAB, Keys.TAB, Keys.TAB, Keys.TAB)
        if not n.execute_script("return document.querySelector('dialog.caja').contains(document.activeElement)"):
            falla("Tab leaves the open lightbox")
        n.switch_to.active_element.send_keys(Keys.ESCAPE)
        if n.execute_script("return document.querySelector('dialog.caja').open"):
            falla("Escape does not close the lightbox")
        # The dialog's close event, which gives the focus back, comes a task later.
        fin = time.time() + 5
        while n.switch_to.active_element != ampliables[1]:
            if time.time() > fin:
                falla("the focus is not given back to the card last shown")
            time.sleep(0.05)
        # Contrast of every text, in both colour schemes, with focus shown.
        n.get(pagina)
        for esquema in ("light", "dark"):
            n.execute_cdp_cmd("Emulation.setEmulatedMedia",
                              {"features": [{"name": "prefers-color-scheme", "value": esquema}]})
            malos = n.execute_script(CONTRASTES)
            if malos:
                falla("contrast below 4.5 in %s: %r" % (esquema, malos[:5]))
        for i, esquema in enumerate(("light", "dark")):
            for ancho in (1280, 390):
                n.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                  {"features": [{"name": "prefers-color-scheme", "value": esquema}]})
                n.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                  {"width": ancho, "height": 1000, "deviceScaleFactor": 1, "mobile": ancho < 600})
                n.execute_script("document.querySelectorAll('img').forEach(i => i.loading = 'eager')")
                n.execute_async_script("const hecho = arguments[0];"
                                       "Promise.all([...document.images].map(i => i.decode().catch(() => 0))).then(hecho)")
                n.save_screenshot(os.path.join(capturas, "galeria-%d-%s.png" % (ancho, esquema)))
        n.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                          {"width": 1280, "height": 900, "deviceScaleFactor": 1, "mobile": False})
        # The focus ring shows on every link and control reached by Tab.
        n.get(pagina)
        cuantos = n.execute_script("return document.querySelectorAll('a, input, select, button').length")
        sin_foco = []
        for _ in range(cuantos):
            n.switch_to.active_element.send_keys(Keys.TAB)
            s = n.execute_script("const e = document.activeElement, s = getComputedStyle(e);"
                                 "return [e.tagName, s.outlineStyle, parseFloat(s.outlineWidth), e.outerHTML.slice(0, 60)]")
            if s[0] != "BODY" and (s[1] == "none" or s[2] < 2):
                sin_foco.append(s[3])
        if sin_foco:
            falla("no visible focus on %r" % sin_foco[:3])
        # axe-core, in the page.
        if os.path.isfile(axe):
            with open(axe, encoding="utf-8") as f:
                n.execute_script(f.read())
            for esquema in ("light", "dark"):
                n.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                  {"features": [{"name": "prefers-color-scheme", "value": esquema}]})
                v = n.execute_async_script("const hecho = arguments[0];"
                                           "axe.run(document).then(r => hecho(r.violations.map(x => [x.id, x.impact,"
                                           " x.nodes.length])), e => hecho([['error', String(e), 0]]))")
                graves = [x for x in v if x[1] in ("serious", "critical") or x[0] == "error"]
                if graves:
                    falla("axe-core in %s: %r" % (esquema, graves))
        else:
            print("SKIP axe: axe-core is not installed (npm install axe-core): the page is not audited by it")
        # Nothing leaves file://, and the console stayed clean.
        fuera = n.execute_script("return performance.getEntriesByType('resource').map(e => e.name)"
                                 ".filter(u => !u.startsWith('file:') && !u.startsWith('data:'))")
        if fuera:
            falla("requests leave file://: %r" % fuera)
        errores = [e for e in n.get_log("browser") if e["level"] == "SEVERE"]
        if errores:
            falla("console errors: %r" % errores)
    finally:
        n.quit()

    # Without script: every card, in path order, and no tools.
    n = abrir(con_script=False)
    try:
        n.get(pagina)
        if visibles(n) != todas:
            falla("without script the page shows %r" % visibles(n))
        if n.find_element(By.ID, "herramientas").is_displayed():
            falla("without script the tools show, and cannot work")
    finally:
        n.quit()
    print("ok: %d cards" % len(fichas))


main()
