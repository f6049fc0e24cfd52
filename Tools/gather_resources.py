"""Writes the editor's one resource script: the plain scripts as they are, and each dialog in both languages."""

import argparse
from pathlib import Path

from simplified import simplify

NEUTRAL = "LANGUAGE LANG_NEUTRAL, SUBLANG_NEUTRAL\n"
TRADITIONAL = "LANGUAGE LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL\n"
SIMPLIFIED = "LANGUAGE LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output", type=Path)
    parser.add_argument("--scripts", type=Path, nargs="*", default=[])
    parser.add_argument("--dialogs", type=Path, nargs="*", default=[])
    args = parser.parse_args()

    text = "#include <windows.h>\n#include <commctrl.h>\n"
    # The resource compiler refuses a script with nothing in it.
    text += NEUTRAL + 'STRINGTABLE { 65535 "" }\n' * (not args.scripts and not args.dialogs)
    text += "".join(f'{NEUTRAL}#include "{script}"\n' for script in args.scripts)
    layouts = "".join(f'#line 1 "{path}"\n{path.read_text(encoding="utf-8")}\n' for path in args.dialogs)
    text += TRADITIONAL + layouts + SIMPLIFIED + simplify(layouts)
    args.output.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
