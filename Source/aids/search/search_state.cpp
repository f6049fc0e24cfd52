#include "aids/search/search_state.h"

#include "StdLib/text.h"
#include "docstore/settings/ini.h"
#include "edit/cursor/words.h"
#include "macro/options/option.h"
#include "macro/variables/results.h"
#include "macro/variables/system_variable.h"

SearchState gSearchState;
int& gSearchCount = gCount;
bool gSearchIsRegex = false;
int gRegexMatchLength = 0;
int gLastRegexMatchLength = 0;
std::wstring gSearchLineEnd;
FoundPlace gSearchStart;
bool gCrossLineHit = false;
bool gFindNextRunning = false;
bool gSearchMissed = false;
bool gCrossLineDefault = false;
FoundHighlight gFoundHighlight = FoundHighlight::None;
int gReplacedUnits = 0;

void SearchState::clear_options() {
    const SearchState cleared;
    optionText.clear();
    fileSpec.clear();
    upward = cleared.upward;
    allHits = cleared.allHits;
    fromEdge = cleared.fromEdge;
    inMark = cleared.inMark;
    caseSensitive = cleared.caseSensitive;
    wholeWord = cleared.wholeWord;
    toResults = cleared.toResults;
    deleteLines = cleared.deleteLines;
    ask = cleared.ask;
    acrossLines = cleared.acrossLines;
}

void apply_search_options(std::wstring_view letters) {
    SearchState& state = gSearchState;
    for (const wchar_t letter : letters) {
        switch (to_upper(letter)) {
        case L'*': state.allHits = true; break;
        case L'-': state.upward = true; break;
        case L'A': state.fromEdge = true; break;
        case L'C': state.acrossLines = true; break;
        case L'D': state.deleteLines = true; break;
        case L'E': state.caseSensitive = true; break;
        case L'M': state.inMark = true; break;
        case L'Q': state.ask = true; break;
        case L'R': state.toResults = true; break;
        case L'W': state.wholeWord = true; break;
        default: break;
        }
    }
}

FoundPlace cursor_place() {
    const Document& document = *gCurrentDocument;
    return {&document, document.currentLineNo, document.charIndex};
}

void forget_found_place() {
    gSearchState.lastFound = {};
}

namespace {

int var_SearchLen() {
    return gSearchState.patternLength;
}

constexpr SysVarEntry kSearchVariables[] = {
    {L"SearchString", &gSearchState.pattern},
    {L"SearchLen", var_SearchLen},
    {L"NewString", &gSearchState.replacement},
    {L"SearchOption", &gSearchState.optionText},
};
const Registration kVariablesRegistered(kSearchVariables);

constexpr OptionAction kSearchOptions[] = {
    {L"FINDCROSSLINE", &gCrossLineDefault},
};
const Registration kOptionsRegistered(kSearchOptions);

constexpr IniKey kCrossLineKey{.section = L"SET", .key = L"FindCrossLine"};

} // namespace

void load_cross_line_default() {
    gCrossLineDefault = ini_get_int(kCrossLineKey, 0) != 0;
}

void store_cross_line_default() {
    // Leaving the program goes on whether or not the setting could be written.
    std::ignore = ini_write_int(kCrossLineKey, gCrossLineDefault ? 1 : 0);
}
