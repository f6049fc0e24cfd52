#!/usr/bin/env python3
"""Checks that includes point down the layers. Upwards and sideways, only an area's services.h may be included."""

import re
import sys
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent / "Source"
LAYERS = {"StdLib": 0, "docstore": 1, "macro": 2, "screen": 3, "edit": 4, "aids": 5, "output": 5}


def objection(area, header):
    """Says why a file of `area` may not include `header`, or returns None."""
    other = header.split("/")[0]
    if ".." in header.split("/"):
        return "name headers from Source/"
    if other == area or "/" not in header:
        return None
    if area not in LAYERS or other not in LAYERS:
        return f"{area} and {other} share nothing"
    if LAYERS[other] < LAYERS[area]:
        return None
    if area == "StdLib":
        return "StdLib knows nothing above it"
    if header != f"{other}/services.h":
        return f"{area} sees {other} only through {other}/services.h"
    return None


def main():
    faults = 0
    for path in sorted([*SOURCE.rglob("*.cpp"), *SOURCE.rglob("*.h")]):
        name = path.relative_to(SOURCE)
        for header in re.findall(r'(?m)^\s*#\s*include\s*"(.*?)"', path.read_text(encoding="utf-8")):
            if reason := objection(name.parts[0], header):
                print(f'Source/{name}: includes "{header}": {reason}')
                faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
