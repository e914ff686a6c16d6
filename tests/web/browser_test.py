#!/usr/bin/python3
"""pentad-web in a real browser: headless Chromium, driven by Selenium, opens the page, plays a
whole game on 15 x 15 by clicking against Pentad at 100 ms a move, sees the thinking panel fill,
takes a move back and saves the record as a .psq file.

    browser_test.py [--run-with RUNNER] PENTAD_WEB [--screenshot FILE]

--run-with starts the program through RUNNER (scripts/wine-run for pentad-web.exe); --screenshot
keeps a picture of the page in the middle of the game (for the README).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.common.exceptions import StaleElementReferenceException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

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
    options.add_experimental_option("prefs", {"download.default_directory": downloads,
                                              "download.prompt_for_download": False})
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")
                                              or "/usr/bin/chromedriver"), options=options)
    # Headless Chromium saves downloads only when told where.
    driver.execute_cdp_cmd("Page.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": downloads})
    return driver


def state(driver):
    """The game as the page holds it (the newest state the server sent)."""
    return driver.execute_script("return game;")


def wait(driver, condition, what, seconds=20):
    try:
        return WebDriverWait(driver, seconds, poll_frequency=0.02).until(lambda d: condition(d))
    except Exception:
        sys.exit(f"the page never showed {what}; status: "
                 + driver.find_element(By.ID, "status").text + "; message: "
                 + driver.find_element(By.ID, "message").text)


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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--run-with")
    parser.add_argument("--screenshot")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="pentad-web-test-")
    downloads = os.path.join(work, "downloads")
    os.mkdir(downloads)
    server, url = start_server(([args.run_with] if args.run_with else []) + [args.program])
    driver = None
    try:
        driver = start_browser(os.path.join(work, "profile"), downloads)
        driver.get(url)
        wait(driver, lambda d: state(d) is not None, "a game")

        # A game on 15 x 15, the person Black, Pentad at 100 ms a move.
        Select(driver.find_element(By.ID, "size")).select_by_visible_text("15")
        Select(driver.find_element(By.ID, "colour")).select_by_value("black")
        ms = driver.find_element(By.ID, "move-ms")
        ms.clear()
        ms.send_keys("100")
        driver.find_element(By.ID, "new-game").click()
        wait(driver, lambda d: state(d)["moveMs"] == 100 and not state(d)["moves"],
             "the new game")

        saw_thinking = False
        shot_taken = False
        moves_made = 0
        while not state(driver)["result"]:
            game = state(driver)
            cell = choose_cell(game)
            count = len(game["moves"])
            click_cell(driver, *cell)
            moves_made += 1
            # Pentad's move, or the end of the game, comes in through the event stream.
            wait(driver, lambda d: state(d)["result"] or (
                len(state(d)["moves"]) == count + 2
                and not state(d)["thinking"]["running"]), f"Pentad's answer to move {count + 1}")
            rows = driver.find_elements(By.CSS_SELECTOR, "#iterations tbody tr")
            if rows and re.match(r"\d+\s+(-?\d+|none)\s+\d+\s+\d+\s+\d+$", rows[0].text):
                saw_thinking = True
            if args.screenshot and not shot_taken and count >= 6 and not state(driver)["result"]:
                # Mid-game: a hint leaves Pentad's thinking about the position on the board.
                take_midgame_picture(driver, args.screenshot)
                shot_taken = True
            if moves_made > 120:
                sys.exit("the game did not end")
        result = state(driver)["result"]
        status = driver.find_element(By.ID, "status").text
        if result["winner"] != "draw":
            if len(driver.find_elements(By.CSS_SELECTOR, "circle.five")) < 5:
                sys.exit("the winning five is not shown")
        if not re.search(r"wins|draw", status):
            sys.exit("the status does not say who won: " + status)
        if not saw_thinking:
            sys.exit("the thinking panel never showed an iteration")
        print(f"game over after {len(state(driver)['moves'])} moves: {status}")

        # Take a move back: the person's last move and Pentad's answer go.
        before = len(state(driver)["moves"])
        driver.find_element(By.ID, "take-back").click()
        wait(driver, lambda d: len(state(d)["moves"]) < before and not state(d)["result"],
             "the take-back")
        after = len(state(driver)["moves"])
        stones = len(driver.find_elements(By.CSS_SELECTOR, "circle.stone"))
        if stones != after:
            sys.exit(f"{stones} stones drawn for {after} moves")

        # Save the record: a .psq file of the moves now on the board.
        driver.find_element(By.ID, "save").click()
        # The browser may show the file before it has written all of it: read until the record
        # ends with its last line, White's player, or the time is up.
        deadline = time.time() + 10
        saved, lines = [], []
        while time.time() < deadline:
            saved = [f for f in os.listdir(downloads) if f.endswith(".psq")]
            if saved:
                with open(os.path.join(downloads, saved[0])) as record:
                    text = record.read()
                lines = text.splitlines()
                if text.endswith("\n") and lines and lines[-1].endswith("(White)"):
                    break
            time.sleep(0.05)
        if not saved:
            sys.exit("no .psq record was saved")
        if not lines or lines[0] != "Piskvorky 15x15, 11:11, 0":
            sys.exit(f"the record's header: {lines[:1]}")
        moves = [l for l in lines[1:] if re.fullmatch(r"\d+,\d+,\d+", l)]
        expected = [f"{x + 1},{y + 1},0" for x, y in state(driver)["moves"]]
        if moves != expected:
            sys.exit(f"the record's moves {moves} are not the game's {expected}")
        print(f"took back to {after} moves; saved {saved[0]} with {len(moves)} moves")
        print("1 passed, 0 failed")
    finally:
        if driver:
            driver.quit()
        server.terminate()
        server.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


def take_midgame_picture(driver, path):
    """Asks Pentad for a hint and photographs the page: its line and candidates on the board."""
    driver.find_element(By.ID, "hint").click()
    wait(driver, lambda d: state(d)["hint"] is not None, "the hint")
    driver.save_screenshot(path)


if __name__ == "__main__":
    main()
