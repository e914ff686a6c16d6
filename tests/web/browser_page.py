"""The page of pentad-web in headless Chromium, as the browser tests drive it: the server and
the browser started, the game as the page holds it, waits, clicks and saved records."""

import json
import os
import re
import shutil
import subprocess
import sys
import time
import urllib.request

from selenium import webdriver
from selenium.common.exceptions import StaleElementReferenceException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

# The network of a test machine may be closed: Chromium must not try to reach anything.
CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                  "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--window-size=1100,760"]


def start_server(command):
    server = subprocess.Popen(command + ["--port", "0"], stdout=subprocess.PIPE, text=True)
    line = server.stdout.readline()
    match = re.search(r"(http://127\.0\.0\.1:\d+/)", line)
    if not match:
        server.kill()
        sys.exit("pentad-web printed no address: " + line)
    return server, match.group(1)


def start_browser(profile, downloads):
    options = webdriver.ChromeOptions()
    for flag in CHROMIUM_FLAGS + ["--user-data-dir=" + profile]:
        options.add_argument(flag)
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    # A page that saves more than one record would otherwise be asked whether it may.
    options.add_experimental_option("prefs", {
        "download.default_directory": downloads, "download.prompt_for_download": False,
        "profile.default_content_setting_values.automatic_downloads": 1})
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")
                                              or "/usr/bin/chromedriver"), options=options)
    # The page's script errors, kept for the report of a wait that fails.
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source":
        "window.addEventListener('error', (e) => (window.pageErrors = window.pageErrors || [])"
        ".push(e.message + ' at line ' + e.lineno));"})
    # Headless Chromium saves downloads only when told where.
    driver.execute_cdp_cmd("Page.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": downloads})
    return driver


def state(driver):
    """The game as the page holds it (the newest state the server sent)."""
    return driver.execute_script("return game;")


def wait(driver, condition, what, seconds=20):
    try:
        # The page redraws as states come: an element found a moment before may have gone.
        return WebDriverWait(driver, seconds, poll_frequency=0.02,
                             ignored_exceptions=[StaleElementReferenceException]).until(
                                 lambda d: condition(d))
    except Exception as failure:
        # How the page hears of the game: whether it holds the stream, and the stream's state.
        news = driver.execute_script(
            "return stream ? [stream.leader, stream.source ? stream.source.readyState : null, "
            "game && game.version, document.visibilityState] : null;")
        errors = driver.execute_script("return window.pageErrors || [];")
        # And what the server says of the game.
        try:
            address = re.match(r"(http://[^/]+/)#([0-9a-f]{16})$", driver.current_url)
            with urllib.request.urlopen(address[1] + "api/games/" + address[2], timeout=5) as r:
                served = json.loads(r.read())
                served = (f"version {served['version']}, {len(served['moves'])} moves, thinking "
                          f"{served['thinking'] and served['thinking']['running']}")
        except Exception as e:
            served = f"no answer ({e})"
        sys.exit(f"the page never showed {what} ({type(failure).__name__}); status: "
                 + driver.find_element(By.ID, "status").text + "; message: "
                 + driver.find_element(By.ID, "message").text + "; connection: "
                 + driver.find_element(By.ID, "connection").text + f"; stream: {news}; clock: "
                 + driver.find_element(By.ID, "clock").text
                 + (f"; script errors: {errors}" if errors else "") + f"; the server: {served}")


def click_cell(driver, x, y):
    # The board is redrawn whenever a state arrives: a cell found just before may be gone.
    for _ in range(50):
        try:
            driver.find_element(By.CSS_SELECTOR, f'rect.cell[data-x="{x}"][data-y="{y}"]').click()
            return
        except StaleElementReferenceException:
            time.sleep(0.02)
    sys.exit(f"the cell {x},{y} never stayed on the page long enough to be clicked")


def choose_cell(game):
    """The person's move: the first free cell of the middle row from the left, else any."""
    taken = {tuple(m) for m in game["moves"]}
    size = game["size"]
    for y in [size // 2] + list(range(size)):
        for x in range(size):
            if (x, y) not in taken:
                return x, y
    return None


def save_record(driver, downloads):
    """Clicks "Save game"; the new .psq file's name, its move lines and its whole text."""
    # Saved within the same second, a record has the name of the one before, which the browser
    # replaces: the records saved before go first.
    for old in os.listdir(downloads):
        os.remove(os.path.join(downloads, old))
    driver.find_element(By.ID, "save").click()
    # The browser may show the file before it has written all of it: read until the record
    # holds its players, White's last, or the time is up.
    deadline = time.time() + 10
    saved, lines, text = [], [], ""
    while time.time() < deadline:
        saved = [f for f in os.listdir(downloads) if f.endswith(".psq")]
        if saved:
            with open(os.path.join(downloads, saved[0])) as record:
                text = record.read()
            lines = text.splitlines()
            if text.endswith("\n") and any(line.endswith("(White)") for line in lines):
                break
        time.sleep(0.05)
    if not saved:
        sys.exit("no .psq record was saved: " + " ".join(sorted(os.listdir(downloads))))
    size = state(driver)["size"]
    if not lines or lines[0] != f"Piskvorky {size}x{size}, 11:11, 0":
        sys.exit(f"the record's header: {lines[:1]}")
    return saved[0], [l for l in lines[1:] if re.fullmatch(r"\d+,\d+,\d+", l)], text
