"""Writes Unicode.ini, which fixes every character's width so that columns never depend on the installed fonts."""

import argparse
from itertools import groupby
from pathlib import Path

# From here on, the program takes every character as double-width.
TABLE_SIZE = 0x20000

PREFACE = """\
;; 字元的寬度與字型。每行一條規則，範圍重疊時以後面的為準，自訂的規則請加在檔尾：
;;
;;     起始碼, 結束碼, 寬度 [, "字型名稱"] [, 1]
;;
;; 字碼可寫十進位，或以 0x 開頭的十六進位。
;; 寬度：0 不佔欄、1 半形、2 全形、3 依字型量測。
;; 最後的 1 表示這些字依字形本身的寬度排列。
;; 例如，讓希臘字母成為半形，並以 Consolas 顯示：
;;
;;     0x0370, 0x03FF, 1, "Consolas"

"""

# Symbols that line up with Chinese text and with each other, wide as whole blocks so that no set is split.
WIDE_BLOCKS = [
    (0x2150, 0x21FF),  # fractions, Roman numerals, arrows
    (0x2460, 0x27BF),  # circled numbers, box drawing, blocks, shapes, dingbats
    (0x27F0, 0x27FF),  # arrows
    (0x2900, 0x297F),  # arrows
    (0x2B00, 0x2BFF),  # arrows and shapes
    (0x4DC0, 0x4DFF),  # hexagrams
    (0xE000, 0xF8FF),  # user-defined characters
    (0x1F100, 0x1F1FF),  # enclosed letters and numbers
]

# Vowels and finals, which complete the Hangul syllable before them.
HANGUL_PARTS = [(0x1160, 0x11FF), (0xD7B0, 0xD7FF)]

SOFT_HYPHEN = 0xAD
FIRST_SYMBOL_BLOCK = 0x2000


def code_points(ranges):
    return {code for first, last in ranges for code in range(first, last + 1)}


def with_property(path, *values):
    """The code points that a file of the Unicode Character Database gives one of the values."""
    ranges = []
    for line in path.read_text(encoding="utf-8").splitlines():
        codes, _, value = line.partition("#")[0].partition(";")
        if value.strip() in values:
            ends = codes.split("..")
            ranges.append((int(ends[0], 16), int(ends[-1], 16)))
    return code_points(ranges)


def two_byte_characters(encoding, leads):
    pairs = (bytes([lead, trail]) for lead in leads for trail in range(0x40, 0xFF))
    texts = (pair.decode(encoding, errors="replace") for pair in pairs)
    return {ord(text) for text in texts if len(text) == 1}


def wide_characters(folder):
    east_asian = folder / "EastAsianWidth.txt"
    emoji = with_property(folder / "emoji/emoji-data.txt", "Emoji", "Extended_Pictographic")
    # A table in a Big5 file lines up only if each two-byte character takes two columns. GBK's rows of pinyin and
    # Cyrillic stay narrow, or European text would fall apart.
    big5_symbols = two_byte_characters("cp950", range(0xA1, 0xA4))
    gbk_symbols = two_byte_characters("gbk", [0xA1, 0xA2])
    return (
        with_property(east_asian, "W", "F")
        | {code for code in with_property(east_asian, "A") if code >= FIRST_SYMBOL_BLOCK}
        | {code for code in emoji if code > 0xFF}
        | big5_symbols
        | gbk_symbols
        | code_points(WIDE_BLOCKS)
    )


def zero_width_characters(folder):
    marks = with_property(folder / "extracted/DerivedGeneralCategory.txt", "Mn", "Me", "Cf")
    return (marks | code_points(HANGUL_PARTS)) - {SOFT_HYPHEN}


def rules(folder):
    wide, zero = wide_characters(folder), zero_width_characters(folder)
    yield f"0x0000, 0x{TABLE_SIZE - 1:04X}, 1\n"
    for width, run in groupby(range(TABLE_SIZE), lambda code: 0 if code in zero else 2 if code in wide else 1):
        codes = list(run)
        if width != 1:
            yield f"0x{codes[0]:04X}, 0x{codes[-1]:04X}, {width}\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("database", type=Path)
    parser.add_argument("output", type=Path)
    args = parser.parse_args()
    text = "\ufeff" + PREFACE + "".join(rules(args.database))
    args.output.write_text(text, encoding="utf-16-le", newline="\r\n")


if __name__ == "__main__":
    main()
