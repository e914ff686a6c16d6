"""The board as players expect it, in headless Chromium: a page that never freezes (quick reloads,
six tabs on one game, a refused stream), one truth for the best move, scores as players read them,
a whole game analysed, a board that fits the window with players' coordinates, self-play only in a
game that goes on, its record naming each side as it was played, and the pattern search's thinking.
"""

import os
import re
import socket
import sys
import time

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select

from browser_page import choose_cell, click_cell, save_record, start_server, state, wait

LETTERS = "ABCDEFGHIJKLMNOPQRST"

# The windows the page must fit, each photographed; and one where the thinking once fell out of
# sight.
PICTURED = [(390, 844), (1024, 768), (1920, 1080)]
CHECKED = PICTURED + [(1280, 720)]

# A game's first ten moves (x, y from 0): Black is won after 8, White after 9.
GAME = [(7, 7), (8, 8), (7, 8), (8, 7), (6, 6), (9, 9), (6, 9), (9, 6), (5, 5), (10, 10)]


def fail(what):
    sys.exit(what)


def js(driver, script, *args):
    return driver.execute_script(script, *args)


def text_of(driver, element_id):
    return driver.find_element(By.ID, element_id).text


def cell_name(x, y, size):
    return f"{LETTERS[x]}{size - y}"


def texts(driver, selector):
    """The texts of the elements, read in one go: the page redraws whenever a state comes."""
    return js(driver, "return [...document.querySelectorAll(arguments[0])]"
                      ".map((e) => e.textContent);", selector)


def click(driver, element_id):
    driver.find_element(By.ID, element_id).click()


def new_game(driver, size=15, human="black", move_ms=100, game_s=0):
    Select(driver.find_element(By.ID, "size")).select_by_visible_text(str(size))
    Select(driver.find_element(By.ID, "colour")).select_by_value(human)
    for element_id, value in (("move-ms", move_ms), ("game-s", game_s)):
        field = driver.find_element(By.ID, element_id)
        field.clear()
        field.send_keys(str(value))
    before = state(driver)["version"] if state(driver) else 0
    click(driver, "new-game")
    wait(driver, lambda d: state(d)["moveMs"] == move_ms and state(d)["human"] == human
         and state(d)["size"] == size and state(d)["version"] != before
         and not state(d)["line"]["moves"][1:], "the new game")


def load_moves(driver, moves):
    """Loads moves through the position box, written x,y from 0."""
    box = driver.find_element(By.ID, "position")
    box.clear()
    box.send_keys(" ".join(f"{x},{y}" for x, y in moves))
    click(driver, "load")
    wait(driver, lambda d: [tuple(m[:2]) for m in state(d)["line"]["moves"]] == list(moves),
         f"the position of {len(moves)} moves")


def idle(game):
    return not (game["thinking"] and game["thinking"]["running"])


def play_and_wait(driver, what):
    """The person plays a free cell; waits until the page shows Pentad's answer."""
    game = state(driver)
    count = len(game["moves"])
    click_cell(driver, *choose_cell(game))
    wait(driver, lambda d: state(d)["result"] or (len(state(d)["moves"]) == count + 2
                                                  and idle(state(d))), what)


# 1. The page never freezes.

def hold_streams(url, game_id, count):
    """Event streams of the game opened and held as other pages would hold them, within 5 s."""
    host, port = re.match(r"http://([\d.]+):(\d+)/", url).groups()
    held = []
    deadline = time.time() + 5
    while len(held) < count and time.time() < deadline:
        s = socket.create_connection((host, int(port)), timeout=10)
        s.sendall(f"GET /api/games/{game_id}/events HTTP/1.1\r\nHost: {host}:{port}\r\n\r\n"
                  .encode())
        if s.recv(4096).decode(errors="replace").startswith("HTTP/1.1 200"):
            held.append(s)
        else:
            s.close()
            time.sleep(0.05)
    if len(held) < count:
        fail(f"{len(held)} of {count} streams could be held")
    return held


