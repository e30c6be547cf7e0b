#!/usr/bin/env python3
"""The gallery page's speed in headless Chromium, as RATIO lines of make bench.

Usage: pagina.py ZARVEL_RENDER TESTS_DIR
Makes a gallery of 20 000 cards and one of 200 (one small skin under many
names), then, alternating the two, times in the page with performance.now():
the first page ready (its script done with its cards), and a keystroke's
search from the input event to the results drawn (the frame after them).
Prints each figure's median ratio, 20 000 against 200, and the medians in ms.
Exits 0 having printed a SKIP line when Selenium or Chromium is missing.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, sys.argv[2])
try:
    from navegador import abrir  # exits 77 when the browser is missing
except SystemExit:
    print("SKIP pagina: python3-selenium or chromium is not installed")
    sys.exit(0)

TEXTO = b"BGMODE=SOLID\r\nSOLIDCOLOR=2E7D32\r\n"
BUSQUEDAS = ["s", "s1", "s12", "s1", "s", "5", "59", "599", "k", "ca"]


def galeria(render, carpeta, n):
    src = os.path.join(carpeta, "src%d" % n)
    os.makedirs(src)
    for i in range(n):
        with open(os.path.join(src, "s%05d.skin" % i), "wb") as f:
            f.write(TEXTO)
    g = os.path.join(carpeta, "g%d" % n)
    subprocess.run([render, "--gallery", g, "--at", "2004-03-07T09:05", src], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return "file://" + os.path.join(g, "index.html")


def esperar(n, condicion):
    fin = time.time() + 30
    while not n.execute_script("return " + condicion):
        if time.time() > fin:
            raise RuntimeError("waited for " + condicion)
        time.sleep(0.01)


def lista(n, url):
    n.get(url + "?" + str(time.time()))  # a new load each time, not the cache's page
    esperar(n, "window.ZARVEL_LISTA_MS !== undefined")
    return n.execute_script("return window.ZARVEL_LISTA_MS")


def busqueda(n, texto):
    n.execute_script("window.ZARVEL_BUSQUEDA_MS = undefined; const b = document.getElementById('buscar');"
                     "b.value = arguments[0]; b.dispatchEvent(new InputEvent('input', {bubbles: true}));", texto)
    esperar(n, "window.ZARVEL_BUSQUEDA_MS !== undefined")
    return n.execute_script("return window.ZARVEL_BUSQUEDA_MS")


def main():
    render = sys.argv[1]
    with tempfile.TemporaryDirectory() as carpeta:
        urls = {n: galeria(render, carpeta, n) for n in (20000, 200)}
        navegadores = {n: abrir() for n in urls}
        try:
            listas = {n: [] for n in urls}
            busquedas = {n: [] for n in urls}
            for vuelta in range(11):
                orden = (20000, 200) if vuelta % 2 == 0 else (200, 20000)
                for n in orden:
                    listas[n].append(lista(navegadores[n], urls[n]))
                for n in orden:
                    esperar(navegadores[n], "window.ZARVEL_INDICE !== undefined")
                    for texto in BUSQUEDAS:
                        busquedas[n].append(busqueda(navegadores[n], texto))
        finally:
            for b in navegadores.values():
                b.quit()
    for nombre, medidas, meta in (("pagina_lista", listas, 1.5), ("pagina_busqueda", busquedas, 2)):
        grande, pequena = statistics.median(medidas[20000]), statistics.median(medidas[200])
        print("%s: 20000 cards %.1f ms, 200 cards %.1f ms (medians)" % (nombre, grande, pequena))
        print("RATIO %s_20000_vs_200 %.3f %g" % (nombre, grande / pequena, meta))


main()
