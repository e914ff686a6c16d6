#!/usr/bin/env python3
"""A short game between two pbrain-pentad processes through their pipes: every answer must be a
legal move on an empty cell, the two engines alternate, and both end cleanly on END.

usage: pipe_selfplay.py PBRAIN_BINARY [MOVES_EACH] [TIMEOUT_TURN_MS]
"""
import subprocess
import sys


def start(binary, seed):
    engine = subprocess.Popen([binary, "--seed", str(seed)], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, text=True, bufsize=1)
    return engine


def send(engine, line):
    engine.stdin.write(line + "\r\n")
    engine.stdin.flush()


def answer(engine):
    """The next line that is not a MESSAGE."""
    while True:
        line = engine.stdout.readline()
        if not line:
            raise SystemExit("engine output ended")
        line = line.strip()
        if not line.startswith("MESSAGE"):
            return line


def parse_move(text, board):
    parts = text.split(",")
    if len(parts) != 2 or not all(p.isdigit() for p in parts):
        raise SystemExit(f"not a move: {text!r}")
    x, y = int(parts[0]), int(parts[1])
    if not (0 <= x < 20 and 0 <= y < 20) or (x, y) in board:
        raise SystemExit(f"illegal move: {text!r}")
    return x, y


def five(board, move, player):
    x, y = move
    for dx, dy in ((1, 0), (0, 1), (1, 1), (1, -1)):
        run = 1
        for sign in (1, -1):
            k = 1
            while board.get((x + sign * k * dx, y + sign * k * dy)) == player:
                run += 1
                k += 1
        if run >= 5:
            return True
    return False


def main():
    binary = sys.argv[1]
    moves_each = int(sys.argv[2]) if len(sys.argv) > 2 else 6
    timeout_turn = int(sys.argv[3]) if len(sys.argv) > 3 else 100
    engines = [start(binary, 1), start(binary, 2)]
    for engine in engines:
        send(engine, "START 20")
        if answer(engine) != "OK":
            raise SystemExit("START refused")
        send(engine, f"INFO timeout_turn {timeout_turn}")
        send(engine, "INFO timeout_match 0")

    board = {}
    send(engines[0], "BEGIN")
    move = parse_move(answer(engines[0]), board)
    board[move] = 0
    played, side = 1, 1
    while played < 2 * moves_each and not five(board, move, 1 - side):
        send(engines[side], f"TURN {move[0]},{move[1]}")
        move = parse_move(answer(engines[side]), board)
        board[move] = side
        played += 1
        side = 1 - side

    for engine in engines:
        send(engine, "END")
        if engine.wait(timeout=10) != 0:
            raise SystemExit("an engine did not exit with status 0")
    print(f"self-play: {played} moves, legal and alternating")


if __name__ == "__main__":
    main()
