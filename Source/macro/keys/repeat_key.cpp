#include "macro/keys/repeat_key.h"

#include "StdLib/text.h"
#include "docstore/settings/messages.h"
#include "macro/interpreter/command.h"
#include "macro/keys/key_queue.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

int gRepeatCount = 0;
bool gRepeatArmed = false;

namespace {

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
    const std::optional<std::int64_t> times = whole_number(count);
    if (!times || *times < 0) {
        gErrorKey = L"Process/RepeatTimeError";
        return;
    }
    gRepeatArmed = *times > 0;
    // A count beyond what the counter holds repeats as often as it can hold.
    gRepeatCount = gRepeatArmed ? static_cast<int>(std::min<std::int64_t>(*times - 1, INT_MAX)) : 0;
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

void forget_repetition() {
    if (!gPlaybackActive && !gRepeatArmed)
        gRepeatCount = 0;
}
