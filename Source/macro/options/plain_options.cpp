#include "macro/options/plain_options.h"

#include "StdLib/text.h"
#include "docstore/model/document.h"
#include "macro/options/option.h"
#include "macro/variables/system_variable.h"

bool gAutoSync = false;

namespace {

int gHscroll = 0; // the switch word
bool gAutoItem = false;

void check_keyboard_kind(const OptionValue& value) {
    if (!contains(L"FNSTVL", to_upper(unit_at(value.text, 0))))
        reject_option_value();
}

void set_dirty(const OptionValue& value) {
    if (gCurrentDocument && value.word == Switch::On)
        mark_modified(*gCurrentDocument);
    else if (gCurrentDocument && value.word == Switch::Off)
        gCurrentDocument->modified = false;
}

void cmd_sync_toggle() {
    gAutoSync = !gAutoSync;
}

constexpr OptionAction kPlainOptions[] = {
    {L"AUTOITEM", &gAutoItem}, {L"AUTOSYNC", &gAutoSync},          {L"DIRTY", set_dirty},
    {L"HSCROLL", &gHscroll},   {L"KEYBOARD", check_keyboard_kind},
};
const Registration kOptionsRegistered(kPlainOptions);

constexpr SysVarEntry kOptionVariables[] = {{L"AutoItem", &gAutoItem}, {L"Hscroll", &gHscroll, kSwitchWord}};
const Registration kVariablesRegistered(kOptionVariables);

constexpr CommandEntry kOptionCommands[] = {{L"sync toggle", cmd_sync_toggle}};
const Registration kCommandsRegistered(kOptionCommands);

} // namespace
