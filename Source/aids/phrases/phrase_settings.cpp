#include "aids/phrases/phrase_settings.h"

#include "StdLib/file.h"
#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "macro/options/option.h"
#include "macro/variables/system_variable.h"

PhraseSettings gPhraseSettings;
std::wstring gPhraseFile;
std::wstring gUserPhraseFile;
PhraseBook gPhraseBook;

namespace {

constexpr std::wstring_view kSection = L"PHRASE";

bool gLoaded = false;

std::wstring setting(std::wstring_view key, std::wstring_view fallback) {
    return ini_get_string({kSection, key, gMainIniFile}, fallback);
}

int style_setting(std::wstring_view key) {
    return unit_at(setting(key, L"1"), 0) - L'0';
}

bool switch_setting(std::wstring_view key) {
    return setting(key, L"0").starts_with(L"1");
}

void read_settings() {
    PhraseSettings& settings = gPhraseSettings;
    settings.numberStyle = style_setting(L"NUM");
    settings.dateStyle = style_setting(L"DATE");
    settings.timeStyle = style_setting(L"TIME");
    settings.caseSensitive = switch_setting(L"CASE");
    settings.blankEndsKey = switch_setting(L"END");
    settings.continuous = switch_setting(L"MULTI");
    settings.keepInputMethod = switch_setting(L"NOAUTOLANGUAGE");
    settings.listAtCorner = switch_setting(L"NOAUTOPOSITION");
    settings.delimiter = truncated(setting(L"DELIM", L"、"), kMaxPhraseDelimiterUnits);
}

void find_phrase_files() {
    if (!gPhraseFile.empty())
        return;
    gPhraseFile = program_path(L"phrase.dat");
    const std::wstring beside = program_path(L"MyPhrase.dat");
    gUserPhraseFile = path_exists(beside) ? beside : user_path(L"MyPhrase.dat");
}

void load_phrase_files() {
    gPhraseBook = read_phrase_files(gPhraseFile, find_list_file);
    index_phrase_keys(gPhraseBook);
}

std::wstring var_MyPhrase() {
    find_phrase_files();
    return gUserPhraseFile;
}

// By the value's beginning: "space" or "enter".
void set_end_phrase(const OptionValue& value) {
    const std::wstring_view word = trim_blanks(value.text);
    const bool space = starts_with_ignoring_case(word, L"SPACE");
    if (!space && !starts_with_ignoring_case(word, L"ENTER"))
        return reject_option_value();
    gPhraseSettings.blankEndsKey = space;
    write_phrase_setting(L"END", space ? L"1" : L"0");
}

// A value beginning with "E" matches the case of phrase keys; any other does not.
void set_phrase_case(const OptionValue& value) {
    const wchar_t first = unit_at(trim_blanks(value.text), 0);
    gPhraseSettings.caseSensitive = first == L'E' || first == L'e';
    write_phrase_setting(L"CASE", gPhraseSettings.caseSensitive ? L"1" : L"0");
}

// OFF is style 4, ON style 1, a digit 1 to 4 that style. Any other value changes nothing.
void set_phrase_digit(const OptionValue& value) {
    const std::wstring_view text = trim_blanks(value.text);
    const int digit = unit_at(text, 0) - L'0';
    const int style = value.word == Switch::Off  ? 4
                      : value.word == Switch::On ? 1
                      : digit >= 1 && digit <= 4 ? digit
                                                 : 0;
    if (style == 0)
        return;
    gPhraseSettings.numberStyle = style;
    write_phrase_setting(L"NUM", std::to_wstring(style));
}

void set_phrase_file(const OptionValue& value) {
    const std::wstring_view name = unquoted(trim_blanks(value.text));
    if (name.empty())
        return reject_option_value();
    gPhraseFile = gUserPhraseFile = find_data_file(name);
    if (gLoaded)
        load_phrase_files();
}

constexpr SysVarEntry kPhraseVariables[] = {
    {L"MyPhrase", var_MyPhrase, kHoldsPath},
};
const Registration kVariablesRegistered(kPhraseVariables);

constexpr OptionAction kPhraseOptions[] = {
    {L"ENDPHRASE", set_end_phrase},
    {L"PHRASECASE", set_phrase_case},
    {L"PHRASEDIGIT", set_phrase_digit},
    {L"PHRASEFILE", set_phrase_file},
};
const Registration kOptionsRegistered(kPhraseOptions);

} // namespace

void load_phrase_settings() {
    find_phrase_files();
    if (!std::exchange(gLoaded, true)) {
        read_settings();
        load_phrase_files();
    } else if (list_files_changed(gPhraseBook.watched)) {
        load_phrase_files();
    }
}

void write_phrase_setting(std::wstring_view key, std::wstring_view value) {
    // A setting that cannot be saved still holds until the program ends.
    static_cast<void>(ini_write_string({kSection, key, gMainIniFile}, value));
}
