#include "macro/builtins/word_count.h"

#include "StdLib/text.h"
#include "edit/services.h"
#include "screen/services.h"

void WordCounter::count(std::int64_t WordTally::*field, std::int64_t by) {
    total_.*field += by;
    if (inTable_)
        table_.*field += by;
}

void WordCounter::add_line(std::wstring_view line) {
    if (line_has_box_joint(line))
        ++tableLines_;
    bool inEnglishWord = false;
    for (int index = 0; index < length_of(line);) {
        const CodePoint character = code_point_at(line, index);
        index += character.units;
        const bool english = character.value != L' ' && character.value != L'\u3000' &&
                             (character.value <= 0x7F || char_class(character.value).width != 2);
        if (english) {
            count(&WordTally::englishChars);
            if (!std::exchange(inEnglishWord, true))
                count(&WordTally::englishWords);
            continue;
        }
        inEnglishWord = false;
        if (character.value == L' ' || character.value == L'\u3000') {
            count(&WordTally::spaces);
        } else if (const auto glyph =
                       character.units == 1 ? classify_box_char(static_cast<wchar_t>(character.value)) : std::nullopt) {
            if (glyph->position == BoxPosition::TopLeft)
                inTable_ = true;
            count(&WordTally::grid);
            if (glyph->position == BoxPosition::BottomRight)
                inTable_ = false;
        } else {
            count(&WordTally::chinese);
        }
    }
}
