#!/usr/bin/env python3
"""The window's CPU time per key: glyphary's window beside hello_window,
which repaints its whole window of the same size for each key.

usage: key_cpu.py KEYS ROUNDS FIRST,SECOND -- GLYPHARY_COMMAND... -- HELLO_COMMAND...

Each round starts both, one after the other (which first alternates), on
the X display of the environment. Once a program's window is mapped and has
been given Tab Tab (glyphary's way into the Files pane), KEYS keys go to it
with xdotool, the two X key names by turns (Down,Up: each moves glyphary's
bar; Shift_L,Shift_L: glyphary draws nothing, hello_window still repaints,
which leaves what the events alone cost); the figure is the CPU time all its threads took from before the first key until
it is idle again after the last (se.sum_exec_runtime of /proc/PID/task/*/sched,
which counts in nanoseconds), divided by KEYS. Prints the two medians in
microseconds and their ratio.
"""
import glob
import os
import signal
import subprocess
import sys
import time

from alternating import alternating_medians


def cpu_ms(pid):
    """The CPU time in milliseconds that the live threads of `pid` have taken."""
    total = 0.0
    for path in glob.glob(f"/proc/{pid}/task/*/sched"):
        try:
            with open(path) as file:
                for line in file:
                    if line.startswith("se.sum_exec_runtime"):
                        total += float(line.split(":")[1])
        except FileNotFoundError:
            pass  # a thread that has just ended
    return total


def settled_cpu_ms(pid):
    """The CPU time once it has stopped growing for a quarter of a second."""
    last = cpu_ms(pid)
    for _ in range(80):
        time.sleep(0.25)
        now = cpu_ms(pid)
        if now == last:
            return now
        last = now
    sys.exit(f"process {pid} did not come to rest")


def microseconds_per_key(command, keys, names):
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        found = subprocess.run(["timeout", "20", "xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                str(process.pid)], capture_output=True, text=True).stdout.split()
        if not found:
            sys.exit(f"no window from {command[0]}")
        window = found[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        subprocess.run(["xdotool", "key", "Tab", "Tab"], check=True)
        before = settled_cpu_ms(process.pid)
        subprocess.run(["xdotool", "key", "--delay", "4"] + names * (keys // 2), check=True)
        after = settled_cpu_ms(process.pid)
        return (after - before) * 1000 / (keys // 2 * 2)
    finally:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def main():
    arguments = sys.argv[1:]
    keys, rounds, names = int(arguments[0]), int(arguments[1]), arguments[2].split(",")
    split = arguments.index("--", 4)
    glyphary, hello = arguments[4:split], arguments[split + 1:]
    mine, bound = alternating_medians(rounds, glyphary, hello,
                                      lambda command: microseconds_per_key(command, keys, names))
    print(f"{mine:.0f} {bound:.0f} {mine / bound:.2f}")


if __name__ == "__main__":
    main()