def check_never_freezes(driver, url):
    new_game(driver, move_ms=100)
    game_id = state(driver)["id"]
    address = driver.current_url

    # Ten reloads in two seconds, then a move: Pentad's answer reaches the page.
    for _ in range(10):
        js(driver, "location.reload();")
        time.sleep(0.2)
    wait(driver, lambda d: state(d) is not None and state(d)["id"] == game_id, "the reloaded game")
    play_and_wait(driver, "Pentad's answer after ten reloads")

    # Six more tabs on the game; a move in each, and every tab shows every answer.
    first = driver.current_window_handle
    tabs = []
    for _ in range(6):
        driver.switch_to.new_window("tab")
        driver.get(address)
        wait(driver, lambda d: state(d) is not None and state(d)["id"] == game_id, "a new tab")
        tabs.append(driver.current_window_handle)
    for i, tab in enumerate(tabs):
        driver.switch_to.window(tab)
        count = len(js(driver, "return game.moves;"))
        play_and_wait(driver, f"Pentad's answer in tab {i + 1}")
        if state(driver)["result"]:
            break
        count += 2
        for other in [first] + tabs:
            driver.switch_to.window(other)
            wait(driver, lambda d: len(state(d)["moves"]) == count, f"move {count} in every tab")
        driver.switch_to.window(tab)
    for tab in tabs:
        driver.switch_to.window(tab)
        driver.close()
    driver.switch_to.window(first)

    # Streams refused (the game has as many as it keeps): the page says so, polls, and follows
    # the game; once they close, its own stream is back.
    new_game(driver, move_ms=100)
    game_id = state(driver)["id"]
    address = driver.current_url
    driver.get("about:blank")  # the page's own stream goes
    held = hold_streams(url, game_id, 4)
    driver.get(address)
    wait(driver, lambda d: "Reconnecting" in text_of(d, "connection"), "the reconnecting notice")
    play_and_wait(driver, "Pentad's answer while the stream is refused")
    for s in held:
        s.close()
    wait(driver, lambda d: text_of(d, "connection") == "", "the stream back", seconds=30)
    play_and_wait(driver, "Pentad's answer once the stream is back")
    print("the page followed the game through 10 reloads, 6 tabs and a refused stream")


# 2. One truth for the best move.

def check_one_best_move(driver):
    """Hints at 30 ms, whose last iteration the clock often cuts: the hint's mark, the line's
    first ring, the status and the table's marked row name one move."""
    new_game(driver, move_ms=30)
    cut = 0
    for count in (2, 4, 6, 2, 4, 6, 2, 4):
        load_moves(driver, GAME[:count])
        click(driver, "hint")
        wait(driver, lambda d: state(d)["hint"] is not None and idle(state(d)), "the hint")
        game = state(driver)
        x, y = game["hint"]
        name = cell_name(x, y, game["size"])
        # One look at the page, which redraws whenever a state comes.
        mark, ring, status, chosen = js(driver, """
            const mark = document.getElementById("hint-mark");
            const ring = document.querySelector("circle.line-stone");
            const at = (e) => e ? [e.getAttribute("data-x"), e.getAttribute("data-y")] : null;
            return [at(mark), at(ring), document.getElementById("status").textContent,
                    [...document.querySelectorAll("#iterations tr.chosen td")].map(
                        (td) => td.textContent)];""")
        if not ring or ring != mark:
            fail(f"the hint {name} is not where the drawn line starts")
        if f"suggests {name}" not in status:
            fail(f"the status does not suggest the hint {name}: {status}")
        # No row is marked when no iteration searched a move (the book's move, at 30 ms).
        named = game["thinking"]["choice"]["iteration"] is not None
        if named and (len(chosen) < 3 or chosen[2] != name) or not named and chosen:
            fail(f"the table's chosen row is not the hint {name}: {chosen}")
        if named and game["thinking"]["choice"]["cut"]:
            cut += 1
            if "cut by the clock" not in status or not chosen[0].endswith("*"):
                fail("a move from a cut iteration is not shown as one: " + status)
    print(f"8 hints agree with their lines ({cut} from iterations the clock cut)")


# 3. Scores as players read them.

