#include "macro/builtins/sound.h"

#include "StdLib/file.h"
#include "StdLib/path.h"
#include "StdLib/system_text.h"
#include "StdLib/text.h"
#include "docstore/settings/folders.h"
#include "macro/interpreter/command.h"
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

std::optional<std::wstring> find_along_path(const std::wstring& name) {
    const std::wstring folders =
        system_text([](wchar_t* buffer, DWORD size) { return GetEnvironmentVariableW(L"PATH", buffer, size); });
    const std::wstring found = folders.empty() ? std::wstring() : system_text([&](wchar_t* buffer, DWORD size) {
        return SearchPathW(folders.c_str(), name.c_str(), nullptr, size, buffer, nullptr);
    });
    return found.empty() ? std::nullopt : std::optional(found);
}

// As given, in the personal and the program folder, along PATH, and among the system's sounds.
std::optional<std::wstring> find_sound_file(std::wstring_view name) {
    const std::wstring withExtension =
        to_upper(name).find(L".WAV") != std::wstring::npos ? std::wstring(name) : concat(name, L".WAV");
    if (path_exists(withExtension))
        return withExtension;
    if (const std::wstring data = find_data_file(withExtension); path_exists(data))
        return data;
    if (file_name_of(withExtension) == withExtension)
        if (auto found = find_along_path(withExtension))
            return found;
    const std::wstring media = join_path(join_path(system_text(GetWindowsDirectoryW), L"MEDIA"), withExtension);
    return path_exists(media) ? std::optional(media) : std::nullopt;
}

// Plays on while the macro goes on, unless a second argument asks to wait for its end.
void cmd_playwav(const CommandArgs& args) {
    const std::optional<std::wstring> name = get_command_argument(args, 1);
    if (!gSoundOn || gBatchMode || !name || name->empty())
        return;
    gPlaySoundCall(nullptr, nullptr, 0);
    if (const auto file = find_sound_file(*name))
        gPlaySoundCall(file->c_str(), nullptr,
                       SND_FILENAME | SND_NODEFAULT | (args.argument_count() >= 2 ? SND_SYNC : SND_ASYNC));
}

constexpr CommandEntry kSoundCommands[] = {{L"beep", beep}, {L"playwav", cmd_playwav}};
const Registration kCommandsRegistered(kSoundCommands);

} // namespace

void beep() {
    play_wav(L"ca.wav");
}

void play_wav(std::wstring_view name, bool untilOver) {
    if (gSoundOn && !gBatchMode && !gPlaybackActive)
        gPlaySoundCall(find_data_file(name).c_str(), nullptr,
                       SND_FILENAME | (untilOver ? SND_SYNC : SND_ASYNC) | SND_NODEFAULT);
}
