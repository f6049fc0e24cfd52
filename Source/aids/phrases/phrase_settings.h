// The phrase settings of section PHRASE in QX.INI, the phrase files, and the phrases read from them. Everything is
// loaded by the first phrase command, and read again when a watched file has changed.
#pragma once

#include "aids/phrases/phrase_file.h"

#include <string>

// How a key made only of digits, "." and "," is spelled.
enum class NumberStyle { Words = 1, Digits = 2, Amount = 3, Unchanged = 4 };

struct PhraseSettings {
    int numberStyle = static_cast<int>(NumberStyle::Words); // NUM; a NumberStyle when it is 1 to 4
    int dateStyle = 1;              // DATE: 1 digits as typed, 2 full-width digits, 3 Chinese numerals
    int timeStyle = 1;              // TIME, the same
    bool caseSensitive = false;     // CASE
    bool blankEndsKey = false;      // END: a blank typed in the key dialog confirms the key
    bool continuous = false;        // MULTI: the key dialog comes back after each phrase
    bool keepInputMethod = false;   // NOAUTOLANGUAGE: the key dialog leaves the input method alone
    bool listAtCorner = false;      // NOAUTOPOSITION: the choice list opens at the top left, not at the caret
    std::wstring delimiter = L"、"; // DELIM: between several phrases chosen together
};

constexpr int kMaxPhraseDelimiterUnits = 79;

extern PhraseSettings gPhraseSettings;

// phrase.dat in the program folder, and MyPhrase.dat: in the program folder when it is there, else in the personal
// folder. `set phrasefile` replaces both.
extern std::wstring gPhraseFile;
extern std::wstring gUserPhraseFile;

// The phrases of the last reading; empty before the first phrase command, or with no readable phrase file.
extern PhraseBook gPhraseBook;

// Called first by every phrase command: loads the settings and the files the first time, and later reads the files
// again when one that is watched has been written.
void load_phrase_settings();

// Saves one setting in section PHRASE.
void write_phrase_setting(std::wstring_view key, std::wstring_view value);
