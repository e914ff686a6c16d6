#!/usr/bin/python3
"""pentad-web in a real browser: headless Chromium, driven by Selenium, opens the page, plays a
whole game on 15 x 15 by clicking against Pentad at 100 ms a move, sees the thinking panel fill,
takes a move back and saves the record as a .psq file with the time of each move. Then it studies
a game: loads a .psq record, steps back and forth with the arrow keys, turns the move numbers on,
analyses an earlier position and stops the analysis, jumps through the score graph, finds the
same game after a reload and in a second tab, plays on and saves the record with its times.
Between them and after them come the players' checks of browser_players.py: the game played
analysed whole, the page in windows from a phone's to a wide screen, coordinates, the clock, hints,
scores, self-play, a page that never freezes, and the page of pentad-web --pattern.

    browser_test.py [--run-with RUNNER] PENTAD_WEB [--screenshots DIR]

--run-with starts the program through RUNNER (scripts/wine-run for pentad-web.exe); --screenshots
keeps pictures of the page in DIR (for docs/board.md): web-board.png in the middle of the game,
web-review.png with the game analysed, and web-WxH.png in each window tried.
"""

import argparse
import os
import re
import shutil
import sys
import tempfile
import time

from selenium.common.exceptions import StaleElementReferenceException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

import browser_players
from browser_page import (choose_cell, click_cell, save_record, start_browser, start_server,
                          state, wait)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--run-with")
    parser.add_argument("--screenshots")
    args = parser.parse_args()
    if args.screenshots:
        os.makedirs(args.screenshots, exist_ok=True)

    work = tempfile.mkdtemp(prefix="pentad-web-test-")
    downloads = os.path.join(work, "downloads")
    os.mkdir(downloads)
    command = ([args.run_with] if args.run_with else []) + [args.program]
    server, url = start_server(command)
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
            # A row: the depth (a range of them, cut: *), the score, the move, positions and ms.
            rows = driver.execute_script(
                "return [...document.querySelectorAll('#iterations tbody tr')]"
                ".map((tr) => [...tr.cells].map((td) => td.textContent));")
            if rows and len(rows[0]) == 5 and re.fullmatch(r"\d+(–\d+)?\*?", rows[0][0]) \
                    and rows[0][3].isdigit() and rows[0][4].isdigit():
                saw_thinking = True
            if args.screenshots and not shot_taken and count >= 6 and not state(driver)["result"]:
                # Mid-game: a hint leaves Pentad's thinking about the position on the board.
                take_midgame_picture(driver, os.path.join(args.screenshots, "web-board.png"))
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

        # The game played, analysed whole; then back to its end.
        if driver.find_element(By.ID, "autoplay").is_enabled():
            sys.exit("self-play can be started on the finished game")
        browser_players.check_game_analysis(driver, downloads, args.screenshots)
        driver.find_element(By.ID, "nav-last").click()
        wait(driver, lambda d: state(d)["line"]["cursor"] == len(state(d)["line"]["moves"]),
             "the game's end")

        # Take a move back: the person's last move and Pentad's answer go.
        before = len(state(driver)["moves"])
        driver.find_element(By.ID, "take-back").click()
        wait(driver, lambda d: len(state(d)["moves"]) < before and not state(d)["result"],
             "the take-back")
        after = len(state(driver)["moves"])
        stones = len(driver.find_elements(By.CSS_SELECTOR, "circle.stone"))
        if stones != after:
            sys.exit(f"{stones} stones drawn for {after} moves")

        # Save the record: a .psq file of the moves now on the board, each with its time.
        name, moves, _ = save_record(driver, downloads)
        expected = [f"{x + 1},{y + 1},{state(driver)['line']['moves'][i][2]}"
                    for i, (x, y) in enumerate(state(driver)["moves"])]
        if moves != expected:
            sys.exit(f"the record's moves {moves} are not the game's {expected}")
        if all(m.endswith(",0") for m in moves):
            sys.exit(f"every move of the record took 0 ms: {moves}")
        print(f"took back to {after} moves; saved {name} with {len(moves)} moves")

        study(driver, work, downloads, args.screenshots)
        browser_players.check_coordinates(driver)
        browser_players.check_clock(driver)
        browser_players.check_one_best_move(driver)
        browser_players.check_readable_scores(driver)
        browser_players.check_self_play(driver, downloads)
        browser_players.check_never_freezes(driver, url)
        browser_players.check_pattern_search(driver, command)
        print("1 passed, 0 failed")
    finally:
        if driver:
            driver.quit()
        server.terminate()
        server.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


# A game's first ten moves (x, y from 0) with no five, Black to move after them; times of 0 ms,
# as records from elsewhere often say.
STUDIED = [(7, 7), (8, 8), (7, 8), (8, 7), (6, 6), (9, 9), (6, 9), (9, 6), (5, 5), (10, 10)]


def cursor(driver):
    return state(driver)["line"]["cursor"]


def press(driver, key, ply):
    """Presses `key` on the page and waits until it shows the position after `ply` moves."""
    ActionChains(driver).send_keys(key).perform()
    wait(driver, lambda d: cursor(d) == ply and len(state(d)["moves"]) == ply,
         f"the position after {ply} moves (key {key!r})")
    stones = len(driver.find_elements(By.CSS_SELECTOR, "circle.stone"))
    if stones != ply:
        sys.exit(f"{stones} stones drawn for the position after {ply} moves")


