// `contexthelp`: explains the command or variable at the cursor, from the help text or from the profiles that define
// it. The document found stays open at the place.
#include "StdLib/text.h"
#include "docstore/files/open.h"
#include "docstore/model/lines.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "macro/interpreter/command.h"
#include "macro/interpreter/command_table.h"
#include "macro/interpreter/definitions.h"
#include "macro/interpreter/profile.h"
#include "macro/interpreter/run.h"
#include "macro/options/option_table.h"
#include "macro/variables/results.h"
#include "macro/variables/variables.h"
#include "screen/services.h"

#include <functional>
#include <vector>

namespace {

constexpr std::wstring_view kHelpFile = L"QX.TXT";
constexpr int kMaxHelpWordUnits = 127;

void help_box(MessageKey key) {
    refresh_screen();
    message_box(get_message_text(key), MB_OK | MB_TOPMOST, gCaption);
}

bool is_help_word_char(wchar_t unit) {
    return is_letter_or_digit(unit) || contains(L"%@*_[]", unit);
}

// A name ends at a Chinese character: "%Line行" is "%Line".
bool is_variable_char(wchar_t unit) {
    return (is_letter_or_digit(unit) && !is_wide(unit)) || unit == L'_' || unit == L'@';
}

// "%Name" or the text of a bracketed command; empty when the cursor is on neither.
std::wstring word_at_cursor() {
    const Document& document = *gCurrentDocument;
    const std::wstring_view line = line_text(*gCurrentDocument, document.currentLineNo);
    const int cursor = document.charIndex;
    if (cursor >= length_of(line) || !is_help_word_char(line[cursor]))
        return {};
    for (int index = cursor; index >= 0; --index) {
        if (line[index] == L'%') {
            int end = index + 1;
            // "%*" is an argument reference too, as "%1" is.
            if (end < length_of(line) && line[end] == L'*')
                ++end;
            while (end < length_of(line) && is_variable_char(line[end]))
                ++end;
            return std::wstring(truncated(line.substr(index, end - index), kMaxHelpWordUnits));
        }
        if (line[index] == L'[') {
            const std::wstring_view rest = line.substr(index + 1);
            return std::wstring(truncated(rest.substr(0, rest.find(L']')), kMaxHelpWordUnits));
        }
    }
    return {};
}

// A name goes into the search through a variable, whose value is not scanned again: "%Line" stays itself.
constexpr std::wstring_view kPatternReference = L"%helppattern";

void set_search_pattern(std::wstring_view pattern) {
    set_user_variable(kPatternReference.substr(1), std::wstring(pattern));
}

bool search_found(std::wstring_view search) {
    gSearchFound = false;
    (void)run_text(MacroText(search));
    return gSearchFound;
}

void close_unless(bool wasOpen) {
    if (!wasOpen)
        (void)run_text(MacroText(L"[q]"));
}

// Whether the line that a search stopped on is the entry sought; empty when any hit is.
using EntryTest = std::function<bool(std::wstring_view line)>;

// An entry of the help text begins at the margin; its explanation is indented, and may begin with a name too.
bool begins_at_margin(std::wstring_view line) {
    return !line.empty() && line.front() != L' ';
}

// Neither "end mark" nor an indented line that begins with "end" is the entry of `end`.
EntryTest command_entry(std::wstring_view command) {
    return [command](std::wstring_view line) {
        const CommandEntry* named = find_builtin_command(command_hash(line), line);
        return begins_at_margin(line) && named && equals_ignoring_case(named->name, command);
    };
}

// Searches on from each hit that is not the entry.
bool search_entry(std::wstring_view search, const EntryTest& isEntry) {
    if (!search_found(search))
        return false;
    const std::wstring next = concat(L"[l/", kPatternReference, L"/]");
    const auto hit_line = [] { return line_text(*gCurrentDocument, gCurrentDocument->currentLineNo); };
    for (LineNo hitLineNo = gCurrentDocument->currentLineNo; isEntry && !isEntry(hit_line());) {
        if (!search_found(next) || gCurrentDocument->currentLineNo <= hitLineNo)
            return false;
        hitLineNo = gCurrentDocument->currentLineNo;
    }
    return true;
}

// Opens the document and searches it; true, with the message run, when the search finds an entry.
bool search_in(std::wstring_view file, std::wstring_view search, MessageKey foundMessage,
               std::wstring_view pattern = {}, const EntryTest& isEntry = {}) {
    const bool wasOpen = find_document(file) != nullptr;
    if (!pattern.empty())
        set_search_pattern(concat(pattern, L" "));
    bool found = call_command(L"e", {file}) && search_entry(search, isEntry);
    // An entry's first line is its name, then a blank, nothing, or "、" and the next name: "e" is not "elseif".
    for (const std::wstring_view end : {L"$", L"、", L""}) {
        if (found || pattern.empty())
            break;
        set_search_pattern(concat(pattern, end));
        found = search_entry(search, isEntry);
    }
    if (!found) {
        close_unless(wasOpen);
        return false;
    }
    run_macro(get_message_text(foundMessage));
    return true;
}

// Names reach these searches only when they are known names: of the command table, of a def macro, or of a variable,
// which hold no "/" or "]".
// A global is assigned at the start of a line or inside a command: "[%@name=".
bool find_user_command_help(std::wstring_view name, bool isCommand) {
    const std::wstring search = concat(L"[l/", kPatternReference, L"/ae]");
    const std::vector<std::wstring> patterns =
        isCommand ? std::vector{concat(L"^def ", name)} : std::vector{concat(L"^", name), concat(L"[", name)};
    for (const LoadedProfile& profile : gLoadedProfiles) {
        for (const std::wstring& pattern : patterns) {
            set_search_pattern(pattern);
            if (search_in(profile.file_name(), search, L"Errmsg/SearchProfileMsg"))
                return true;
        }
    }
    return false;
}

void help_on_command(std::wstring_view text) {
    const CommandEntry* builtin = find_builtin_command(command_hash(text), text);
    if (!builtin) {
        const std::wstring_view name = text.substr(0, text.find(L' '));
        if (gDefMacros.find(name) && !find_user_command_help(name, true))
            help_box(L"Errmsg/UserCmdNotFound");
        return;
    }
    std::wstring search;
    std::wstring pattern;
    EntryTest isEntry = begins_at_margin;
    if (starts_with_ignoring_case(text, L"set ")) {
        const std::wstring_view option = trim_start(text.substr(4));
        const std::size_t blank = option.find(L' ');
        if (blank == std::wstring_view::npos || !std::ranges::all_of(option.substr(0, blank), is_letter_or_digit))
            return help_box(L"Errmsg/ContextHelpCmdNotFound");
        // A numbered option, such as USERHINT3, is explained once, under its name.
        std::wstring_view word = option.substr(0, blank);
        if (const SettingEntry* setting = find_setting(word); setting && setting->numbered)
            word = word.substr(0, setting->name.size());
        pattern = concat(L". set ", word);
        search = concat(L"[l/", kPatternReference, L"/^a]");
    } else {
        pattern = concat(L"^", builtin->name);
        isEntry = command_entry(builtin->name);
        search = concat(L"[l/", get_message_text(L"Errmsg/ContextHelpCmd"), L"/a][if %Found][l/", kPatternReference,
                        L"/][end]");
    }
    if (!search_in(program_path(kHelpFile), search, L"Errmsg/ContextHelpMsg", pattern, isEntry))
        help_box(L"Errmsg/ContextHelpCmdNotFound");
}

void help_on_variable(std::wstring_view name) {
    if (name.size() < 2)
        return;
    const wchar_t first = name[1];
    if (is_digit(first) || first == L'*')
        return help_box(L"Errmsg/Argument");
    if (first >= L'a' && first <= L'z')
        return help_box(L"Errmsg/LocalVariable");
    if (first == L'@') {
        if (!find_user_command_help(concat(L"%", name.substr(1)), false))
            help_box(L"Errmsg/GlobalVariableNotFound");
        return;
    }
    const std::wstring search =
        concat(L"[l/", get_message_text(L"Errmsg/ContextHelpVar"), L"/a][if %Found][l/", kPatternReference, L"/][end]");
    if (!search_in(program_path(kHelpFile), search, L"Errmsg/ContextHelpMsg", concat(L"^", name), begins_at_margin))
        help_box(L"Errmsg/ContextHelpVarNotFound");
}

void cmd_contexthelp(const CommandArgs& args) {
    (void)run_text(MacroText(L"[set position 1]"));
    // As written: a "%Name" argument is the name, not its value.
    const std::wstring_view written = args.written.view();
    std::wstring word(trim_blanks(written.substr(std::min(written.size(), written.find_first_of(L" \t")))));
    if (word.empty()) {
        word = word_at_cursor();
        if (word.empty()) {
            const std::wstring_view line = line_text(*gCurrentDocument, gCurrentDocument->currentLineNo);
            const int cursor = gCurrentDocument->charIndex;
            if (cursor >= length_of(line) || !is_help_word_char(line[cursor]))
                help_box(L"Errmsg/ContextHelpNotFound");
            return;
        }
    }
    // A variable's name holds only letters, digits, "_" and "@", and "%*" stands for all arguments; a command is
    // found in the table by its word, whatever option words follow it.
    if (word.starts_with(L'%')) {
        if (word.starts_with(L"%*") || std::ranges::all_of(word.substr(1), is_variable_char))
            help_on_variable(word);
    } else {
        help_on_command(word);
    }
}

constexpr CommandEntry kHelpCommands[] = {{L"contexthelp", cmd_contexthelp}};
const Registration kCommandsRegistered(kHelpCommands);

} // namespace
