#!/usr/bin/env python3
"""A whole pipe session's bytes, compared with the transcript every build must write.

usage: pipe_transcript.py SESSION EXPECTED PBRAIN [WINE_RUN]

Sends the lines of SESSION to `PBRAIN --seed 1 --fixed-schedule` (through WINE_RUN when given)
with CR LF line ends, as Windows managers send them, and reads the answers as raw bytes. The
output must hold no CR at all, and, with the timing figures `sp` and `tm` of the MESSAGE lines
masked, be EXPECTED byte for byte: the Linux and the Windows builds write the same lines.
"""
import re
import subprocess
import sys

TIMING = re.compile(rb" (sp|tm) \d+")


def main():
    session, expected, pbrain = sys.argv[1:4]
    command = sys.argv[4:5] + [pbrain, "--seed", "1", "--fixed-schedule"]
    lines = open(session, "rb").read().splitlines()
    run = subprocess.run(command, input=b"".join(line + b"\r\n" for line in lines),
                         capture_output=True, timeout=120)
    output = run.stdout
    failures = []
    if b"\r" in output:
        failures.append("a CR in the output at byte %d" % output.index(b"\r"))
    masked = TIMING.sub(rb" \1 _", output)
    wanted = open(expected, "rb").read()
    if masked != wanted:
        failures.append("the output differs from the transcript:\n"
                        + masked.decode(errors="replace"))
    if run.returncode != 0:
        failures.append(f"exit status {run.returncode}")
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
