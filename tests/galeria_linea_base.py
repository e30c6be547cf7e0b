#!/usr/bin/env python3
"""A gallery against its baseline, in headless Chromium: the page opens on
the first of changed, new and removed that has cards (else on all), each
mark's filter shows exactly the cards gallery.json marks so, a changed card
shows its difference and its review (A and B at life size under their
labels; blink and slider by keyboard), axe-core finds nothing at levels A
and AA, and a fragment that cannot be decoded is ignored.

Usage: galeria_linea_base.py GALLERY_DIR [AXE_JS]
Exits 0 when all hold, 77 when the browser or Selenium is not installed, 1
otherwise.
"""
import json
import os
import sys
import time

from navegador import abrir, falla
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys


def visibles(n):
    return sorted(n.execute_script("return [...document.querySelectorAll('li.ficha')]"
                                   ".filter(f => !f.hidden && f.offsetParent !== null).map(f => f.id)"))


def esperar(n, condicion, que, segundos=5):
    fin = time.time() + segundos
    while not n.execute_script("return " + condicion):
        if time.time() > fin:
            falla("%s (waited for %s)" % (que, condicion))
        time.sleep(0.05)


def pulsar(n, elemento, tecla):
    n.execute_script("arguments[0].focus()", elemento)
    n.switch_to.active_element.send_keys(tecla)


def revisar(n, manifiesto, cambiadas, axe):
    """Each changed card's review: its labels and sizes, then blink and slider by keyboard."""
    if not cambiadas:
        return  # a review with nothing changed has no review view
    escala = manifiesto["scale"]
    por_id = {s["id"]: s for s in manifiesto["skins"]}
    elegir = "const s = document.getElementById('filtro'); s.value = 'changed'; s.dispatchEvent(new Event('change'));"
    n.execute_script(elegir)
    for i in cambiadas:
        ficha = n.find_element(By.ID, i)
        ruta = por_id[i]["skin"]
        rotulos = [f.text for f in ficha.find_elements(By.CSS_SELECTOR, ".lados figcaption")]
        if rotulos != ["A: %s (baseline)" % ruta, "B: %s (this run)" % ruta]:
            falla("%s: the sides say %r" % (i, rotulos))
        tamanos = n.execute_script("return [...arguments[0].querySelectorAll('.lados .panel')].map(p => {"
                                   "const r = p.getBoundingClientRect(); return [r.width, r.height]; })", ficha)
        if tamanos != [[240 * escala, 320 * escala]] * 2:
            falla("%s: A and B are %r, not life size" % (i, tamanos))
    ficha = n.find_element(By.ID, cambiadas[0])
    # Blink, by keyboard: it flips, and Stop stops it.
    pulsar(n, ficha.find_element(By.CSS_SELECTOR, "button[data-modo=parpadeo]"), Keys.ENTER)
    parpadeo = ficha.find_element(By.CSS_SELECTOR, ".parpadeo")
    if not parpadeo.is_displayed() or ficha.find_element(By.CSS_SELECTOR, ".lados").is_displayed():
        falla("Blink does not show the blinking picture alone")
    for lado in ("B", "A"):
        esperar(n, "document.getElementById(%r).querySelector('.parpadeo .rotulo').textContent === %r"
                % (cambiadas[0], lado), "the blink shows %s" % lado)
    pulsar(n, ficha.find_element(By.CSS_SELECTOR, ".parar"), Keys.SPACE)
    quieto = ficha.find_element(By.CSS_SELECTOR, ".parpadeo .rotulo").text
    for _ in range(16):  # over two of its periods, looked at often
        time.sleep(0.1)
        if ficha.find_element(By.CSS_SELECTOR, ".parpadeo .rotulo").text != quieto:
            falla("Stop does not stop the blink")
    # The slider, by keyboard: B over A, revealed a step at a time.
    pulsar(n, ficha.find_element(By.CSS_SELECTOR, "button[data-modo=cortina]"), Keys.ENTER)
    deslizador = ficha.find_element(By.CSS_SELECTOR, ".cortina input[type=range]")
    if not deslizador.is_displayed() or parpadeo.is_displayed():
        falla("Slider does not show the slider alone")
    pulsar(n, deslizador, Keys.ARROW_RIGHT * 5)
    corte = n.execute_script("return arguments[0].querySelector('.cortina .panel.b').style.clipPath", ficha)
    if deslizador.get_attribute("value") != "55" or corte != "inset(0px 45% 0px 0px)":
        falla("the slider at %r cuts B as %r" % (deslizador.get_attribute("value"), corte))
    if os.path.isfile(axe):
        with open(axe, encoding="utf-8") as f:
            n.execute_script(f.read())
        v = n.execute_async_script(
            "const hecho = arguments[0];"
            "axe.run(document, {runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']}})"
            ".then(r => hecho(r.violations.map(x => [x.id, x.impact, x.nodes.length])), e => hecho([['error', String(e), 0]]))")
        if v:
            falla("axe-core on the review: %r" % v)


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
        revisar(n, manifiesto, por_marca.get("changed", []), sys.argv[2] if len(sys.argv) > 2 else "")
        errores = [e for e in n.get_log("browser") if e["level"] == "SEVERE"]
        if errores:
            falla("console: %s" % errores)
    finally:
        n.quit()


main()
