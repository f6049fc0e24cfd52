#include "macro/builtins/sound.h"

#include "docstore/settings/folders.h"
#include "macro/keys/key_queue.h"
#include "macro/options/option.h"
#include "screen/services.h"

bool gSoundOn = true;
decltype(&PlaySoundW) gPlaySoundCall = PlaySoundW;

namespace {

void set_sound(const OptionValue& value) {
    if (value.word != Switch::Other)
        gSoundOn = value.word == Switch::On;
}

constexpr OptionAction kSoundOptions[] = {{L"SOUND", set_sound}};
const Registration kOptionsRegistered(kSoundOptions);

constexpr CommandEntry kSoundCommands[] = {{L"beep", beep}};
const Registration kCommandsRegistered(kSoundCommands);

} // namespace

void beep() {
    if (gSoundOn && !gBatchMode && !gPlaybackActive)
        gPlaySoundCall(find_data_file(L"ca.wav").c_str(), nullptr, SND_FILENAME | SND_SYNC | SND_NODEFAULT);
}

void play_wav(std::wstring_view name) {
    if (gSoundOn && !gBatchMode && !gPlaybackActive)
        gPlaySoundCall(find_data_file(name).c_str(), nullptr, SND_FILENAME | SND_SYNC | SND_NODEFAULT);
}
