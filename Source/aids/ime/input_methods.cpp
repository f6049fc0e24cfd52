#include "aids/ime/input_methods.h"

#include "StdLib/format.h"
#include "StdLib/text.h"
#include "docstore/encoding/text_file.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "macro/interpreter/command.h"
#include "macro/variables/results.h"
#include "screen/services.h"

#include <msctf.h>

namespace {

constexpr LANGID kTraditionalChinese = 1028;
constexpr GUID kProfilesClass = {0x33c53a50, 0xf456, 0x4884, {0xb0, 0x49, 0x85, 0xfd, 0x64, 0x3e, 0xcf, 0xed}};
constexpr GUID kProfilesInterface = {0x1f02b6c5, 0x7842, 0x4ee6, {0x8a, 0x0b, 0x9a, 0x24, 0x18, 0x3a, 0x95, 0xca}};

struct ComApartment {
    ComApartment() : initialised(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ComApartment() {
        if (initialised)
            CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    bool initialised;
};

template <class Interface>
struct Released {
    Interface* pointer = nullptr;
    ~Released() {
        if (pointer)
            pointer->Release();
    }
};

// Walks the enabled profiles of 1028, and activates the one of that description when one is given.
std::vector<std::wstring> list_input_methods(std::optional<std::wstring_view> toActivate) {
    std::vector<std::wstring> descriptions;
    if (gBatchMode)
        return descriptions;
    const ComApartment apartment;
    Released<ITfInputProcessorProfiles> profiles;
    if (FAILED(CoCreateInstance(kProfilesClass, nullptr, CLSCTX_INPROC_SERVER, kProfilesInterface,
                                reinterpret_cast<void**>(&profiles.pointer))))
        return descriptions;
    // Sent, so that the keyboard is Traditional Chinese before its profiles are walked.
    if (LOWORD(GetKeyboardLayout(0)) != kTraditionalChinese && gMainWindow)
        SendMessageW(gMainWindow, WM_INPUTLANGCHANGEREQUEST, 0, kTraditionalChinese);
    Released<IEnumTfLanguageProfiles> walk;
    if (FAILED(profiles.pointer->EnumLanguageProfiles(kTraditionalChinese, &walk.pointer)) || !walk.pointer)
        return descriptions;
    TF_LANGUAGEPROFILE profile;
    ULONG fetched = 0;
    while (walk.pointer->Next(1, &profile, &fetched) == S_OK && fetched == 1) {
        BSTR description = nullptr;
        BOOL enabled = FALSE;
        const bool read = SUCCEEDED(profiles.pointer->GetLanguageProfileDescription(
                              profile.clsid, profile.langid, profile.guidProfile, &description)) &&
                          SUCCEEDED(profiles.pointer->IsEnabledLanguageProfile(profile.clsid, profile.langid,
                                                                               profile.guidProfile, &enabled));
        const std::wstring text = description ? std::wstring(description) : std::wstring();
        SysFreeString(description);
        if (!read) {
            message_box(get_message_text(L"QxIme/StateError"), MB_OK, text);
            continue;
        }
        if (!enabled)
            continue;
        descriptions.push_back(text);
        if (toActivate && *toActivate == text)
            profiles.pointer->ActivateLanguageProfile(profile.clsid, profile.langid, profile.guidProfile);
    }
    return descriptions;
}

std::vector<std::wstring> list_system_profiles() {
    return list_input_methods(std::nullopt);
}

bool activate_system_profile(std::wstring_view description) {
    const std::vector<std::wstring> enabled = list_input_methods(description);
    return std::ranges::find(enabled, description) != enabled.end();
}

void cmd_getimm(const CommandArgs& args) {
    const std::optional<std::wstring> named = get_command_argument(args, kAllArguments);
    const std::wstring path = named && !named->empty() ? *named : temp_path(L"IMMLIST.TXT");
    LineWriter writer(path, {.codePage = kCodePageUtf16Le, .bom = true});
    for (const std::wstring& line : input_method_menu_lines(gInputMethodProfiles.list()))
        writer.write_text_line(line);
    if (!writer.commit()) {
        gError = 1;
        gErrorKey = L"File/NameError";
    }
}

// The choice is remembered even when the method is not there now: it may be installed again.
void cmd_changeimm(const CommandArgs& args) {
    const std::wstring_view description = trim_blanks(args.rest(1));
    if (description.empty())
        return fail_syntax(L"[changeimm name]");
    gInputMethodProfiles.activate(description);
    if (!ini_write_string({L"SET", L"IMM"}, description))
        gErrorKey = L"File/SaveError";
}

constexpr CommandEntry kInputMethodCommands[] = {
    {L"getimm", cmd_getimm},
    {L"changeimm", cmd_changeimm},
};
const Registration kCommandsRegistered(kInputMethodCommands);

} // namespace

InputMethodProfiles gInputMethodProfiles = {list_system_profiles, activate_system_profile};

// A description is data: in the item's macro it is only %MenuText, and `checkimm` compares it as its words. One that
// a menu line or a macro would take apart (a comma, a bracket, a quote, a "%" or a line end) is left out.
std::vector<std::wstring> input_method_menu_lines(const std::vector<std::wstring>& descriptions) {
    std::vector<std::wstring> lines = {
        formatted(L"%d,%s,[changeimm NULL] #==> [checkimm NULL]", 0, get_message_text(L"QxIme/NoSet")),
        L".",
    };
    int number = 0;
    for (const std::wstring& description : descriptions) {
        if (description.find_first_of(L",\r\n[]\"'%") != std::wstring::npos)
            continue;
        lines.push_back(
            formatted(L"%d,%s,[changeimm %cMenuText] #==> [checkimm %s]", ++number, description, L'%', description));
    }
    return lines;
}
