"""The scripts whose silent failure would ship wrong data or let the layers tangle."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "Tools"))
from check_includes import objection
from convert_data import convert
from make_ime_db import bopomofo


class DataConversion(unittest.TestCase):
    def test_merges_sections_and_writes_utf16_with_crlf(self):
        content = convert(Path("a.ini"), "; 註\n[A]\nx=1\n[B]\nx=2\n[a]\ny=3\n", simplified=False)
        self.assertEqual(content.decode("utf-16-le"), "\ufeff; 註\r\n[A]\r\nx=1\r\ny=3\r\n[B]\r\nx=2\r\n")

    def test_refuses_a_key_given_twice(self):
        with self.assertRaisesRegex(ValueError, "line 5"):
            convert(Path("a.ini"), "[A]\nKey=1\n[B]\n[A]\nkey =2\n", simplified=False)

    def test_derives_the_simplified_edition(self):
        content = convert(Path("message.ini"), "[System]\nLanguage=CHT\nA=檔案 細明體 儲存格 最近開啟的檔案\n",
                          simplified=True)
        self.assertEqual(content.decode("utf-16"), "[System]\r\nLanguage=CHS\r\nA=文件 新宋体 单元格 最近开启的文件\r\n")

    def test_keeps_the_table_index_in_eight_bits(self):
        self.assertEqual(convert(Path("Data/TABLE.LST"), "表\n", simplified=False), b"\xaa\xed\r\n")


class InputCodes(unittest.TestCase):
    def test_spells_pinyin_in_bopomofo(self):
        for pinyin, spelled in [
            ("míng", "ㄇㄧㄥˊ"), ("zhī", "ㄓ"), ("lǜ", "ㄌㄩˋ"), ("yuán", "ㄩㄢˊ"), ("wǒ", "ㄨㄛˇ"), ("jué", "ㄐㄩㄝˊ"),
            ("de", "ㄉㄜ˙"), ("ér", "ㄦˊ"), ("xiōng", "ㄒㄩㄥ"), ("yòu", "ㄧㄡˋ"), ("wèi", "ㄨㄟˋ"), ("hm", None),
        ]:  # fmt: skip
            with self.subTest(pinyin=pinyin):
                self.assertEqual(bopomofo(pinyin), spelled)


class IncludeDirection(unittest.TestCase):
    def test_allows_only_lower_layers_and_services(self):
        for area, header, allowed in [
            ("edit", "docstore/model/document.h", True),
            ("docstore", "macro/services.h", True),
            ("docstore", "macro/keys/key_table.h", False),
            ("aids", "output/services.h", True),
            ("aids", "output/web/browser.h", False),
            ("StdLib", "docstore/services.h", False),
            ("brimlet", "StdLib/text.h", False),
            ("docstore", "docstore/../macro/keys/key_table.h", False),
        ]:
            with self.subTest(area=area, header=header):
                self.assertEqual(objection(area, header) is None, allowed)


if __name__ == "__main__":
    unittest.main()