def check_readable_scores(driver):
    """White to move is won after move 9: the table, the bar and the line say "White wins in N",
    no raw win scores, no repeated rows, and candidates counted in words."""
    new_game(driver, human="white", move_ms=100)  # White to move is the person's turn
    load_moves(driver, GAME[:9])
    click(driver, "analyse")
    wait(driver, lambda d: state(d)["thinking"] and state(d)["thinking"]["iterations"]
         and any(it["won"] for it in state(d)["thinking"]["iterations"]),
         "the analysis finding the win", seconds=60)
    click(driver, "analyse")
    wait(driver, lambda d: idle(state(d)), "the analysis stopped")
    panel = driver.find_element(By.ID, "side").text
    # A win scores 32000 less its plies; counts of positions may hold any digits.
    if re.search(r"\b3(1\d{3}|2000)\b", panel):
        fail("a raw win score is on the page: " + panel)
    if not re.search(r"White wins in \d+", text_of(driver, "eval-text")):
        fail("the bar does not say White wins: " + text_of(driver, "eval-text") + "; thinking: "
             + str(state(driver)["thinking"])[:3000])
    if re.search(r"\b1 candidates", panel):
        fail("\"1 candidates\"")
    rows = [tuple(row) for row in js(driver, """
        return [...document.querySelectorAll("#iterations tbody tr")].map(
            (tr) => [...tr.cells].map((td) => td.textContent));""")]
    for row in rows:
        if not re.fullmatch(r"[+−]\d+|0|—|(Black|White) wins( in \d+| at once)?|only move|"
                            r"from the book|no candidate|forced win( in \d+)? \((Black|White)\)",
                            row[1]):
            fail(f"a score players do not read: {row}")
    for a, b in zip(rows, rows[1:]):
        if a[1:3] == b[1:3] and not a[0].endswith("*"):
            fail(f"two rows that say the same: {a} {b}")
    print(f"the win reads \"{text_of(driver, 'eval-text')}\" in {len(rows)} rows")


# 4. A whole-game analysis.

def check_game_analysis(driver, downloads, shots):
    """The game on the board analysed at 0.1 s a position: the progress bar fills, the graph gets
    a point for every position searched and the turning points, a turning point leads to the
    position before it, and the record keeps the analysis."""
    Select(driver.find_element(By.ID, "review-ms")).select_by_value("100")
    click(driver, "review")
    wait(driver, lambda d: state(d)["review"] and state(d)["review"]["running"], "the review")
    wait(driver, lambda d: not state(d)["review"]["running"], "the review's end", seconds=300)
    game = state(driver)
    review = game["review"]
    if review["done"] != review["total"]:
        fail(f"the review stopped at {review}")
    progress = driver.find_element(By.ID, "review-progress")
    if progress.get_attribute("value") != progress.get_attribute("max"):
        fail("the progress bar is not full")
    # The book, not a search, knows the first moves of a game, and a forced block has no score.
    scored = [ply for ply, s in enumerate(game["line"]["scores"]) if s]
    points = driver.find_elements(By.CSS_SELECTOR, "#graph .score-point")
    if len(points) != len(scored) or 2 * len(scored) < review["total"]:
        fail(f"{len(points)} points in the graph for the positions {scored} of "
             f"{review['total']}")
    labels = texts(driver, "#graph text.graph-label")
    if not {"Black", "White", "0", "+1000"} <= set(labels):
        fail(f"the graph's scale: {labels}")
    turns = texts(driver, "#turns li.turn")
    if len(turns) != len(game["turningPoints"]):
        fail("the turning points listed are not the game's")
    if turns:
        move = game["turningPoints"][0]["move"]
        js(driver, "document.querySelector('#turns li.turn').click();")
        wait(driver, lambda d: state(d)["line"]["cursor"] == move - 1,
             "the position before the turning point")
        if len(driver.find_elements(By.CSS_SELECTOR, "#graph circle.turn-mark")) != len(turns):
            fail("the turning points are not marked in the graph")
    if shots:
        set_viewport(driver, 1024, 768)
        driver.save_screenshot(os.path.join(shots, "web-review.png"))
        clear_viewport(driver)
    _, _, text = save_record(driver, downloads)
    if "Pentad's analysis" not in text or text.count("\nafter move ") != len(scored):
        fail("the record does not keep the analysis:\n" + text)
    print(f"analysed {review['total']} positions; {len(turns)} turning points")


# 5. A board that fits.

def set_viewport(driver, width, height):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})
    time.sleep(0.3)  # the new layout


