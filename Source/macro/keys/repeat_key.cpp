#include "macro/keys/repeat_key.h"

#include "StdLib/text.h"
#include "docstore/settings/messages.h"
#include "macro/interpreter/command.h"

#include <algorithm>
#include <optional>

int gRepeatCount = 0;
bool gRepeatArmed = false;

namespace {

// A whole number, with a sign or without one; none for any other text.
std::optional<int> whole_number(std::wstring_view text) {
    const std::wstring_view digits = text.starts_with(L'-') || text.starts_with(L'+') ? text.substr(1) : text;
    if (digits.empty() || !std::ranges::all_of(digits, [](wchar_t unit) { return unit >= L'0' && unit <= L'9'; }))
        return std::nullopt;
    return to_int(text);
}

// "*" repeats until an error or a break; 0 repeats nothing, and the next key runs as usual.
void cmd_repeat_key(const CommandArgs& args) {
    const std::wstring_view count = args.token(2);
    if (count.empty())
        return fail_syntax(L"[repeat key 次數]");
    gRepeatArmed = false;
    gRepeatCount = 0;
    if (count.starts_with(L'*')) {
        gRepeatArmed = true;
        gRepeatCount = kRepeatEndlessly;
        return;
    }
    const std::optional<int> times = whole_number(count);
    if (!times || *times < 0) {
        gErrorKey = L"Process/RepeatTimeError";
        return;
    }
    gRepeatArmed = *times > 0;
    gRepeatCount = gRepeatArmed ? *times - 1 : 0;
}

constexpr CommandEntry kRepeatCommands[] = {{L"repeat key", cmd_repeat_key}};
const Registration kCommandsRegistered(kRepeatCommands);

} // namespace

bool take_repetition() {
    if (gRepeatCount == 0)
        return false;
    if (gRepeatCount != kRepeatEndlessly)
        --gRepeatCount;
    return true;
}
