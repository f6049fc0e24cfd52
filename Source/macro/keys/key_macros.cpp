#include "macro/keys/key_macros.h"

#include "StdLib/handles.h"
#include "StdLib/text.h"
#include "docstore/encoding/text_file.h"
#include "docstore/model/document.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/builtins/sound.h"
#include "macro/interpreter/command.h"
#include "macro/interpreter/definitions.h"
#include "macro/interpreter/run.h"
#include "macro/keys/dispatch.h"
#include "macro/keys/key_queue.h"
#include "macro/keys/repeat_key.h"
#include "macro/keys/translate.h"
#include "macro/ui/message_windows.h"
#include "macro/variables/system_variable.h"
#include "screen/services.h"

#include <algorithm>
#include <string>

bool gRecording = false;

namespace {

constexpr std::size_t kMaxKeyMacroPath = 259;
constexpr std::size_t kMaxBracketedUnits = 16383;
constexpr int kRecordLineColumns = 76;
constexpr std::wstring_view kQuoteOutsideRun = L"[asc 34]";
constexpr std::wstring_view kQuoteInsideRun = L"\"[asc 34]\"";

// Where a recorded key began in the file, and the state of the writer there.
struct RecordMark {
    LONGLONG offset = 0;
    int column = 0;
    bool inQuotes = false;
};

struct Recording {
    KernelHandle file;
    KeyCode stopKey = kNoKey;
    bool inQuotes = false;
    int column = 0;
    bool writeFailed = false;
    // The last key recorded, while it is the one that opened the menu bar: a stop chosen from that menu takes it back
    // out, or playing the recording would open the menu and wait for the user.
    std::optional<RecordMark> menuKey;
    KeyCode lastKey = kNoKey;
    RecordMark lastKeyStart;
};

Recording gRecord;

// The whole file is read at the start, so no handle stays open and each pass starts after the byte order mark.
struct Playback {
    std::wstring text;
    std::size_t position = 0;
    bool inQuotes = false;
    KeyCode startKey = kNoKey;
};

Playback gPlayback;

void write_record(std::wstring_view text) {
    const auto* bytes = reinterpret_cast<const char*>(text.data());
    DWORD written = 0;
    const auto size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (!WriteFile(gRecord.file.get(), bytes, size, &written, nullptr) || written != size)
        gRecord.writeFailed = true;
}

void open_run() {
    if (!std::exchange(gRecord.inQuotes, true)) {
        write_record(L"\"");
        ++gRecord.column;
    }
}

void close_run() {
    if (std::exchange(gRecord.inQuotes, false)) {
        write_record(L"\"");
        ++gRecord.column;
    }
}

void break_long_line() {
    if (!gRecord.inQuotes && gRecord.column >= kRecordLineColumns) {
        write_record(L"\n");
        gRecord.column = 0;
    }
}

// Inside a run the form counts 18 columns towards the line break, though it writes ten characters: files made so keep
// their line breaks.
void record_quote() {
    constexpr int kInsideRunColumns = 18;
    const bool inside = gRecord.inQuotes;
    write_record(inside ? kQuoteInsideRun : kQuoteOutsideRun);
    gRecord.column += inside ? kInsideRunColumns : static_cast<int>(kQuoteOutsideRun.size());
}

void record_plain(wchar_t unit) {
    open_run();
    write_record(std::wstring_view(&unit, 1));
    ++gRecord.column;
}

MacroText recorded_binding(KeyCode key) {
    if (std::ranges::any_of(gXdefs, [](const Xdef& xdef) { return xdef.code != kNoKey; })) {
        const auto xdef = std::ranges::find(gXdefs, key, &Xdef::code);
        return xdef != gXdefs.end() ? xdef->body : MacroText();
    }
    const KeyDefEntry* entry = find_key_by_code(key);
    return entry ? entry->text : MacroText();
}

// A key whose binding types one character between quotes is recorded as that character.
std::optional<wchar_t> plain_character(KeyCode key, std::wstring_view binding) {
    if (key <= kLastKeyCharacter)
        return static_cast<wchar_t>(key);
    if (binding.size() == 3 && (binding[0] == L'"' || binding[0] == L'\''))
        return binding[1];
    return std::nullopt;
}

// The command with or without a file name, as the menu's "[playback "%TempPath\record.pro"]".
bool runs_playback(std::wstring_view binding) {
    constexpr std::wstring_view kCommand = L"[playback";
    for (std::size_t at = 0; at + kCommand.size() < binding.size(); ++at) {
        const wchar_t after = binding[at + kCommand.size()];
        if (starts_with_ignoring_case(binding.substr(at), kCommand) &&
            (after == L']' || after == L' ' || after == L'\t'))
            return true;
    }
    return false;
}

void refuse_playback_in_record() {
    show_message_box(L"String/PlaybackInRecord");
}

// Enter on a command line that holds `record`: it ends the recording, as the key that started one does.
bool ends_recording_from_command_line(KeyCode key) {
    if (key != kKeyEnter && key != kKeyCtrlEnter && key != kKeyPadEnter)
        return false;
    if (!gCurrentDocument || !gCurrentDocument->inCommandLine)
        return false;
    const std::wstring_view command = trim_blanks(gCurrentDocument->commandLine);
    return command == L"record" || command.starts_with(L"record ");
}

Recorded record_other_key(KeyCode key, const MacroText& binding) {
    if (runs_playback(binding.view())) {
        refuse_playback_in_record();
        return Recorded::Refused;
    }
    close_run();
    if (key == gRecord.stopKey || ends_recording_from_command_line(key)) {
        gRecord.column = 0;
        return Recorded::Run;
    }
    const std::wstring name = concat(L"[key ", key_name_of_code(key), L"]");
    write_record(name);
    gRecord.column += static_cast<int>(name.size());
    return Recorded::Run;
}

std::wstring key_macro_header() {
    const bool inCommandLine = gCurrentDocument && gCurrentDocument->inCommandLine;
    return concat(inCommandLine ? L"[cursor command]" : L"[cursor data]",
                  gTypingMode == TypingMode::Insert ? L"[insert mode]" : L"[replace mode]", L"\n");
}

// The file named by argument 1, without its quotes. Empty when the name is too long.
std::optional<std::wstring> key_macro_argument(const CommandArgs& args) {
    if (args.token(1).empty())
        return std::wstring();
    return get_command_argument(args, 1);
}

void start_recording(const CommandArgs& args) {
    const std::optional<std::wstring> argument = key_macro_argument(args);
    const std::wstring path = !argument ? std::wstring() : argument->empty() ? temp_path(L"record.pro") : *argument;
    if (path.empty() || path.size() > kMaxKeyMacroPath) {
        gErrorKey = L"File/NameError";
        return;
    }
    KernelHandle file(null_if_invalid(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                                  FILE_ATTRIBUTE_NORMAL, nullptr)));
    if (!file) {
        gErrorKey = L"File/NameError";
        return;
    }
    // Typed on the command line, the command was run by Enter, which stays an ordinary key of the recording.
    gRecord = {.file = std::move(file), .stopKey = gTypedCommand ? kNoKey : gCurrentKey};
    write_record(L"\xFEFF");
    write_record(key_macro_header());
    gInfoKey = L"String/RecordKey";
    play_wav(L"goin.wav");
    gRecording = true;
    update_status_bar();
}