def click_graph(driver, ply):
    for _ in range(50):
        try:
            driver.find_element(By.CSS_SELECTOR, f'#graph rect.graph-ply[data-ply="{ply}"]').click()
            break
        except StaleElementReferenceException:
            time.sleep(0.02)
    wait(driver, lambda d: cursor(d) == ply, f"the graph's jump to move {ply}")


def study(driver, work, downloads, shots):
    """The analysis board: a record loaded, stepped through, analysed, graphed, reloaded, saved."""
    record = os.path.join(work, "studied.psq")
    with open(record, "w") as f:
        f.write("Piskvorky 15x15, 11:11, 0\n")
        f.write("".join(f"{x + 1},{y + 1},0\n" for x, y in STUDIED))
        f.write("Someone (Black)\nSomeone else (White)\n")
    driver.find_element(By.ID, "file").send_keys(record)
    wait(driver, lambda d: [tuple(m[:2]) for m in state(d)["line"]["moves"]] == STUDIED
         and cursor(d) == len(STUDIED), "the loaded record")
    game_id = state(driver)["id"]
    driver.find_element(By.TAG_NAME, "h1").click()  # the keys go to the page, not the file field

    # Back three, forward one, to the start and to the end.
    for key, ply in [(Keys.ARROW_LEFT, 9), (Keys.ARROW_LEFT, 8), (Keys.ARROW_LEFT, 7),
                     (Keys.ARROW_RIGHT, 8), (Keys.HOME, 0), (Keys.END, 10)]:
        press(driver, key, ply)

    # Move numbers: one on every stone, the last move's marked.
    driver.find_element(By.ID, "numbers").click()
    numbers = [e.text for e in driver.find_elements(By.CSS_SELECTOR, "text.move-number")]
    if sorted(numbers, key=int) != [str(i) for i in range(1, 11)]:
        sys.exit(f"the move numbers drawn: {numbers}")
    last = driver.find_elements(By.CSS_SELECTOR, "text.move-number.last-move")
    if len(last) != 1 or last[0].text != "10":
        sys.exit("the last move is not marked")
    driver.find_element(By.TAG_NAME, "h1").click()

    # Analyse the position after 4 moves (Black's win after 6 would end the search of itself) until
    # it is stopped; its score enters the graph.
    for ply in range(9, 3, -1):
        press(driver, Keys.ARROW_LEFT, ply)
    driver.find_element(By.ID, "analyse").click()
    wait(driver, lambda d: state(d)["analysing"] and state(d)["thinking"]
         and state(d)["thinking"]["purpose"] == "analysis" and state(d)["thinking"]["running"]
         and state(d)["thinking"]["moves"] == 4 and state(d)["thinking"]["iterations"]
         and state(d)["line"]["scores"][4] is not None, "the analysis of move 4",
         seconds=60)  # a first iteration takes seconds under ThreadSanitizer
    if "Analysing" not in driver.find_element(By.ID, "status").text:
        sys.exit("the status does not say the position is analysed")
    browser_players.check_candidates_and_line(driver, analysing=True)
    browser_players.check_layouts(driver, shots)
    driver.find_element(By.ID, "analyse").click()
    wait(driver, lambda d: not state(d)["analysing"] and not state(d)["thinking"]["running"],
         "the analysis stopped")
    browser_players.check_candidates_and_line(driver, analysing=False)
    if not driver.find_elements(By.CSS_SELECTOR, '#graph .score-point[data-ply="4"]'):
        sys.exit("the graph has no point for move 4")

    # Jumps through the graph.
    for ply in (2, 9, 4):
        click_graph(driver, ply)

    # A reload, and the address in a second tab, show the same game at the same move.
    if not driver.current_url.endswith("#" + game_id):
        sys.exit(f"the address {driver.current_url} does not hold the game {game_id}")
    line = state(driver)["line"]
    driver.refresh()
    wait(driver, lambda d: state(d) is not None and state(d)["id"] == game_id
         and state(d)["line"] == line, "the same game after a reload")
    first, address = driver.current_window_handle, driver.current_url
    driver.switch_to.new_window("tab")
    driver.get(address)
    wait(driver, lambda d: state(d) is not None and state(d)["id"] == game_id
         and state(d)["line"] == line, "the same game in a second tab")
    driver.close()
    driver.switch_to.window(first)

    # Play on at the line's end: the person's move and Pentad's answer take real time.
    driver.find_element(By.TAG_NAME, "h1").click()
    press(driver, Keys.END, 10)
    click_cell(driver, 3, 11)
    wait(driver, lambda d: len(state(d)["line"]["moves"]) == 12
         and not state(d)["thinking"]["running"], "Pentad's answer to the move played on")
    name, moves, _ = save_record(driver, downloads)
    expected = [f"{x + 1},{y + 1},{ms}" for x, y, ms in state(driver)["line"]["moves"]]
    if moves != expected:
        sys.exit(f"the record's moves {moves} are not the line's {expected}")
    if moves[:10] != [f"{x + 1},{y + 1},0" for x, y in STUDIED] or "0" in (
            moves[10].split(",")[2], moves[11].split(",")[2]):
        sys.exit(f"the record's times are not the moves' own: {moves}")
    print(f"studied game {game_id}: saved {name} with times {[m.split(',')[2] for m in moves]}")


def take_midgame_picture(driver, path):
    """Asks Pentad for a hint and photographs the page: its line and candidates on the board."""
    driver.find_element(By.ID, "hint").click()
    wait(driver, lambda d: state(d)["hint"] is not None, "the hint")
    driver.save_screenshot(path)


if __name__ == "__main__":
    main()