def clear_viewport(driver):
    driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def box(driver, element_id):
    return js(driver, "const r = document.getElementById(arguments[0]).getBoundingClientRect();"
              "return [r.left, r.top, r.right, r.bottom];", element_id)


def check_layouts(driver, shots):
    """The board fits each window, the side panel beside it (its status and thinking in sight) or
    below it, and nothing scrolls sideways; a picture of each window."""
    for width, height in CHECKED:
        set_viewport(driver, width, height)
        inner, scroll = js(driver, "return [innerWidth, document.documentElement.scrollWidth];")
        if inner != width or scroll > width:
            fail(f"at {width}x{height} the page is {scroll} wide in {inner}")
        board, side = box(driver, "board"), box(driver, "side")
        if board[2] > width or board[2] - board[0] < min(width, height) * 0.55:
            fail(f"at {width}x{height} the board is {board}")
        if width > 780:
            thinking = box(driver, "iterations")
            if side[0] < board[2] or box(driver, "status")[3] > height or thinking[1] > height:
                fail(f"at {width}x{height} the side panel {side} is not beside the board {board}"
                     f" with the thinking {thinking} in sight")
        elif side[1] < board[3]:
            fail(f"at {width}x{height} the side panel is not below the board")
        if shots and (width, height) in PICTURED:
            driver.save_screenshot(os.path.join(shots, f"web-{width}x{height}.png"))
    clear_viewport(driver)
    print("the page fits " + ", ".join(f"{w}x{h}" for w, h in CHECKED))


def check_candidates_and_line(driver, analysing):
    """Candidates are shaded while analysing and not while playing (unless switched); the line's
    rings are not stones: dashed and smaller."""
    # One look at the board, which redraws whenever a state comes.
    shaded, numbered, switch, rings, stone = js(driver, """
        const board = document.getElementById("board");
        const stone = board.querySelector("circle.stone");
        return [board.querySelectorAll("g.candidate").length,
                board.querySelectorAll("g.candidate text").length,
                document.getElementById("candidates").checked,
                [...board.querySelectorAll("circle.line-stone")].map(
                    (c) => [c.getAttribute("stroke-dasharray"), Number(c.getAttribute("r"))]),
                stone ? Number(stone.getAttribute("r")) : null];""")
    if bool(shaded) != analysing or switch != analysing:
        fail(f"candidates shaded: {shaded} while {'' if analysing else 'not '}analysing")
    if numbered > 10:
        fail(f"{numbered} candidates numbered")
    for dashes, r in rings:
        if not dashes or (stone and r >= stone):
            fail("a stone of the best line looks like a real one")


def check_coordinates(driver):
    """Letters for columns and rows from 1 at the bottom, or x,y from 0 when set so; the same in
    the position box."""
    new_game(driver, size=15, move_ms=100)
    size = 15

    def labels(kind):
        return texts(driver, f"text.coordinate.{kind}")

    if labels("column")[:3] != ["A", "B", "C"] or labels("row")[0] != str(size):
        fail(f"the coordinates: {labels('column')[:3]} {labels('row')[:1]}")
    box_ = driver.find_element(By.ID, "position")
    box_.clear()
    box_.send_keys("H8 J9")
    click(driver, "load")
    wait(driver, lambda d: [tuple(m[:2]) for m in state(d)["line"]["moves"]][:2]
         == [(7, 7), (9, 6)], "the moves H8 J9 loaded")
    click(driver, "copy-moves")
    if box_.get_attribute("value") != "H8 J9":
        fail("the box's moves: " + box_.get_attribute("value"))
    Select(driver.find_element(By.ID, "coords")).select_by_value("engine")
    if labels("column")[:2] != ["0", "1"] or labels("row")[0] != "0":
        fail("the engine's coordinates are not x,y from 0")
    click(driver, "copy-moves")
    if box_.get_attribute("value") != "7,7 9,6":
        fail("the box's moves from 0: " + box_.get_attribute("value"))
    Select(driver.find_element(By.ID, "coords")).select_by_value("letters")
    print("coordinates H8 and 7,7 on the board and in the box")


