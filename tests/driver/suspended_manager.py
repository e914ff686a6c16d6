#!/usr/bin/env python3
"""Plays pbrain-pentad against itself the way tournament managers run pipe engines: each engine
process is stopped (SIGSTOP) the moment its answer line arrives and continued (SIGCONT) right
after its next command is written, so any work an engine leaves after answering falls on the time
of its next move. Every move, the first of a game included, must be answered within the per-move
limit (plus the tolerance), and START and RESTART within the start limit. The process start is
timed apart, by an ABOUT before the first START. POSIX only.

usage: suspended_manager.py PBRAIN_BINARY [--moves N] [--limits MS,MS] [--tolerance MS]
                            [--start-limit MS] [--max-memory BYTES]

--moves is the number of answers timed at each per-move limit (both engines' answers count).
Prints per limit the first and the largest answer time and how many went over, and the times
from START (and RESTART) to OK and from the process start to the answer to ABOUT; exits 1 when a
move or a START or RESTART took too long.
"""
import argparse
import os
import select
import signal
import statistics
import subprocess
import sys
import time

from pipe_selfplay import five  # the same rule, beside this script


class Engine:
    """One engine process, suspended between its answers."""

    def __init__(self, binary):
        self.process = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        bufsize=0)
        self.pending = b""
        self.stopped = False

    def write(self, line):
        """Writes a command that has no answer (INFO): the engine reads it once continued."""
        os.write(self.process.stdin.fileno(), (line + "\r\n").encode())

    def command(self, line, timeout):
        """Writes the command, continues the engine and stops it again as its answer arrives.
        Returns the answer and the milliseconds from the write to the answer."""
        start = time.monotonic()
        self.write(line)
        if self.stopped:
            os.kill(self.process.pid, signal.SIGCONT)
            self.stopped = False
        answer = self._answer(start + timeout)
        elapsed = (time.monotonic() - start) * 1000.0
        os.kill(self.process.pid, signal.SIGSTOP)
        self.stopped = True
        return answer, elapsed

    def _answer(self, until):
        """The next line that is not a MESSAGE."""
        out = self.process.stdout.fileno()
        while True:
            while b"\n" in self.pending:
                line, self.pending = self.pending.split(b"\n", 1)
                text = line.decode(errors="replace").strip()
                if text and not text.startswith("MESSAGE"):
                    return text
            left = until - time.monotonic()
            if left <= 0 or not select.select([out], [], [], left)[0]:
                raise SystemExit("no answer in time")
            chunk = os.read(out, 65536)
            if not chunk:
                raise SystemExit("engine output ended")
            self.pending += chunk

    def end(self):
        if self.stopped:
            os.kill(self.process.pid, signal.SIGCONT)
        self.write("END")
        self.process.stdin.close()
        status = self.process.wait(timeout=30)
        if status != 0:
            raise SystemExit(f"engine exited with status {status}")


def parse_move(text, board):
    parts = text.split(",")
    if len(parts) != 2 or not all(p.isdigit() for p in parts):
        raise SystemExit(f"not a move: {text!r}")
    move = int(parts[0]), int(parts[1])
    if not (0 <= move[0] < 20 and 0 <= move[1] < 20) or move in board:
        raise SystemExit(f"illegal move: {text!r}")
    return move


def start_game(engines, word, start_times):
    for engine in engines:
        answer, elapsed = engine.command(word, timeout=10)
        if answer != "OK":
            raise SystemExit(f"{word} answered {answer!r}")
        start_times.append((word.split()[0], elapsed))


def play(binary, limit, moves, max_memory, start_times):
    """Plays games at one per-move limit until `moves` answers are timed; returns their times,
    each with whether it was the first answer of its engine in the game."""
    engines = [Engine(binary), Engine(binary)]
    times = []
    try:
        # The process start is timed apart: the first answer after it is that of ABOUT.
        for engine in engines:
            answer, elapsed = engine.command("ABOUT", timeout=10)
            start_times.append(("process start to ABOUT", elapsed))
        start_game(engines, "START 20", start_times)
        for engine in engines:
            for setting in (f"timeout_turn {limit}", "timeout_match 0",
                            f"max_memory {max_memory}", "rule 0"):
                engine.write("INFO " + setting)
        games = 0
        while len(times) < moves:
            if games > 0:
                start_game(engines, "RESTART", start_times)
            board = {}
            last = None
            first = [True, True]
            side = games % 2  # the engines take turns to open
            while len(times) < moves and len(board) < 400:
                engine = engines[side]
                command = "BEGIN" if last is None else f"TURN {last[0]},{last[1]}"
                answer, elapsed = engine.command(command, timeout=limit / 1000.0 + 30)
                last = parse_move(answer, board)
                board[last] = side
                times.append((elapsed, first[side], command))
                first[side] = False
                if five(board, last, side):
                    break
                side = 1 - side
            games += 1
    finally:
        for engine in engines:
            engine.end()
    return times


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", metavar="PBRAIN_BINARY")
    parser.add_argument("--moves", type=int, metavar="N", default=50)
    parser.add_argument("--limits", metavar="MS,MS", default="200,1000")
    parser.add_argument("--tolerance", type=float, metavar="MS", default=0.0)
    parser.add_argument("--start-limit", type=float, metavar="MS", default=50.0)
    parser.add_argument("--max-memory", type=int, metavar="BYTES", default=0)
    args = parser.parse_args()

    failed = False
    start_times = []
    for limit in (int(v) for v in args.limits.split(",")):
        times = play(args.binary, limit, args.moves, args.max_memory, start_times)
        elapsed = [t for t, _, _ in times]
        firsts = [t for t, first, command in times if first and command != "BEGIN"]
        over = [t for t in elapsed if t > limit + args.tolerance]
        print(f"limit {limit} ms: {len(times)} moves, first searched move of a game "
              f"largest {max(firsts):.1f} ms, largest {max(elapsed):.1f} ms, "
              f"median {statistics.median(elapsed):.1f} ms, over the limit {len(over)}")
        failed = failed or bool(over)
    for word in ("process start to ABOUT", "START", "RESTART"):
        values = [t for w, t in start_times if w == word]
        if values:
            print(f"{word}{'' if ' ' in word else ' to OK'}: {len(values)} times, "
                  f"largest {max(values):.1f} ms, median {statistics.median(values):.1f} ms")
            if word in ("START", "RESTART"):
                failed = failed or max(values) > args.start_limit
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
