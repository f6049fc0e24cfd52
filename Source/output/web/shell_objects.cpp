// `shortcut.create`, which writes a shortcut file that the shell reads, and `ttstest`, which speaks a text with the

#include "StdLib/handles.h"
// system's Chinese voice.
#include "StdLib/text.h"
#include "docstore/settings/messages.h"
#include "macro/interpreter/command.h"
#include "macro/variables/results.h"

#include <windows.h>

#include <sapi.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace {

constexpr std::wstring_view kVoices = L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Speech\\Voices";
constexpr std::wstring_view kChineseVoice = L"name=Microsoft Yating";

// For a call of its own: COM is ready on the main thread, but a balanced pair costs nothing.
class ScopedCom {
public:
    ScopedCom() : initialised_(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ScopedCom() {
        if (initialised_)
            CoUninitialize();
    }
    ScopedCom(const ScopedCom&) = delete;
    ScopedCom& operator=(const ScopedCom&) = delete;

private:
    bool initialised_;
};

bool save_shortcut(const std::wstring& target, const std::wstring& linkName, const std::wstring& description) {
    const ScopedCom com;
    ComRef<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())))
        return false;
    ComRef<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.put_void())) || FAILED(link->SetPath(target.c_str())))
        return false;
    if (!description.starts_with(L'.') && FAILED(link->SetDescription(description.c_str())))
        return false;
    return !linkName.empty() && SUCCEEDED(file->Save(linkName.c_str(), TRUE));
}

std::optional<std::wstring> full_target(const std::wstring& target) {
    const DWORD needed = GetFullPathNameW(target.c_str(), 0, nullptr, nullptr);
    if (target.empty() || needed == 0)
        return std::nullopt;
    std::wstring full(needed, L'\0');
    const DWORD written = GetFullPathNameW(target.c_str(), needed, full.data(), nullptr);
    if (written == 0 || written >= needed)
        return std::nullopt;
    full.resize(written);
    return full;
}

void cmd_shortcut_create(const CommandArgs& args) {
    gError = 1;
    const std::wstring target = get_command_argument(args, 1).value_or(L"");
    std::wstring linkName;
    if (args.argument_count() >= 2) {
        const std::wstring second = get_command_argument(args, 2).value_or(L"");
        linkName = concat(second == L"." ? target : second, L".lnk");
    }
    const std::wstring description = args.argument_count() == 3 ? get_command_argument(args, 3).value_or(L"") : L"";
    const std::optional<std::wstring> fullTarget = full_target(target);
    if (!fullTarget || !save_shortcut(*fullTarget, linkName, description))
        return;
    gError = 0;
    gInfoKey = L"Shortcut/OK";
}

std::optional<std::wstring> spoken_text(std::wstring_view argument) {
    if (argument.empty() || argument.size() > kMaxArgumentUnits)
        return std::nullopt;
    if (argument.starts_with(L'"'))
        argument.remove_prefix(1);
    if (argument.ends_with(L'"'))
        argument.remove_suffix(1);
    return std::wstring(argument);
}

// Says nothing when the system has no such voice.
void cmd_ttstest(const CommandArgs& args) {
    const ScopedCom com;
    const std::optional<std::wstring> text = spoken_text(args.rest(1));
    if (!text)
        return;
    ComRef<ISpVoice> voice;
    if (FAILED(CoCreateInstance(__uuidof(SpVoice), nullptr, CLSCTX_ALL, __uuidof(ISpVoice), voice.put_void())))
        return;
    ComRef<ISpObjectTokenCategory> category;
    if (FAILED(CoCreateInstance(__uuidof(SpObjectTokenCategory), nullptr, CLSCTX_ALL, __uuidof(ISpObjectTokenCategory),
                                category.put_void())) ||
        FAILED(category->SetId(std::wstring(kVoices).c_str(), FALSE)))
        return;
    ComRef<IEnumSpObjectTokens> tokens;
    if (FAILED(category->EnumTokens(std::wstring(kChineseVoice).c_str(), nullptr, &tokens.face)) || !tokens.face)
        return;
    ComRef<ISpObjectToken> chinese;
    if (tokens->Next(1, &chinese.face, nullptr) != S_OK || !chinese.face)
        return;
    if (SUCCEEDED(voice->SetVoice(chinese.face)))
        voice->Speak(text->c_str(), 0, nullptr);
}

constexpr CommandEntry kShellCommands[] = {
    {L"shortcut.create", cmd_shortcut_create},
    {L"ttstest", cmd_ttstest},
};
const Registration kCommandsRegistered(kShellCommands);

} // namespace
