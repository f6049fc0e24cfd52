"""Every message key that the code names has a text in both editions, and the two texts have the same fields."""

import re
import sys
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "Tools"))
from convert_data import convert

KEY_IN_CODE = re.compile(r'L"([A-Z][A-Za-z0-9]*)/([A-Za-z0-9_]+)"')
FIELD = re.compile(r"%(?:%|[-+ #0]*\d*(?:\.\d+)?(?:I64|l|h)?[a-zA-Z])")


def texts(content):
    """The texts of a message file, by (section, key) in lower case."""
    found, section = {}, None
    for line in content.splitlines():
        if header := re.match(r"\s*\[(.*?)\]", line):
            section = header[1].strip().lower()
        elif entry := re.match(r"\s*([^;\s][^=]*?)\s*=(.*)", line):
            found[(section, entry[1].lower())] = entry[2]
    return found


def keys_in_code():
    keys = {}
    for path in sorted((ROOT / "Source").rglob("*")):
        if path.suffix in (".cpp", ".h"):
            for match in KEY_IN_CODE.finditer(path.read_text(encoding="utf-8")):
                keys.setdefault((match[1].lower(), match[2].lower()), f"{match[1]}/{match[2]} in {path.name}")
    return keys


class MessageTexts(unittest.TestCase):
    source = (ROOT / "Data" / "message.ini").read_text(encoding="utf-8-sig")
    traditional = texts(source)
    simplified = texts(convert(Path("message.ini"), source, simplified=True).decode("utf-16").replace("\r\n", "\n"))

    def test_every_key_of_the_code_has_a_text(self):
        missing = [where for key, where in keys_in_code().items() if key not in self.traditional]
        self.assertEqual(missing, [])

    def test_both_editions_have_the_same_keys_and_fields(self):
        self.assertEqual(self.traditional.keys(), self.simplified.keys())
        differing = [key for key, text in self.traditional.items()
                     if FIELD.findall(text) != FIELD.findall(self.simplified[key])]
        self.assertEqual(differing, [])


if __name__ == "__main__":
    unittest.main()