def check_clock(driver):
    """A game time shows a clock: Pentad's side counts down while it thinks, the person's up."""
    new_game(driver, human="black", move_ms=1000, game_s=60)
    load_moves(driver, GAME[:3])  # White, Pentad's side, to move

    def span(colour):
        return driver.find_element(By.ID, "clock-" + ("black", "white")[colour])

    clock = driver.find_element(By.ID, "clock")
    wait(driver, lambda d: "running" in (span(1).get_attribute("class") or ""),
         "White's clock running")
    if not clock.is_displayed() or not re.fullmatch(
            r"Clock: Black \d+:\d\d used · White \d+:\d\d left", clock.text):
        fail("the clock: " + clock.text)
    wait(driver, lambda d: len(state(d)["moves"]) == 4 and idle(state(d)), "Pentad's answer")
    if state(driver)["usedMs"][1] <= 0 or not re.search(r"White (0:59|1:00) left", clock.text):
        fail("Pentad's time is not counted: " + clock.text)
    wait(driver, lambda d: "running" in (span(0).get_attribute("class") or "")
         and "Black 0:01 used" in clock.text, "the person's clock counting")
    print("the clock: " + clock.text)


# 6. Play the game that was asked.

def check_self_play(driver, downloads):
    new_game(driver, move_ms=50)
    load_moves(driver, [(0, 0), (0, 1), (1, 0), (1, 1), (2, 0), (2, 1), (3, 0), (3, 1), (4, 0)])
    wait(driver, lambda d: state(d)["result"], "the finished game")
    if driver.find_element(By.ID, "autoplay").is_enabled():
        fail("self-play can be started on a finished game")

    new_game(driver, move_ms=50)
    play_and_wait(driver, "Pentad's answer before self-play")
    click(driver, "autoplay")
    wait(driver, lambda d: state(d)["autoplay"], "self-play")
    wait(driver, lambda d: state(d)["result"] and not state(d)["autoplay"] and idle(state(d)),
         "self-play to the game's end", seconds=120)
    button = driver.find_element(By.ID, "autoplay")
    if button.text != "Pentad plays itself" or button.is_enabled():
        fail("self-play does not end with its game: " + button.text)
    _, _, text = save_record(driver, downloads)
    if "\nPerson and Pentad (Black)\nPentad (White)\n" not in text:
        fail("the record names the sides wrongly:\n" + text)
    print("self-play ended with its game: " + text_of(driver, "status"))


# 7. The pattern search.

def check_pattern_search(driver, command):
    """pentad-web --pattern: an analysis names the pattern search, its iterations fill the table,
    and its root moves are shaded alike and unnumbered, under their own legend."""
    server, url = start_server(command + ["--pattern"])
    try:
        driver.get(url)
        wait(driver, lambda d: state(d) is not None and state(d)["search"] == "pattern",
             "a game of the pattern search")
        new_game(driver, human="white", move_ms=100)  # White, the person, to move after five
        load_moves(driver, [(7, 7), (8, 8), (7, 8), (8, 7), (6, 9)])
        click(driver, "analyse")
        wait(driver, lambda d: state(d)["thinking"]
             and len(state(d)["thinking"]["iterations"]) >= 3,
             "three iterations of the pattern search", seconds=60)
        title, shaded, numbered, legends, depths = js(driver, """
            const board = document.getElementById("board");
            return [document.getElementById("thinking-title").textContent,
                    board.querySelectorAll("g.candidate").length,
                    board.querySelectorAll("g.candidate text").length,
                    ["candidates-ranked", "candidates-pattern"].map(
                        (id) => document.getElementById(id).offsetParent !== null),
                    [...document.querySelectorAll("#iterations tbody tr")].map(
                        (tr) => tr.cells[0].textContent)];""")
        click(driver, "analyse")
        wait(driver, lambda d: idle(state(d)), "the pattern search's analysis stopped")
    finally:
        server.terminate()
        server.wait(timeout=10)
    if "with the pattern search" not in title:
        fail("the thinking does not name the pattern search: " + title)
    if shaded < 2 or numbered:
        fail(f"{shaded} root moves shaded, {numbered} numbered")
    if legends != [False, True]:
        fail(f"the candidates' legends shown (ranked, pattern): {legends}")
    if len(depths) < 3 or not all(re.fullmatch(r"\d+(–\d+)?", d) for d in depths):
        fail(f"the table's depths: {depths}")
    print(f"the pattern search: {len(depths)} rows, {shaded} root moves shaded alike")
