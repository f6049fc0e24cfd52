#include "macro/keys/repeat_key.h"

#include "StdLib/text.h"
#include "docstore/settings/messages.h"
#include "macro/interpreter/command.h"

int gRepeatCount = 0;
bool gRepeatArmed = false;

namespace {

void cmd_repeat_key(const CommandArgs& args) {
    const std::wstring_view count = args.token(2);
    if (count.empty())
        return fail_syntax(L"[repeat key 次數]");
    const int times = to_int(count); // 0 for "*"
    gRepeatArmed = times >= 0;
    gRepeatCount = !gRepeatArmed ? 0 : times == 0 ? kRepeatEndlessly : times - 1;
    if (!gRepeatArmed)
        gErrorKey = L"Process/RepeatTimeError";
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