RecordMark record_mark() {
    LARGE_INTEGER offset{};
    SetFilePointerEx(gRecord.file.get(), LARGE_INTEGER{}, &offset, FILE_CURRENT);
    return {offset.QuadPart, gRecord.column, gRecord.inQuotes};
}

void take_back_to(const RecordMark& mark) {
    if (!SetFilePointerEx(gRecord.file.get(), LARGE_INTEGER{.QuadPart = mark.offset}, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(gRecord.file.get())) {
        gRecord.writeFailed = true;
        return;
    }
    gRecord.column = mark.column;
    gRecord.inQuotes = mark.inQuotes;
}

void take_back_menu_key() {
    if (const std::optional<RecordMark> mark = std::exchange(gRecord.menuKey, std::nullopt))
        take_back_to(*mark);
}

// A key whose binding reaches `playback` only through a macro was written before it ran: it goes back out, as one
// whose own binding plays back is never written.
void take_back_playing_key() {
    if (gCurrentKey == kKeyNull || gCurrentKey == kNoKey || gCurrentKey != gRecord.lastKey)
        return;
    gRecord.lastKey = kNoKey;
    gRecord.menuKey.reset();
    take_back_to(gRecord.lastKeyStart);
}

void stop_recording() {
    // A menu or a toolbar button stops it with no key of its own.
    if (gCurrentKey == kKeyNull)
        take_back_menu_key();
    close_run();
    gRecord.file.reset();
    gRecording = false;
    gInfoKey = L"String/RecordKeyOver";
    if (std::exchange(gRecord.writeFailed, false))
        gErrorKey = L"File/RecordError";
    update_status_bar();
}

void cmd_record(const CommandArgs& args) {
    if (gRecording)
        stop_recording();
    else
        start_recording(args);
}

std::wstring playback_path(std::wstring_view argument) {
    return argument.empty() ? user_path(L"macro\\macro1.pro") : find_data_file(argument);
}

void play_passes() {
    while (gPlaybackActive) {
        bool gaveKey = false;
        for (KeyCode key = next_input_key(KeyWait::No); key != kNoKey; key = next_input_key(KeyWait::No)) {
            gaveKey = true;
            execute_key(key);
            if (error_pending() || !gPlaybackActive) {
                gRepeatCount = 0;
                gPlaybackActive = false;
                return;
            }
        }
        // Breaks are polled between keys: an endless pass without a key could never be stopped.
        if (!gaveKey && gRepeatCount == kRepeatEndlessly) {
            gRepeatCount = 0;
            gPlaybackActive = false;
            gPlayback.text.clear();
        }
    }
}

void cmd_playback(const CommandArgs& args) {
    if (gPlaybackActive) {
        gInfoKey = L"String/PalybackOver";
        gPlaybackActive = false;
        return;
    }
    // From a menu, a button or a macro as from a key: the keys it played would be missing from the recording.
    if (gRecording) {
        take_back_playing_key();
        return refuse_playback_in_record();
    }
    const std::optional<std::wstring> argument = key_macro_argument(args);
    const std::wstring path = argument ? playback_path(*argument) : std::wstring();
    std::optional<std::wstring> text =
        !path.empty() && path.size() <= kMaxKeyMacroPath ? read_text_file(path) : std::nullopt;
    if (!text) {
        gErrorKey = L"File/NameError";
        update_status_bar();
        return;
    }
    gPlayback = {.text = std::move(*text), .startKey = gCurrentKey};
    gPlaybackActive = true;
    set_status_part(StatusPart::Message, get_message_text(L"String/Waiting"));
    restart_status_timer();
    update_status_bar();
    play_passes();
}

// kNoKey: the pass is over. Either the file starts again, or the playback ends.
KeyCode end_pass() {
    if (gRepeatCount != 0 && !error_pending()) {
        gPlayback.position = 0;
        gPlayback.inQuotes = false;
        if (gRepeatCount != kRepeatEndlessly)
            --gRepeatCount;
    } else {
        gPlaybackActive = false;
        gPlayback.text.clear();
        show_pending_message();
    }
    gPreviousKey = gPlayback.startKey;
    return kNoKey;
}

// A "[key name]" gives its key; any other bracketed text runs. kNoKey when reading goes on.
KeyCode take_bracketed(std::wstring_view bracketed) {
    constexpr std::wstring_view kKeyPrefix = L"[key ";
    if (starts_with_ignoring_case(bracketed, kKeyPrefix)) {
        const std::wstring_view name = bracketed.substr(kKeyPrefix.size(), bracketed.size() - kKeyPrefix.size() - 1);
        if (const KeyDefEntry* entry = find_key_by_name(name))
            return entry->code;
        gErrorKey = L"Process/KeyNameError";
        return kNoKey;
    }
    (void)run_text(MacroText(bracketed));
    return kNoKey;
}

constexpr CommandEntry kKeyMacroCommands[] = {{L"record", cmd_record}, {L"playback", cmd_playback}};
const Registration kCommandsRegistered(kKeyMacroCommands);

constexpr SysVarEntry kKeyMacroVariables[] = {{L"InRecord", &gRecording}};
const Registration kVariablesRegistered(kKeyMacroVariables);

} // namespace

