// Which installed face each font code of the print program ("~FA" to "~FZ", and the English font) stands for, as
// the print program reads it from corvel.ini in the personal folder.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

constexpr int kPrintFontLetters = 26;

// Each letter's name pattern: the character that a face for it contains, or none.
std::wstring_view print_font_pattern(int letter);

// The first Chinese face that holds the letter's pattern, in Traditional or Simplified characters, and is no "-ExtB"
// face; empty when none does.
std::wstring auto_print_font(int letter, const std::vector<std::wstring>& chineseFaces);

// The start-up step: makes corvel.ini with a first mapping, only when it does not exist.
void generate_print_font_ini();

// What the font dialog shows and stores: a face for each letter, and the English face (empty: none).
struct PrintFontChoice {
    std::array<std::wstring, kPrintFontLetters> letters;
    std::wstring english;
};
PrintFontChoice read_print_fonts();
// Writes the letters that have an installed face, their vertical variants and "EG". False when the file could
// not be written.
bool store_print_fonts(const PrintFontChoice& choice);

// The font dialog; its OK stores the choice and runs the profile's update_pntcode.
void show_print_font_dialog();
