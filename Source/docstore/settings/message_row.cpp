#include "docstore/settings/message_row.h"

#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/document.h"
#include "macro/services.h"
#include "screen/services.h"

namespace {

constexpr int kMaxHintUnits = 511;
constexpr int kMillisecondsPerSecond = 1000;
constexpr std::size_t kMaxKeyNameUnits = 30;

std::wstring gHint;
std::vector<HintArea> gHintAreas;
std::wstring gNotice;
UINT_PTR gNoticeTimer = 0;

void CALLBACK notice_timer_proc(HWND, UINT, UINT_PTR, DWORD) {
    show_notice({});
}

void cmd_hint(const CommandArgs& args) {
    show_hint(args.rest());
}

// "5,text" stays for five seconds.
void cmd_notice(const CommandArgs& args) {
    const std::wstring_view text = args.rest();
    if (const int seconds = unit_at(text, 0) - L'0'; seconds >= 1 && seconds <= 9 && unit_at(text, 1) == L',')
        show_notice(text.substr(2), seconds * kMillisecondsPerSecond);
    else
        show_notice(text);
}

constexpr CommandEntry kMessageRowCommands[] = {
    {L"hint", cmd_hint},
    {L"notice", cmd_notice},
};
const Registration kCommandsRegistered(kMessageRowCommands);

} // namespace

void show_hint(std::wstring_view text) {
    if (!gCurrentDocument)
        return;
    ParsedHint hint = parse_hint_areas(truncated(text, kMaxHintUnits));
    if (hint.badKeyName)
        gErrorKey = L"Process/MsgKeyNameError";
    gHint = std::move(hint.text);
    gHintAreas = std::move(hint.areas);
}

void show_notice(std::wstring_view text, int milliseconds) {
    if (!text.empty() && !gCmdMsgVisible)
        return;
    if (gNoticeTimer)
        KillTimer(nullptr, gNoticeTimer);
    gNotice = text;
    gNoticeTimer = text.empty() ? 0 : SetTimer(nullptr, 0, milliseconds, notice_timer_proc);
    refresh_screen();
}

// An area runs from the first non-blank after the one before it to a "!", which the key's name follows up to a
// blank.
ParsedHint parse_hint_areas(std::wstring_view text) {
    ParsedHint hint;
    std::optional<int> areaStart;
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] != L'!') {
            if (!areaStart && text[at] != L' ')
                areaStart = column_of_index_padded(hint.text, length_of(hint.text));
            hint.text += text[at++];
            continue;
        }
        const std::size_t nameEnd = std::min(text.find(L' ', at), text.size());
        const std::wstring_view name = text.substr(at + 1, nameEnd - at - 1);
        at = nameEnd;
        const int firstColumn = areaStart.value_or(column_of_index_padded(hint.text, length_of(hint.text)));
        const int lastColumn = column_of_index_padded(hint.text, length_of(hint.text)) - 1;
        areaStart.reset();
        if (name.size() >= kMaxKeyNameUnits) {
            hint.badKeyName = true;
            continue;
        }
        const KeyDefEntry* key = find_key_by_name(name);
        hint.badKeyName |= !key;
        hint.areas.push_back({firstColumn, lastColumn, key ? static_cast<int>(key->code) : -1});
    }
    return hint;
}

std::optional<int> hint_key_at(int column) {
    for (const HintArea& area : gHintAreas)
        if (column >= area.firstColumn && column <= area.lastColumn && area.keyCode > 0)
            return area.keyCode;
    return std::nullopt;
}

const std::wstring& hint_text() {
    return gHint;
}

const std::wstring& notice_text() {
    return gNotice;
}
