#!/usr/bin/env python3
"""Checks the Windows zip as a tournament receives it: the three programs and the text inside,
the version in the name, each program importing only DLLs that every Windows has, each engine
answering a move under Wine, and pentad-web.exe, under Wine, serving the page and playing a move
through its API to a client on this side.

usage: package_check.py ZIP WINE_RUN OBJDUMP
"""
import os
import re
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import web_api_check  # noqa: E402

# Part of every Windows since XP: the kernel and the system's C library; the board also uses the
# system's sockets.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll"}
WEB_DLLS = SYSTEM_DLLS | {"ws2_32.dll", "mswsock.dll"}


def fail(what):
    sys.exit(f"FAILED: {what}")


def imports(objdump, exe):
    listing = subprocess.run([objdump, "-p", exe], capture_output=True, text=True, check=True)
    return {name.lower() for name in re.findall(r"DLL Name: (\S+)", listing.stdout)}


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    path, wine_run, objdump = sys.argv[1:]
    if not re.fullmatch(r"pentad-windows-x64-\d+\.\d+\.\d+\.zip", os.path.basename(path)):
        fail(f"no version in the name {path}")
    if not os.path.isfile(path):
        fail(f"no zip {path}")
    with tempfile.TemporaryDirectory() as scratch:
        with zipfile.ZipFile(path) as archive:
            names = sorted(archive.namelist())
            if names != ["README.txt", "pbrain-pentad.exe", "pentad-web.exe", "pentad.exe"]:
                fail(f"the zip holds {names}")
            archive.extractall(scratch)
        text = open(os.path.join(scratch, "README.txt"), "rb").read()
        if b"pbrain-pentad.exe" not in text or b"pentad.exe" not in text \
                or b"pentad-web.exe" not in text or b"\r\n" not in text:
            fail("README.txt does not say which program goes to which manager")
        for exe, allowed in (("pentad.exe", SYSTEM_DLLS), ("pbrain-pentad.exe", SYSTEM_DLLS),
                             ("pentad-web.exe", WEB_DLLS)):
            extra = imports(objdump, os.path.join(scratch, exe)) - allowed
            if extra:
                fail(f"{exe} imports {sorted(extra)} beyond the system's DLLs")

        play = os.path.join(scratch, "play")
        os.mkdir(play)
        with open(os.path.join(play, "tah.dat"), "wb") as f:
            f.write(b"o")
        with open(os.path.join(play, "plocha.dat"), "wb") as f:
            f.write(b"-" * 20 + b"\r\n" + b"---------x----------\r\n")
        run = subprocess.run([wine_run, os.path.join(scratch, "pentad.exe")], cwd=play,
                             capture_output=True, timeout=60)
        answer = open(os.path.join(play, "tah.dat"), "rb").read()
        if run.returncode != 0 or not re.fullmatch(rb"\d+,\d+", answer):
            fail(f"pentad.exe: status {run.returncode}, tah.dat {answer!r}")

        run = subprocess.run([wine_run, os.path.join(scratch, "pbrain-pentad.exe")],
                             input=b"START 20\r\nBEGIN\r\nEND\r\n", capture_output=True, timeout=60)
        # Answers end in a bare LF, as on Linux.
        lines = [l for l in run.stdout.split(b"\n") if l and not l.startswith(b"MESSAGE")]
        if b"\r" in run.stdout:
            fail(f"pbrain-pentad.exe answered with a CR: {run.stdout[:200]!r}")
        if run.returncode != 0 or len(lines) != 2 or lines[0] != b"OK" \
                or not re.fullmatch(rb"\d+,\d+", lines[1]):
            fail(f"pbrain-pentad.exe: status {run.returncode}, answered {run.stdout!r}")

        server, url = web_api_check.start([wine_run, os.path.join(scratch, "pentad-web.exe")])
        if not server:
            fail(f"pentad-web.exe printed {url!r}")
        try:
            fault = web_api_check.play(url)
            if fault:
                fail(f"pentad-web.exe: {fault}")
        finally:
            server.terminate()
            server.wait(10)
    print(f"{os.path.basename(path)}: three programs, the text, system DLLs only, each plays")


if __name__ == "__main__":
    main()
