#include "macro/options/option_table.h"

#include "StdLib/text.h"

#include <algorithm>

namespace {

using Use = SettingEntry::Use;

constexpr bool kNumbered = true;
constexpr bool kValueOptional = true;

SettingTable built_in_settings() {
    return {{
        {L"AUTOBACKUP"},
        {L"AUTOPOSITION"},
        {L"AUTOREFLOW"},
        {L"AUTOSAVE"},
        {L"AUTOSLEEP", Use::StoredOnly},
        {L"BACKUP"},
        {L"SOUND"},
        {L"BLANKCOMPRESS", Use::StoredOnly},
        {L"BORDER"},
        {L"CAPSLOCK"},
        {L"COLOR"},
        {L"COMPORT", Use::StoredOnly, L"1"},
        {L"CURSORTOGGLE"},
        {L"DISPLAY"},
        {L"ENDPHRASE"},
        {L"FIXLEN", Use::StoredOnly},
        {L"HSCROLL"},
        {L"INPUT"},
        {L"KEYBOARD"},
        {L"LANGUAGE", Use::StoredOnly},
        {L"LIGHTBAR"},
        {L"MARGINS"},
        {L"MOUSE"},
        {L"NUMLOCK"},
        {L"PAIRCOLOR"},
        {L"PARAHEADER"},
        {L"PHRASECASE"},
        {L"POSITION"},
        {L"PRINTER", Use::StoredOnly, L"ON"},
        {L"PROTECTWORD"},
        {L"REFLOW"},
        {L"SAVEWITHOUTCR"},
        {L"SCROLLLOCK"},
        {L"SEMIWORD"},
        {L"TABEXPAND", Use::Applied, L"ON"},
        {L"TABS", Use::Applied, L"9 +8"},
        {L"TIMER"},
        {L"TYPING"},
        {L"MAXMEMORY", Use::StoredOnly},
        {L"PROTECTDRIVE"},
        {L"USERHINT", Use::StoredOnly, L"", kNumbered},
        {L"ANSIFILE"},
        {L"ENTRY"},
        {L"FONT"},
        {L"PHRASEDIGIT"},
        {L"BASICCOLOR"},
        {L"IGNOREEOF", Use::StoredOnly},
        {L"MARGINQUERY"},
        {L"MAXPASTELEN"},
        {L"DIRDOCNAME"},
        {L"PLAYPHON", Use::StoredOnly},
        {L"PROOFCOLOR", Use::StoredOnly},
        {L"CARETBLINK"},
        {L"DIRTY"},
        {L"CURSOR"},
        {L"CAPTION"},
        {L"REFLOWCHAR", Use::StoredOnly},
        {L"ADJUSTCHAR", Use::Applied, L"", false, kValueOptional},
        {L"PHRASEFILE"},
        {L"AUTOITEM", Use::Applied, L"OFF"},
        {L"AUTOFORM", Use::Applied, L"ON"},
        {L"TWOFILECOLOR"},
        {L"FTPMSG", Use::StoredOnly, L"ON"},
        {L"DIRFILETYPE"},
        {L"WORKVIEW"},
        {L"CODEPAGE"},
        {L"MARGINLINE"},
        {L"RECENTFILE"},
        {L"DIRTOP"},
        {L"EOLSPACE"},
        {L"DEBUG"},
        {L"CURSORHEIGHT"},
        {L"IMECHAR", Use::StoredOnly},
        {L"TOOLBAR"},
        {L"TOOLBARICON"},
        {L"WRAP", Use::StoredOnly},
        {L"PASTEQUERY"},
        {L"FORCECHINESE"},
        {L"AUTOFORMDRAG"},
        {L"FINDCROSSLINE"},
        {L"TOOLBARTEXT"},
        {L"STATUSBAR"},
        {L"ALTMONITOR", Use::StoredOnly},
        {L"AUTODROP", Use::StoredOnly},
        {L"ALTPREVIEW", Use::StoredOnly},
        {L"BOM"},
        {L"AUTOCONVERT"},
        {L"FILECODEPAGE"},
        {L"FILECODEDEC"},
        {L"AUTOLOAD"},
        {L"AUTOSYNC"},
        {L"TRUEINLINE"},
        {L"REALTIMESUGGEST", Use::StoredOnly},
        {L"SCREENREFLOW", Use::Applied, L"OFF"},
        {L"LASTAUTOSAVE"},
        {L"READONLY"},
        {L"FILEREADONLY"},
        {L"USEEMBWEB", Use::StoredOnly, L"OFF"},
        {L"FOLLOWPATH"},
        {L"BIGFILE"},
        {L"COLOREMOJI"},
        {L"EOL"},
        {L"DLLTYPE", Use::StoredOnly}, // x64 has one calling convention: rundll's switches both mean it
        {L"FILENAMEBAR"},
        {L"MENUBAR"},
        {L"CMDMSGLINE"},
        {L"CLOSEAPWINDOW"},
        {L"BATCHRUN"},
        {L"COPYFORMDIV"},
        {L"WORDCOUNT"},
        {L"VOICEINPUT", Use::Refused},
        {L"VOICESPEAKER", Use::Refused},
        {L"NUMBERCONV", Use::Refused, L"", kNumbered},
        {L"VIDEOSTAMP", Use::Refused},
    }};
}

} // namespace

SettingTable gSettingTable = built_in_settings();

SettingEntry* find_setting(std::wstring_view word) {
    const auto setting = std::ranges::find_if(gSettingTable, [word](const SettingEntry& candidate) {
        return candidate.numbered ? starts_with_ignoring_case(word, candidate.name)
                                  : equals_ignoring_case(word, candidate.name);
    });
    return setting != gSettingTable.end() ? &*setting : nullptr;
}
