#!/usr/bin/env python3
"""Writes ime.dbl, the input codes that `immdic` shows: one SQLite table per input method, (code, char) rows.

Cangjie and pinyin come from Unihan, bopomofo is spelled from the pinyin, and the array codes from the freely
redistributable Array30 table. No freely licensed Dayi table is packaged, so that table is empty. Except in the pinyin
table, the first rows name the keys (cj: "a" is 日), so that a code can be shown by its key names.
"""

import argparse
import ast
import bz2
import sqlite3
import sys
import unicodedata
from pathlib import Path

TABLES = ["array", "bopomo", "cj", "pinyin_CJK", "dayi3"]

CANGJIE_KEYS = dict(zip("abcdefghijklmnopqrstuvwxyz", "日月金木水火土竹戈十大中一弓人心手口尸廿山女田難卜重"))

# The standard bopomofo keyboard. The first tone has no key.
BOPOMOFO_KEYS = dict(
    zip(
        "1qaz2wsxedcrfv5tgbyhnujm8ik,9ol.0p;/-6347",
        "ㄅㄆㄇㄈㄉㄊㄋㄌㄍㄎㄏㄐㄑㄒㄓㄔㄕㄖㄗㄘㄙㄧㄨㄩㄚㄛㄜㄝㄞㄟㄠㄡㄢㄣㄤㄥㄦˊˇˋ˙",
    )
)
BOPOMOFO_CODE = {name: key for key, name in BOPOMOFO_KEYS.items()}

INITIALS = {
    "b": "ㄅ", "p": "ㄆ", "m": "ㄇ", "f": "ㄈ", "d": "ㄉ", "t": "ㄊ", "n": "ㄋ", "l": "ㄌ", "g": "ㄍ", "k": "ㄎ",
    "h": "ㄏ", "j": "ㄐ", "q": "ㄑ", "x": "ㄒ", "zh": "ㄓ", "ch": "ㄔ", "sh": "ㄕ", "r": "ㄖ", "z": "ㄗ", "c": "ㄘ",
    "s": "ㄙ",
}  # fmt: skip
FINALS = {
    "": "", "a": "ㄚ", "o": "ㄛ", "e": "ㄜ", "ê": "ㄝ", "ai": "ㄞ", "ei": "ㄟ", "ao": "ㄠ", "ou": "ㄡ", "an": "ㄢ",
    "en": "ㄣ", "ang": "ㄤ", "eng": "ㄥ", "er": "ㄦ", "ong": "ㄨㄥ", "i": "ㄧ", "ia": "ㄧㄚ", "io": "ㄧㄛ",
    "ie": "ㄧㄝ", "iai": "ㄧㄞ", "iao": "ㄧㄠ", "iu": "ㄧㄡ", "iou": "ㄧㄡ", "ian": "ㄧㄢ", "in": "ㄧㄣ",
    "iang": "ㄧㄤ", "ing": "ㄧㄥ", "iong": "ㄩㄥ", "u": "ㄨ", "ua": "ㄨㄚ", "uo": "ㄨㄛ", "uai": "ㄨㄞ",
    "ui": "ㄨㄟ", "uei": "ㄨㄟ", "uan": "ㄨㄢ", "un": "ㄨㄣ", "uen": "ㄨㄣ", "uang": "ㄨㄤ", "ueng": "ㄨㄥ",
    "ü": "ㄩ", "üe": "ㄩㄝ", "üan": "ㄩㄢ", "ün": "ㄩㄣ",
}  # fmt: skip
TONE_MARKS = {"\u0304": "", "\u0301": "ˊ", "\u030c": "ˇ", "\u0300": "ˋ"}
# Where the initial alone is the syllable: zhi, chi, shi, ri, zi, ci, si.
BARE_INITIALS = {"zh", "ch", "sh", "r", "z", "c", "s"}


def split_tone(syllable):
    """'míng' -> ('ming', 'ˊ'); ü stays ü."""
    tone = "˙"
    letters = []
    for char in unicodedata.normalize("NFD", syllable.lower()):
        if char in TONE_MARKS:
            tone = TONE_MARKS[char]
        elif char == "\u0308" and letters and letters[-1] == "u":
            letters[-1] = "ü"
        elif char == "\u0302" and letters and letters[-1] == "e":
            letters[-1] = "ê"
        else:
            letters.append(char)
    return "".join(letters), tone


