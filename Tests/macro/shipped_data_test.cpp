// Every menu item, key, button and macro of the shipped data names a command or a macro that exists, and the help
// explains every command, system variable and option.
#include "StdLib/path.h"
#include "StdLib/registration.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "aids/search/search_expressions.h"
#include "docstore/encoding/text_file.h"
#include "docstore/model/document.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/notices.h"
#include "macro/interpreter/command_table.h"
#include "macro/interpreter/definitions.h"
#include "macro/options/option_table.h"
#include "macro/ui/menus.h"
#include "macro/variables/system_table.h"
#include "macro/variables/system_variable.h"
#include "screen/bars/toolbars.h"
#include "support/editor_test.h"

#include <filesystem>
#include <map>

namespace {

using ShippedData = EditorTest;

// The commands of a macro text: what stands between brackets outside quotes, apart from searches.
std::vector<std::wstring> commands_of(std::wstring_view macro) {
    std::vector<std::wstring> commands;
    bool quoted = false;
    for (std::size_t at = 0; at < macro.size(); ++at) {
        if (macro[at] == L'\'')
            quoted = !quoted;
        if (quoted || macro[at] != L'[')
            continue;
        // A search or replace, such as [/text/*] or [R/a\x5D/b/], is no command, and may hold brackets.
        if (const int expressionEnd = run_search_expression(macro.substr(at + 1), ExpressionRun::MeasureOnly)) {
            at += expressionEnd;
            continue;
        }
        const std::size_t end = macro.find(L']', at);
        if (end == std::wstring_view::npos)
            break;
        commands.emplace_back(trim_blanks(macro.substr(at + 1, end - at - 1)));
        at = end;
    }
    return commands;
}

bool is_statement(std::wstring_view command) {
    for (const std::wstring_view word : {L"if ", L"elseif ", L"do ", L"repeat ", L"def ", L"xdef "})
        if (command.starts_with(word))
            return true;
    return command.empty() || command.starts_with(L'%') || command == L"else" || command == L"end";
}

bool names_something(std::wstring_view command) {
    if (is_statement(command) || find_command_xdef(command.substr(0, command.find(L' '))))
        return true;
    const std::uint32_t hash = command_hash(command);
    return find_builtin_command(hash, command) || gDefMacros.find_def_macro(hash, command);
}

// Each unknown command, with where it was found.
void collect_unknown(std::wstring_view macro, std::wstring_view where, std::vector<std::string>& unknown) {
    for (const std::wstring& command : commands_of(macro))
        if (!names_something(command))
            unknown.push_back(printable(concat(where, L": [", command, L"]")));
}

// After the label and its first comma, and after "#==>".
std::vector<std::wstring> menu_file_macros(const std::wstring& path) {
    std::vector<std::wstring> macros;
    const std::wstring text = read_text_file(path).value_or(L"");
    for (const std::wstring_view written : split(text, L'\n')) {
        std::wstring line(trim_end(written, L"\r"));
        if (!clean_menu_line(line))
            continue;
        const std::size_t comma = line.find(L',');
        if (comma != std::wstring::npos)
            macros.push_back(line.substr(comma + 1));
    }
    return macros;
}

TEST_F(ShippedData, NamesOnlyCommandsAndMacrosThatExist) {
    std::vector<std::string> unknown;
    for (const DefMacro& macro : gDefMacros.all())
        collect_unknown(macro.body.view(), concat(L"def ", macro.name), unknown);
    for (const KeyDefEntry& key : gKeyTable)
        collect_unknown(key.text.view(), concat(L"key ", key.name), unknown);
    // A button whose macro the profile does not define is left off its bar, so it names nothing.
    for (int id = 1000; id < 1400; ++id)
        if (const auto macro = toolbar_button_macro(id); macro && toolbar_button_shown(id))
            collect_unknown(*macro, concat(L"button ", std::to_wstring(id)), unknown);
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(gProgramDir))) {
        const std::wstring name = entry.path().filename().wstring();
        const std::wstring extension = to_upper(std::wstring(extension_of(name)));
        if (extension == L"MENU" || extension == L"POP")
            for (const std::wstring& macro : menu_file_macros(entry.path().wstring()))
                collect_unknown(macro, name, unknown);
    }
    EXPECT_THAT(unknown, testing::IsEmpty());
}

// A second definition silently replaces the first, so a name defined twice leaves one of them dead. Only the keys that
// the profile first sets to do nothing are meant to be given their work further down.
TEST_F(ShippedData, DefinesEachMacroOnce) {
    std::map<std::wstring, int> definitions;
    const std::wstring text = read_text_file(join_path(gProgramDir, L"QX.PRO")).value_or(L"");
    for (const std::wstring_view line : split(text, L'\n')) {
        const std::size_t equals = line.find(L'=');
        if (line.starts_with(L"def ") && equals != std::wstring_view::npos &&
            !line.substr(equals + 1).starts_with(L"[null]"))
            ++definitions[std::wstring(trim_blanks(line.substr(4, equals - 4)))];
    }
    std::vector<std::string> twice;
    for (const auto& [name, count] : definitions)
        if (count > 1)
            twice.push_back(printable(name));
    EXPECT_FALSE(definitions.empty());
    EXPECT_THAT(twice, testing::IsEmpty());
}

int WINAPI ignore_box(HWND, LPCWSTR, LPCWSTR, UINT) {
    return IDOK;
}

