#!/usr/bin/env python3
"""Synthesises the editor's sounds.

    make_sounds.py FOLDER
"""

import math
import struct
import sys
import wave
from pathlib import Path

SAMPLE_RATE = 22050
FULL_SCALE = 32767
ATTACK_SECONDS = 0.004

# Notes in turn, as (hertz, seconds, loudness). The editor waits for some sounds to end, so all are brief.
SOUNDS = {
    "ca.wav": [(392, 0.04, 0.25), (294, 0.08, 0.25)],  # refused: a falling fourth
    "goin.wav": [(523, 0.07, 0.2), (784, 0.13, 0.2)],  # recording begins: a rising fifth
    "down.wav": [(660, 0.035, 0.12)],  # a page turned: one tick
}


def note(hertz, seconds, loudness):
    """A struck tone that starts and ends at zero, so that it does not click."""
    for index in range(round(seconds * SAMPLE_RATE)):
        time = index / SAMPLE_RATE
        envelope = min(1, time / ATTACK_SECONDS) * (1 - time / seconds) ** 2
        phase = math.tau * hertz * time
        yield loudness * envelope * (math.sin(phase) + math.sin(2 * phase) / 4)


def write_sounds(folder):
    folder.mkdir(parents=True, exist_ok=True)
    for name, notes in SOUNDS.items():
        samples = [round(FULL_SCALE * level) for tone in notes for level in note(*tone)]
        with wave.open(str(folder / name), "wb") as sound:
            sound.setnchannels(1)
            sound.setsampwidth(2)
            sound.setframerate(SAMPLE_RATE)
            sound.writeframes(struct.pack(f"<{len(samples)}h", *samples))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    write_sounds(Path(sys.argv[1]))
