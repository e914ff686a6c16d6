#!/usr/bin/env python3
"""Checks the Linux package as a user receives it: the folder's files, the version in the name,
every program linked statically, and each program doing its work when run from the unpacked folder
alone (no build tree, a bare PATH).

usage: linux_package_check.py ARCHIVE
"""
import os
import re
import struct
import subprocess
import sys
import tarfile
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import web_api_check  # noqa: E402

STATIC = ("pbrain-pentad", "pentad", "pentad-analyse", "pentad-web")
BARE_ENV = {"PATH": "/usr/bin:/bin", "LANG": "C"}


def fail(what):
    sys.exit(f"FAILED: {what}")


def has_interpreter(path):
    """Whether an ELF file asks for a dynamic loader (a PT_INTERP program header)."""
    with open(path, "rb") as elf:
        data = elf.read(1 << 16)
    if data[:4] != b"\x7fELF":
        fail(f"{path} is no ELF file")
    phoff, = struct.unpack_from("<Q", data, 0x20)
    phentsize, phnum = struct.unpack_from("<HH", data, 0x36)
    return any(struct.unpack_from("<I", data, phoff + i * phentsize)[0] == 3 for i in range(phnum))


def run(args, **kwargs):
    return subprocess.run(args, env=BARE_ENV, capture_output=True, timeout=60, **kwargs)


def check_pbrain(folder):
    session = b"START 20\nINFO timeout_turn 500\nINFO timeout_match 0\nBEGIN\nTURN 0,0\nEND\n"
    answer = run([os.path.join(folder, "pbrain-pentad")], input=session)
    lines = [l for l in answer.stdout.decode().splitlines() if not l.startswith("MESSAGE")]
    if answer.returncode != 0 or len(lines) != 3 or lines[0] != "OK" \
            or not all(re.fullmatch(r"\d+,\d+", l) for l in lines[1:]):
        fail(f"pbrain-pentad answered {answer.stdout[:300]!r}, status {answer.returncode}")


def check_file_program(folder, scratch):
    exchange = os.path.join(scratch, "exchange")
    os.mkdir(exchange)
    rows = ["-" * 20 for _ in range(20)]
    rows[10] = "-" * 9 + "xo" + "-" * 9
    files = {"tah.dat": "x", "plocha.dat": "\n".join(rows) + "\n", "timeouts.dat": "1 10000\n"}
    for name, text in files.items():
        with open(os.path.join(exchange, name), "w") as out:
            out.write(text)
    # The analysis first: the move the file program writes replaces the symbol in tah.dat.
    analysis = run([os.path.join(folder, "pentad-analyse"), exchange])
    if analysis.returncode != 0 or not analysis.stdout:
        fail(f"pentad-analyse: status {analysis.returncode}, {analysis.stderr[:200]!r}")
    done = run([os.path.join(folder, "pentad")], cwd=exchange)
    move = open(os.path.join(exchange, "tah.dat")).read()
    if done.returncode != 0 or not re.fullmatch(r"\d+,\d+", move):
        fail(f"pentad: status {done.returncode}, tah.dat {move!r}, printed {done.stdout[:200]!r}")


def check_web(folder):
    server, url = web_api_check.start([os.path.join(folder, "pentad-web")], BARE_ENV)
    if not server:
        fail(f"pentad-web printed {url!r}")
    try:
        fault = web_api_check.play(url)
        if fault:
            fail(f"pentad-web: {fault}")
    finally:
        server.terminate()
        server.wait(10)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    path = sys.argv[1]
    name = os.path.basename(path)
    if not re.fullmatch(r"pentad-linux-x64-\d+\.\d+\.\d+\.tar\.gz", name):
        fail(f"no version in the name {path}")
    top = name[:-len(".tar.gz")]
    with tempfile.TemporaryDirectory() as scratch:
        with tarfile.open(path) as archive:
            names = archive.getnames()
            if any(not n == top and not n.startswith(top + "/") for n in names):
                fail(f"the archive holds more than its folder: {names}")
            archive.extractall(scratch)
        folder = os.path.join(scratch, top)
        present = sorted(os.listdir(folder))
        wanted = sorted(["README.txt", *STATIC])
        if present != wanted:
            fail(f"the folder holds {present}")
        for program in STATIC:
            if has_interpreter(os.path.join(folder, program)):
                fail(f"{program} is not linked statically")
        check_pbrain(folder)
        check_file_program(folder, scratch)
        check_web(folder)
    print(f"{name}: the programs run from the unpacked folder")
    return 0


if __name__ == "__main__":
    sys.exit(main())
