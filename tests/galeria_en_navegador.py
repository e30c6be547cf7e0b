#!/usr/bin/env python3
"""The gallery page in a real browser: headless Chromium driven by Selenium.

Usage: galeria_en_navegador.py GALLERY_DIR CARDS SCREENSHOT.png
Exits 0 when the page holds CARDS cards, every picture decodes once scrolled
into view at its true size, the console has no error, and the hostile skin
name is text; 77 when the browser or Selenium is not installed; 1 otherwise.
"""
import os
import sys

from navegador import abrir, falla
from selenium.common.exceptions import NoAlertPresentException


def main():
    carpeta, tarjetas, captura = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    navegador = abrir()
    try:
        navegador.get("file://" + os.path.abspath(os.path.join(carpeta, "index.html")))
        fichas = navegador.execute_script("return document.querySelectorAll('li.ficha').length")
        if fichas != tarjetas:
            falla("%d cards, not %d" % (fichas, tarjetas))
        # One screen per card that opened, cut twice for its strips, and no
        # other picture: an injected <img> would add one.
        todas = navegador.execute_script("return document.querySelectorAll('img').length")
        pantallas = navegador.execute_script("return document.querySelectorAll('img.pantalla').length")
        if todas != 3 * pantallas:
            falla("%d pictures for %d screens" % (todas, pantallas))
        imagenes = navegador.execute_script("return document.querySelectorAll('img.pantalla').length")
        sin_imagen = navegador.execute_script("return document.querySelectorAll('.sin-imagen').length")
        if imagenes + sin_imagen != tarjetas:
            falla("%d pictures and %d cards without one, for %d cards" % (imagenes, sin_imagen, tarjetas))
        # Lazy pictures load only in view: each is scrolled in and awaited.
        for i in range(imagenes):
            r = navegador.execute_async_script(
                "const [i, hecho] = arguments; const img = document.querySelectorAll('img.pantalla')[i];"
                "img.scrollIntoView({block: 'center'});"
                "img.decode().then(() => hecho([img.naturalWidth, img.naturalHeight,"
                "  +img.getAttribute('width'), +img.getAttribute('height'), img.currentSrc]),"
                "  e => hecho(['error', String(e), img.currentSrc]));", i)
            if r[0] == "error" or r[0] != r[2] or r[1] != r[3]:
                falla("picture %d: %r" % (i, r))
        hostil = navegador.execute_script(
            "return [...document.querySelectorAll('h2')].some(h => h.firstChild.textContent =="
            " '<img src=x onerror=alert(1)>.skin')")
        if not hostil:
            falla("the hostile skin name is not shown as text")
        try:
            navegador.switch_to.alert
            falla("an alert opened")
        except NoAlertPresentException:
            pass
        errores = [e for e in navegador.get_log("browser") if e["level"] == "SEVERE"]
        if errores:
            falla("console errors: %r" % errores)
        navegador.execute_script("window.scrollTo(0, 0)")
        navegador.save_screenshot(captura)
    finally:
        navegador.quit()
    print("ok: %d cards, %d pictures decoded" % (tarjetas, imagenes))


main()
