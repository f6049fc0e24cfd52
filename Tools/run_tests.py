#!/usr/bin/env python3
"""Runs a GoogleTest program under Wine and prints only what needs reading: failures, and which test crashed or hung.

The whole output is kept in tests.log, above the program's folder.
"""

import re
import subprocess
import sys
import time
from pathlib import Path

SILENCE_LIMIT_SECONDS = 60
ROUTINE_LINE = re.compile(r"\[(-{10}| +OK |={10})\]|Note: Google Test filter|$")
MAX_BACKTRACE_FRAMES = 25


def run(program, arguments, log):
    """Returns the exit status, or None if the program fell silent and had to be stopped."""
    with log.open("wb") as output:
        process = subprocess.Popen(["wine", program, "--gtest_color=no", *arguments], cwd=program.parent,
                                   stdin=subprocess.DEVNULL, stdout=output, stderr=output)
    while True:
        try:
            return process.wait(timeout=1)
        except subprocess.TimeoutExpired:
            if time.time() - log.stat().st_mtime > SILENCE_LIMIT_SECONDS:
                process.kill()
                return None


def print_remarks(lines):
    """Prints what the tests said, each under its name."""
    heading = None
    for line in lines:
        if line.startswith("[ RUN "):
            heading = line
        elif line.startswith("[       OK ]"):
            heading = None
        elif not ROUTINE_LINE.match(line):
            if heading:
                print(heading)
                heading = None
            print(line)


def print_backtrace(program, dump):
    """Prints the lines of our code that are on the stack in Wine's crash dump."""
    frames = re.findall(r"(?m)^(?:=>| +)\d+ (0x[0-9a-f]+) .*?in (\S+)", dump)[:MAX_BACKTRACE_FRAMES]
    # A caller's address is that of the instruction after its call.
    addresses = [hex(int(address, 16) - (depth > 0)) for depth, (address, module) in enumerate(frames)
                 if module == program.stem]
    if addresses:
        places = subprocess.run(["x86_64-w64-mingw32-addr2line", "--inlines", "-e", program, *addresses],
                                capture_output=True, text=True).stdout
        for place in re.findall(r"\b(?:Source|Tests)/\S+:\d+", places):
            print(f"    at {place}")


def main():
    program = Path(sys.argv[1]).resolve()
    log = program.parent.parent / "tests.log"
    status = run(program, sys.argv[2:], log)
    text = log.read_text(encoding="utf-8", errors="replace")
    output, _, dump = text.partition("Register dump:")
    print_remarks(output.splitlines())
    print_backtrace(program, dump)

    started = re.findall(r"\[ RUN +\] (.*)", text)
    if not re.search(r"\[={10}\] \d+ tests? from .* ran", text):
        place = f"in {started[-1]}" if started else "before the first test"
        sys.exit(f"{'HUNG' if status is None else 'CRASHED'} {place} (the whole output is in {log})")
    if not started:
        sys.exit("No test matches.")
    if status != 0 and "[  FAILED  ]" not in text:
        sys.exit(f"{'HUNG' if status is None else 'CRASHED'} after the last test")
    sys.exit(status != 0)


if __name__ == "__main__":
    sys.stdout.reconfigure(encoding="utf-8", line_buffering=True)
    main()
