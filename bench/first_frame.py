#!/usr/bin/env python3
"""The first-frame figure: from starting a program to its first frame sent
to the X server, glyphary's window beside hello_window's of the same size.

usage: first_frame.py COUNTER ROUNDS -- GLYPHARY_COMMAND... -- HELLO_COMMAND...

Each round starts both, one after the other (which first alternates), with
COUNTER (present_counter) preloaded: it notes the time of the first frame,
and the program is then ended. Prints the two medians in milliseconds and
their ratio.
"""
import os
import subprocess
import sys
import tempfile
import time

from alternating import alternating_medians


def first_frame_ms(command, counter, note):
    if os.path.exists(note):
        os.unlink(note)
    env = dict(os.environ, LD_PRELOAD=counter, GLYPHARY_FIRST_FRAME=note)
    started = time.monotonic_ns()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 20
    while not (os.path.exists(note) and os.path.getsize(note) > 0):
        if process.poll() is not None or time.monotonic() > deadline:
            sys.exit(f"no first frame from {command[0]}")
        time.sleep(0.002)
    shown = int(open(note).read())
    process.kill()
    process.wait()
    return (shown - started) / 1e6


def main():
    arguments = sys.argv[1:]
    counter, rounds = arguments[0], int(arguments[1])
    split = arguments.index("--", 3)
    glyphary, hello = arguments[3:split], arguments[split + 1:]
    with tempfile.TemporaryDirectory() as scratch:
        note = os.path.join(scratch, "first-frame")
        mine, bound = alternating_medians(rounds, glyphary, hello,
                                          lambda command: first_frame_ms(command, counter, note))
    print(f"{mine:.1f} {bound:.1f} {mine / bound:.2f}")


if __name__ == "__main__":
    main()