def bopomofo(syllable):
    """The bopomofo of one pinyin syllable with its tone mark, or None for one that has none."""
    base, tone = split_tone(syllable)
    if base.startswith("yu"):
        base = "ü" + base[2:]
    elif base.startswith("yi"):
        base = base[1:]
    elif base.startswith("y"):
        base = "i" + base[1:]
    elif base.startswith("wu"):
        base = base[1:]
    elif base.startswith("w"):
        base = "u" + base[1:]
    initial = next((name for name in ("zh", "ch", "sh") if base.startswith(name)), base[:1])
    if initial not in INITIALS:
        initial = ""
    final = base[len(initial) :]
    if initial in ("j", "q", "x") and final.startswith("u"):
        final = "ü" + final[1:]
    if initial in BARE_INITIALS and final == "i":
        final = ""
    if final not in FINALS or (not initial and not final):
        return None
    return INITIALS.get(initial, "") + FINALS[final] + tone


def unihan_values(path, field):
    with bz2.open(path, "rt", encoding="utf-8") as lines:
        for line in lines:
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 3 and parts[1] == field:
                yield chr(int(parts[0][2:], 16)), parts[2].split()


def unique(rows):
    seen = set()
    return [row for row in rows if not (row in seen or seen.add(row))]


def cangjie_rows(unicode_dir):
    return [(code.lower(), char) for char, codes in unihan_values(unicode_dir / "Unihan_DictionaryLikeData.txt.bz2", "kCangjie") for code in codes]


def pinyin_rows(unicode_dir):
    return [(reading, char) for char, readings in unihan_values(unicode_dir / "Unihan_Readings.txt.bz2", "kMandarin") for reading in readings]


def bopomofo_rows(pinyin):
    rows = []
    for reading, char in pinyin:
        if spelled := bopomofo(reading):
            rows.append(("".join(BOPOMOFO_CODE[name] for name in spelled if name in BOPOMOFO_CODE), char))
    return rows


def array_keys_and_rows(array_db):
    source = sqlite3.connect(f"file:{array_db}?mode=ro", uri=True)
    try:
        prompts = dict(source.execute("SELECT attr, val FROM ime WHERE attr = 'char_prompts'")).get("char_prompts", "{}")
        keys = dict(ast.literal_eval(prompts))  # a Python dict literal of key -> name
        rows = list(source.execute("SELECT tabkeys, phrase FROM phrases WHERE length(phrase) = 1 ORDER BY id"))
    finally:
        source.close()
    return keys, rows


def write_table(db, name, keys, rows):
    db.execute(f'CREATE TABLE "{name}"(code TEXT, char TEXT)')
    key_rows = list(keys.items())
    taken = set(key_rows)
    db.executemany(f'INSERT INTO "{name}" VALUES (?, ?)', key_rows + [row for row in unique(rows) if row not in taken])
    db.execute(f'CREATE INDEX "{name}_code" ON "{name}"(code)')
    db.execute(f'CREATE INDEX "{name}_char" ON "{name}"(char)')


def build(unicode_dir, array_db, output):
    pinyin = pinyin_rows(unicode_dir)
    array_keys, array_rows = array_keys_and_rows(array_db)
    contents = {
        "array": (array_keys, array_rows),
        "bopomo": (BOPOMOFO_KEYS, bopomofo_rows(pinyin)),
        "cj": (CANGJIE_KEYS, cangjie_rows(unicode_dir)),
        "pinyin_CJK": ({}, pinyin),
        "dayi3": ({}, []),
    }
    output.unlink(missing_ok=True)
    partial = output.with_suffix(".partial")
    partial.unlink(missing_ok=True)
    db = sqlite3.connect(partial)
    try:
        for name in TABLES:
            write_table(db, name, *contents[name])
        db.commit()
    finally:
        db.close()
    partial.replace(output)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("unicode_dir", type=Path)
    parser.add_argument("array_db", type=Path)
    parser.add_argument("output", type=Path)
    args = parser.parse_args()
    if not args.array_db.is_file():
        sys.exit(f"{args.array_db}: missing (package ibus-table-array30)")
    build(args.unicode_dir, args.array_db, args.output)


if __name__ == "__main__":
    main()
