"""The headless Chromium that the gallery's browser tests drive through Selenium.

Importing it exits 77 (the tests' "skip") when Selenium, Chromium or its
driver is not installed.
"""
import os
import sys
import time

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
except ImportError:
    print("python3-selenium is not installed")
    sys.exit(77)

CHROMIUM, DRIVER = "/usr/bin/chromium", "/usr/bin/chromedriver"
for _programa in (CHROMIUM, DRIVER):
    if not os.access(_programa, os.X_OK):
        print(_programa + " is not installed")
        sys.exit(77)


def falla(texto):
    print("FAIL: " + texto)
    sys.exit(1)


def abrir(con_script=True, ancho=1280, alto=900):
    """A browser whose page is exactly ancho x alto, its console logged."""
    o = webdriver.ChromeOptions()
    o.binary_location = CHROMIUM
    for a in ("--headless=new", "--disable-dev-shm-usage", "--disable-gpu",
              "--window-size=%d,%d" % (ancho, alto), "--allow-file-access-from-files"):
        o.add_argument(a)
    # Chromium will not start its sandbox as root; any other user keeps it.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        o.add_argument("--no-sandbox")
    if not con_script:
        o.add_experimental_option("prefs", {"profile.managed_default_content_settings.javascript": 2})
    o.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    n = webdriver.Chrome(service=Service(DRIVER), options=o)
    # The window's frame takes part of --window-size: the page gets exactly this.
    n.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                      {"width": ancho, "height": alto, "deviceScaleFactor": 1, "mobile": False})
    return n


VISIBLES = "[...document.querySelectorAll('li.ficha')].filter(f => !f.hidden && f.offsetParent !== null)"


def visibles(n):
    """The ids of the cards shown, in order."""
    return n.execute_script("return " + VISIBLES + ".map(f => f.id)")


def esperar_visibles(n, esperadas, que, segundos=10):
    """The first cards of a search show at once, the rest a frame later."""
    fin = time.time() + segundos
    while visibles(n) != esperadas:
        if time.time() > fin:
            falla("%s: %d cards shown (%r...), not %d (%r...)"
                  % (que, len(visibles(n)), visibles(n)[:3], len(esperadas), esperadas[:3]))
        time.sleep(0.05)