// A variable's name ends at a character that is none of these, such as the "編號" of "%CheckBox編號".
bool is_variable_char(wchar_t unit) {
    return (unit < 0x80 && is_letter_or_digit(unit)) || unit == L'_' || unit == L'@';
}

// The word that `contexthelp` is given, and how the line it stops on begins when it has found the entry.
struct HelpLookup {
    enum class Kind { Command, Variable, Family, Option };

    std::wstring word;
    std::wstring entryStart;
    Kind kind;
};

// What other tests register for themselves, and the program does not have.
bool is_tests_own(std::wstring_view name) {
    return name.starts_with(L"test.") || name.starts_with(L"^Probe");
}

std::vector<HelpLookup> help_lookups() {
    using enum HelpLookup::Kind;
    std::vector<HelpLookup> lookups;
    for (const HashedCommand& command : command_table())
        if (!is_tests_own(command.entry.name))
            lookups.push_back({std::wstring(command.entry.name), std::wstring(command.entry.name), Command});
    // A family such as %CheckBox1 is explained once, under its prefix.
    for (const SysVarEntry& variable : registered_rows<SysVarEntry>()) {
        if (is_tests_own(variable.name))
            continue;
        const std::wstring name = concat(L"%", trim_start(variable.name, L"^"));
        lookups.push_back({name, name, variable.name.starts_with(L'^') ? Family : Variable});
    }
    for (const SettingEntry& setting : gSettingTable) {
        const std::wstring name = to_lower(setting.name);
        lookups.push_back(
            {concat(L"set ", name, setting.numbered ? L"3" : L"", L" on"), concat(L". set ", name), Option});
    }
    return lookups;
}

// The entry is found at the start of its own line, and not as part of a longer name.
bool is_entry_of(std::wstring_view line, const HelpLookup& lookup) {
    if (!starts_with_ignoring_case(line, lookup.entryStart))
        return false;
    const std::wstring_view rest = line.substr(lookup.entryStart.size());
    switch (lookup.kind) {
    case HelpLookup::Kind::Command: {
        // "left bracket" is no entry of "left".
        const CommandEntry* named = find_builtin_command(command_hash(line), line);
        return named && equals_ignoring_case(named->name, lookup.entryStart);
    }
    case HelpLookup::Kind::Variable: return rest.empty() || rest.starts_with(L' ') || rest.starts_with(L'、');
    case HelpLookup::Kind::Family: return true;
    case HelpLookup::Kind::Option: return rest.empty() || !is_letter_or_digit(rest.front());
    }
    return false;
}

TEST_F(ShippedData, HelpExplainsEveryCommandVariableAndOption) {
    const ScopedValue<decltype(gMessageBoxCall)> quiet(gMessageBoxCall, ignore_box);
    std::string missing;
    for (const HelpLookup& lookup : help_lookups()) {
        reset_documents();
        set_text(L"");
        (void)run(concat(L"[contexthelp ", lookup.word, L"]"));
        Document& shown = *gCurrentDocument;
        if (!equals_ignoring_case(file_name_of(shown.fileName), L"QX.TXT") ||
            !is_entry_of(line_text(shown, shown.currentLineNo), lookup))
            missing += printable(concat(lookup.word, L"\n"));
    }
    EXPECT_EQ(missing, "") << "has no entry that contexthelp finds";
}

// An entry begins at the margin: a command and its arguments, ". set" and an option, or a variable. Everything that
// the help explains exists, so that it describes no command that was renamed or taken out.
TEST_F(ShippedData, HelpExplainsOnlyWhatExists) {
    const std::wstring text = read_text_file(join_path(gProgramDir, L"QX.TXT")).value_or(L"");
    const std::wstring firstHeading = get_message_text(L"Errmsg/ContextHelpCmd");
    std::string unknown;
    bool inEntries = false;
    for (const std::wstring_view written : split(text, L'\n')) {
        const std::wstring_view line = trim_end(written, L"\r");
        inEntries = inEntries || line.starts_with(firstHeading);
        if (!inEntries || line.empty())
            continue;
        bool known = true;
        if (line.starts_with(L". set ")) {
            const std::wstring_view option = line.substr(6);
            known = find_setting(option.substr(0, option.find(L' '))) != nullptr;
        } else if (line.starts_with(L'%')) {
            const std::wstring_view rest = line.substr(1);
            const std::wstring_view name =
                rest.substr(0, std::ranges::find_if_not(rest, is_variable_char) - rest.begin());
            // A global that begins with "@" is the profile's own.
            known = name.empty() || is_digit(name.front()) || name.front() == L'@' || find_system_variable(name);
        } else if (line.front() < 0x80 && is_letter_or_digit(line.front())) {
            known = names_something(line);
        }
        if (!known)
            unknown += printable(concat(line, L"\n"));
    }
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(unknown, "") << "is in the help, but the program has no such thing";
}

// A question box shows only the first 80 characters of its text, so a longer one loses its end.
TEST_F(ShippedData, QuestionBoxTextsFitTheBox) {
    std::vector<std::string> cut;
    for (const DefMacro& macro : gDefMacros.all())
        for (const std::wstring& command : commands_of(macro.body.view()))
            for (const std::wstring_view word : {L"message_ok ", L"message_ok2 ", L"message_yn "})
                if (command.starts_with(word) && command.find(L'%') == std::wstring::npos &&
                    command.size() - word.size() > 80)
                    cut.push_back(printable(concat(macro.name, L": ", command)));
    EXPECT_THAT(cut, testing::IsEmpty());
}

} // namespace
