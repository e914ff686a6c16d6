#!/usr/bin/env python3
"""A game between two pbrain-pentad processes through their pipes: every answer must be a legal
move on an empty cell of the board, the two engines alternate, and both end cleanly on END.
MOVES_EACH 0 plays the whole game, which must end in five in a row or a full board.

usage: pipe_selfplay.py PBRAIN_BINARY [MOVES_EACH] [TIMEOUT_TURN_MS] [BOARD_SIZE]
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


def parse_move(text, board, size):
    parts = text.split(",")
    if len(parts) != 2 or not all(p.isdigit() for p in parts):
        raise SystemExit(f"not a move: {text!r}")
    x, y = int(parts[0]), int(parts[1])
    if not (0 <= x < size and 0 <= y < size) or (x, y) in board:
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
    size = int(sys.argv[4]) if len(sys.argv) > 4 else 20
    limit = 2 * moves_each if moves_each > 0 else size * size
    engines = [start(binary, 1), start(binary, 2)]
    for engine in engines:
        send(engine, f"START {size}")
        if answer(engine) != "OK":
            raise SystemExit("START refused")
        send(engine, f"INFO timeout_turn {timeout_turn}")
        send(engine, "INFO timeout_match 0")

    board = {}
    send(engines[0], "BEGIN")
    move = parse_move(answer(engines[0]), board, size)
    board[move] = 0
    played, side = 1, 1
    while played < limit and not five(board, move, 1 - side):
        send(engines[side], f"TURN {move[0]},{move[1]}")
        move = parse_move(answer(engines[side]), board, size)
        board[move] = side
        played += 1
        side = 1 - side
    won = five(board, move, 1 - side)
    if moves_each == 0 and not won and played != size * size:
        raise SystemExit(f"the game stopped after {played} moves without five or a full board")

    for engine in engines:
        send(engine, "END")
        if engine.wait(timeout=10) != 0:
            raise SystemExit("an engine did not exit with status 0")
    ending = " ending in five" if won else ""
    print(f"self-play on {size}x{size}: {played} moves, legal and alternating{ending}")


if __name__ == "__main__":
    main()
