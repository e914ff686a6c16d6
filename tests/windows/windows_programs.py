#!/usr/bin/env python3
"""The Windows programs as Windows managers run them, here under Wine: pbrain-pentad.exe through
real pipes with CR LF line ends (answered with bare LF, as on Linux), pentad.exe in a folder of
upper-case exchange files as today's manager writes them, and the failure messages and statuses.

usage: windows_programs.py WINE_RUN PENTAD_EXE PBRAIN_EXE [--report]

WINE_RUN is the command that runs a Windows program (scripts/wine-run). With --report the script
also prints the times from process start to answer that the docs and the notes quote.
"""
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

MOVE = re.compile(rb"^(\d+),(\d+)$")
FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print("FAILED:", what, flush=True)
    return condition


class Pipe:
    """pbrain-pentad.exe with its standard streams on pipes, read as raw bytes."""

    def __init__(self, wine_run, exe, *args):
        self.process = subprocess.Popen([wine_run, exe, *args], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.pending = b""

    def send(self, data):
        self.process.stdin.write(data)
        self.process.stdin.flush()

    def line(self, timeout):
        """The next raw line with its line end, or None after `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                return None
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                return None
            self.pending += chunk
        raw, self.pending = self.pending.split(b"\n", 1)
        return raw + b"\n"

    def answer(self, timeout=15):
        """The next line that is not a MESSAGE, with the MESSAGE lines before it."""
        messages = []
        while True:
            raw = self.line(timeout)
            if raw is None:
                return None, messages
            check(b"\r" not in raw, f"a line ends in a bare LF, as on Linux: {raw!r}")
            text = raw.rstrip(b"\n")
            if text.startswith(b"MESSAGE"):
                messages.append(text)
                continue
            return text, messages

    def timed_answer(self, command, timeout=15):
        start = time.monotonic()
        self.send(command)
        text, _ = self.answer(timeout)
        return text, (time.monotonic() - start) * 1000

    def finish(self, timeout=15):
        """The exit status and what the program wrote on standard error (Wine's own notes left
        out: lines that start with "wine")."""
        try:
            self.process.stdin.close()
        except BrokenPipeError:
            pass
        try:
            status = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            status = None
        errors = self.process.stderr.read().splitlines(keepends=True)
        ours = [line for line in errors if not line.startswith(b"wine")]
        if len(ours) != len(errors):
            print("note: Wine said", b"".join(errors).decode(errors="replace").strip(), flush=True)
        return status, b"".join(ours)


def is_move(text, taken=()):
    match = MOVE.match(text or b"")
    return bool(match) and (int(match[1]), int(match[2])) not in taken \
        and 0 <= int(match[1]) < 20 and 0 <= int(match[2]) < 20


def pipe_session(wine_run, pbrain):
    """One game's worth of commands in CR LF, and the damaged lines a manager never sends."""
    engine = Pipe(wine_run, pbrain, "--seed", "1")
    text, ms = engine.timed_answer(b"START 20\r\n")
    check(text == b"OK", f"START 20 answered {text!r}")
    engine.send(b"INFO timeout_turn 1000\r\nINFO timeout_match 100000\r\nINFO time_left 100000\r\n")
    text, ms = engine.timed_answer(b"BEGIN\r\n")
    check(is_move(text), f"BEGIN answered {text!r}")
    check(ms < 1000, f"BEGIN answered after {ms:.0f} ms")
    first = tuple(int(v) for v in text.split(b","))
    reply = (first[0] + 1, first[1])
    text, ms = engine.timed_answer(b"TURN %d,%d\r\n" % reply)
    check(is_move(text, {first, reply}), f"TURN answered {text!r}")
    check(ms < 1000, f"TURN answered after {ms:.0f} ms")

    # Lines ended by CR alone and by LF alone are lines too.
    text, _ = engine.timed_answer(b"ABOUT\r")
    check(text is not None and text.startswith(b'name="Pentad"'), f"ABOUT answered {text!r}")
    text, _ = engine.timed_answer(b"ABOUT\n")
    check(text is not None and text.startswith(b'name="Pentad"'), f"ABOUT (LF) answered {text!r}")
    # A Ctrl-Z byte ends a Windows text stream; the engine reads its input as bytes.
    text, _ = engine.timed_answer(b"NOSUCH\x1acommand\r\n")
    check(text is not None and text.startswith(b"UNKNOWN"), f"a line with Ctrl-Z: {text!r}")
    text, _ = engine.timed_answer(b"X" * 100000 + b"\r\n")
    check(text is not None and text.startswith(b"ERROR line longer"), f"a long line: {text!r}")
    text, _ = engine.timed_answer(b"TURN 25,3\r\n")
    check(text is not None and text.startswith(b"ERROR"), f"TURN off the board: {text!r}")

    # A position set with BOARD, answered with a move on an empty cell.
    stones = [(9, 9, 1), (10, 10, 2), (9, 10, 1), (10, 9, 2)]
    board = b"".join(b"%d,%d,%d\r\n" % s for s in stones)
    text, ms = engine.timed_answer(b"BOARD\r\n" + board + b"DONE\r\n")
    check(is_move(text, {(x, y) for x, y, _ in stones}), f"BOARD answered {text!r}")
    engine.send(b"END\r\n")
    status, errors = engine.finish()
    check(status == 0, f"END: exit status {status}")
    check(errors == b"", f"nothing on standard error: {errors[:200]!r}")

    # END at points a manager may send it: right after START, in the middle of a BOARD.
    for commands in (b"START 20\r\nEND\r\n", b"START 20\r\nBOARD\r\n10,10,1\r\nEND\r\n", b"END"):
        engine = Pipe(wine_run, pbrain)
        engine.send(commands)
        status, errors = engine.finish()
        check(status == 0 and errors == b"", f"{commands!r}: status {status}, {errors[:200]!r}")


def write_folder(folder, files):
    for name, content in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(content)


def run_pentad(wine_run, pentad, folder):
    start = time.monotonic()
    run = subprocess.run([wine_run, pentad], cwd=folder, capture_output=True, timeout=60)
    return run, (time.monotonic() - start) * 1000


def board_file(stones):
    rows = [bytearray(b"-" * 20) for _ in range(20)]
    for x, y, symbol in stones:
        rows[y][x] = ord(symbol)
    return b"".join(bytes(row) + b"\r\n" for row in rows)


OPENING = [(9, 9, "x"), (10, 10, "o"), (10, 9, "x")]


def file_protocol(wine_run, pentad):
    """pentad.exe in folders as today's manager leaves them: upper-case names, CR LF lines."""
    with tempfile.TemporaryDirectory() as folder:
        write_folder(folder, {
            "TAH.DAT": b"o",
            "PLOCHA.DAT": board_file(OPENING),
            "TIMEOUTS.DAT": b"30\r\n180000\r\n",
            "INFO.DAT": b"timeout_turn 1000\r\ntimeout_match 180000\r\nmax_memory 83886080\r\n",
            "MSG.DAT": b"",
        })
        run, ms = run_pentad(wine_run, pentad, folder)
        names = sorted(os.listdir(folder))
        check(run.returncode == 0, f"upper-case folder: exit status {run.returncode}")
        check(run.stdout == b"", f"nothing printed on success: {run.stdout[:200]!r}")
        check(names == ["INFO.DAT", "MSG.DAT", "PLOCHA.DAT", "TAH.DAT", "TIMEOUTS.DAT"],
              f"no new file beside the manager's: {names}")
        answer = open(os.path.join(folder, "TAH.DAT"), "rb").read()
        check(is_move(answer, {(x, y) for x, y, _ in OPENING}), f"TAH.DAT holds {answer!r}")
        message = open(os.path.join(folder, "MSG.DAT"), "rb").read()
        check(message.startswith(b"Pentad") and message.endswith(b"\r\n"),
              f"MSG.DAT holds {message!r}")
        check(ms < 1000, f"upper-case folder answered after {ms:.0f} ms against 1000")

    # Damaged files are read as well as they can be: a megabyte row, junk limits.
    with tempfile.TemporaryDirectory() as folder:
        write_folder(folder, {"tah.dat": b"X", "plocha.dat": b"-" * (1 << 20) + b"\r\n",
                              "timeouts.dat": b"junk\x1a\xff"})
        run, _ = run_pentad(wine_run, pentad, folder)
        answer = open(os.path.join(folder, "tah.dat"), "rb").read()
        check(run.returncode == 0 and is_move(answer), f"damaged files: {run.returncode}, {answer!r}")

    # The failure messages, ended by a bare LF as on Linux, and status -1 (255 as Wine passes it
    # on).
    cases = [({"tah.dat": b"x"}, b"error: file  plocha.dat  not found!\n"),
             ({}, b"error: file  tah.dat  not found!\n"),
             ({"tah.dat": b" x", "plocha.dat": b""}, b"error: Wrong file  tah.dat !\n")]
    for files, message in cases:
        with tempfile.TemporaryDirectory() as folder:
            write_folder(folder, files)
            run, ms = run_pentad(wine_run, pentad, folder)
            check(run.returncode == 255 and run.stdout == message,
                  f"{sorted(files)}: status {run.returncode}, printed {run.stdout!r}")
            check(ms >= 1000, f"the failure signal pauses for a second ({ms:.0f} ms)")


def report(wine_run, pentad, pbrain):
    """The times the notes quote: process start to answer."""
    times = []
    with tempfile.TemporaryDirectory() as folder:
        for _ in range(10):
            write_folder(folder, {"tah.dat": b"o", "plocha.dat": board_file(OPENING),
                                  "INFO.DAT": b"timeout_turn 1000\r\n"})
            times.append(run_pentad(wine_run, pentad, folder)[1])
    print(f"pentad.exe, opening, timeout_turn 1000: process start to answer "
          f"median {sorted(times)[5]:.0f} ms, largest {max(times):.0f} ms")
    for limit in (1000, 200):
        engine = Pipe(wine_run, pbrain)
        engine.timed_answer(b"START 20\r\n")
        engine.send(b"INFO timeout_turn %d\r\nINFO timeout_match 0\r\n" % limit)
        largest, taken = 0.0, set()
        text, ms = engine.timed_answer(b"BEGIN\r\n")
        for move in range(20):
            largest = max(largest, ms)
            x, y = (int(v) for v in text.split(b","))
            taken.add((x, y))
            reply = next((x + dx, y + dy) for dx in (1, -1, 2, -2, 3, -3) for dy in (0, 1, -1, 2)
                         if (x + dx, y + dy) not in taken and 0 <= x + dx < 20 and 0 <= y + dy < 20)
            taken.add(reply)
            text, ms = engine.timed_answer(b"TURN %d,%d\r\n" % reply)
            if not is_move(text, taken):
                break
        engine.send(b"END\r\n")
        engine.finish()
        print(f"pbrain-pentad.exe, timeout_turn {limit}: largest answer of 20 moves {largest:.0f} ms")


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    wine_run, pentad, pbrain = (os.path.abspath(p) if os.sep in p else p for p in sys.argv[1:4])
    for program in (pentad, pbrain):
        if not os.path.isfile(program):
            sys.exit(f"no such program: {program}")
    if not shutil.which(wine_run):
        sys.exit(f"cannot run Windows programs: {wine_run} not found")
    for section in (lambda: pipe_session(wine_run, pbrain), lambda: file_protocol(wine_run, pentad)):
        start = time.monotonic()
        section()
        print(f"{time.monotonic() - start:.1f} s", flush=True)
    if "--report" in sys.argv[4:]:
        report(wine_run, pentad, pbrain)
    if FAILURES:
        sys.exit(f"{len(FAILURES)} checks failed")
    print("all checks passed")


if __name__ == "__main__":
    main()
