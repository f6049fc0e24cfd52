"""Derives the Simplified Chinese edition's texts from the Traditional ones."""

import subprocess

# A face is replaced by its mainland counterpart, not respelt. Longer names come first.
FACES = {"微軟正黑體": "微软雅黑", "細明體-ExtB": "SimSun-ExtB", "新細明體": "宋体", "細明體": "新宋体", "標楷體": "楷体"}

# Terms that OpenCC splits wrongly: it reads 儲存格 (a table's cell) as 儲存 (save) and 格. The word for copying that
# mainland menus use. And labels that the Word dialog and the recent-file dialog show in their own words.
TERMS = {"保存格": "单元格", "拷贝": "复制", "转换后打开(&O)": "转换后开启(&O)", "最近打开的文件": "最近开启的文件"}


def simplify(text):
    """Converts both the characters and the Taiwanese terms (檔案 becomes 文件)."""
    for traditional, simplified in FACES.items():
        text = text.replace(traditional, simplified)
    text = subprocess.run(["opencc", "-c", "tw2sp"], input=text, stdout=subprocess.PIPE, encoding="utf-8",
                          check=True).stdout
    for wrong, right in TERMS.items():
        text = text.replace(wrong, right)
    return text