Recorded record_key(KeyCode key) {
    if (!gRecording)
        return Recorded::Run;
    gRecord.menuKey.reset();
    gRecord.lastKey = key;
    gRecord.lastKeyStart = record_mark();
    const MacroText binding = key == kKeyNull ? MacroText() : recorded_binding(key);
    if (key == L'"') {
        record_quote();
    } else if (key == kKeyNull) {
        close_run();
        gRecord.column = 0;
        return Recorded::Run;
    } else if (const auto plain = plain_character(key, binding.view())) {
        if (*plain == L'"')
            record_quote();
        else
            record_plain(*plain);
    } else if (record_other_key(key, binding) == Recorded::Refused) {
        return Recorded::Refused;
    }
    break_long_line();
    return Recorded::Run;
}

void note_menu_bar_entered() {
    if (gRecording && gCurrentKey != kKeyNull && gCurrentKey != kNoKey && gCurrentKey == gRecord.lastKey)
        gRecord.menuKey = gRecord.lastKeyStart;
}

void record_character(wchar_t unit) {
    if (!gRecording)
        return;
    gRecord.menuKey.reset();
    gRecord.lastKey = kNoKey;
    if (unit == L'"')
        record_quote();
    else
        record_plain(unit);
    break_long_line();
}

KeyCode read_macro_key() {
    std::wstring_view text = gPlayback.text;
    while (gPlaybackActive && gPlayback.position < text.size()) {
        const wchar_t unit = text[gPlayback.position++];
        if (unit == L'\r' || unit == L'\n')
            continue;
        if (unit == L'"') {
            gPlayback.inQuotes = !gPlayback.inQuotes;
            continue;
        }
        if (unit == L'[' && !gPlayback.inQuotes) {
            const std::size_t start = gPlayback.position - 1;
            const std::size_t end = text.find(L']', start);
            if (end == std::wstring_view::npos || end - start + 1 > kMaxBracketedUnits) {
                fail_syntax(text.substr(start, std::min<std::size_t>(text.size() - start, 40)));
                return end_pass();
            }
            gPlayback.position = end + 1;
            const std::wstring bracketed(text.substr(start, end - start + 1));
            if (const KeyCode key = take_bracketed(bracketed); key != kNoKey)
                return key;
            if (error_pending())
                return end_pass();
            text = gPlayback.text; // what ran may have read further
            continue;
        }
        if (unit > kLastKeyCharacter) {
            // No key code stands for it: it is typed as the input method would.
            execute_ime_char(unit);
            if (error_pending())
                return end_pass();
            continue;
        }
        return unit;
    }
    if (!gPlaybackActive)
        return kNoKey;
    gInfoKey = L"String/PlaybackOver";
    return end_pass();
}
