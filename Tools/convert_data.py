"""Turns a file of Data/ (UTF-8, LF) into what the program reads (UTF-16LE with a byte-order mark, CR LF)."""

import argparse
import re
import sys
from pathlib import Path

from simplified import simplify

# The files that are not UTF-16, by name pattern: their encodings in the Traditional and the Simplified edition.
OTHER_ENCODINGS = {
    "TABLE.LST": ("cp950", "gbk"),
}


def merge_sections(text):
    """Joins the sections of one name, since Windows reads only the first. A key given twice is a ValueError."""
    sections = {None: []}
    section = None
    seen = set()
    for number, line in enumerate(text.removesuffix("\n").split("\n"), 1):
        if header := re.match(r"\s*\[(.*?)\]", line):
            section = header[1].strip().lower()
            sections.setdefault(section, [line])
            continue
        if entry := re.match(r"\s*([^;\s][^=]*?)\s*=", line):
            key = (section, entry[1].lower())
            if key in seen:
                raise ValueError(f"line {number}: the key {entry[1]} is already in [{section}]")
            seen.add(key)
        sections[section].append(line)
    return "".join(line + "\n" for lines in sections.values() for line in lines)


def convert(path, text, simplified):
    if path.suffix.lower() == ".ini":
        text = merge_sections(text)
    if simplified:
        text = simplify(text)
        if path.name == "message.ini":
            text = re.sub(r"(?m)^Language=.*", "Language=CHS", text)
    text = text.replace("\n", "\r\n")
    for pattern, encodings in OTHER_ENCODINGS.items():
        if path.match(pattern):
            return text.encode(encodings[simplified])
    return ("\ufeff" + text).encode("utf-16-le")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--simplified", action="store_true")
    parser.add_argument("source", type=Path)
    parser.add_argument("output", type=Path)
    args = parser.parse_args()
    try:
        content = convert(args.source, args.source.read_text(encoding="utf-8-sig"), args.simplified)
    except ValueError as error:
        sys.exit(f"{args.source}: {error}")
    args.output.parent.mkdir(parents=True, exist_ok=True)
    args.output.write_bytes(content)


if __name__ == "__main__":
    main()
