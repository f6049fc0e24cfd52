// The one search of the program: its pattern, replacement and options, and where its last hit was. Expressions and
// dialogs fill it, the search run carries it out, and `find next` runs it again.
#pragma once

#include "docstore/model/document.h"

#include <cstdint>
#include <string>

constexpr int kMaxPatternUnits = 1024;

// Where a hit must begin or end within its line.
enum class StartAnchor : std::uint8_t { None, FirstNonBlank, LineStart };
enum class EndAnchor : std::uint8_t { None, LastNonBlank, LineEnd };

enum class AnchorMode : std::uint8_t {
    None,
    Dialog,    // chosen in a dialog: an empty pattern then searches for the anchors alone
    InPattern, // "^" and "$" written in the pattern, taken off by run_search
};

enum class SearchOperation { Search = 1, Replace = 2 };

struct SearchAnchor {
    StartAnchor start = StartAnchor::None;
    EndAnchor end = EndAnchor::None;
};

struct FoundPlace {
    const Document* document = nullptr;
    LineNo lineNo = -1;
    int charIndex = -1;

    bool is_none() const { return !document; }
    bool operator==(const FoundPlace&) const = default;
};

// Where the cursor of the current document stands.
FoundPlace cursor_place();

// Copied whole by whoever runs a search of its own in the middle of another.
struct SearchState {
    std::wstring optionText;    // %SearchOption: the letters as the expression gave them
    std::wstring fileSpec;      // folder and pattern of a many-file run from a dialog; empty otherwise
    bool upward = false;        // -
    bool allHits = false;       // *
    bool fromEdge = false;      // A: from the top, or the bottom when upward
    bool inMark = false;        // M
    bool caseSensitive = false; // E
    bool wholeWord = false;     // W
    bool toResults = false;     // R: hit lines and a summary into .SEARCH
    bool deleteLines = false;   // D: the replace deletes each found line
    bool ask = false;           // Q
    bool acrossLines = false;   // C
    SearchAnchor anchor;
    AnchorMode anchorMode = AnchorMode::None;
    std::wstring pattern;     // %SearchString
    std::wstring replacement; // %NewString; empty while the replacement is held as pieces
    std::wstring effective;   // the pattern as searched, without its anchors
    SearchOperation operation = SearchOperation::Search;
    int patternLength = 0; // %SearchLen; after a regular-expression run, the last match's length
    FoundPlace lastFound;

    // Clears the option text and every option, before a new search is prepared.
    void clear_options();
};

extern SearchState gSearchState;

extern int& gSearchCount;         // %Count, which other commands share: hits of the last run
extern bool gSearchIsRegex;       // the pattern is a regular expression
extern int gRegexMatchLength;     // of the last regular-expression match; 0 after none or an error
extern int gLastRegexMatchLength; // kept at the end of a regular-expression run, to step over its last hit
extern std::wstring
    gSearchLineEnd;             // what a regular expression across lines sees between them: "\r\n", "\r", "\n" or ""
extern FoundPlace gSearchStart; // where the running search began
extern bool gCrossLineHit;      // the last forward hit ran into the next line
extern bool gFindNextRunning;   // the running command is `find next`
extern bool gSearchMissed;      // the last search or replace found nothing; key repetition stops on it
extern bool gCrossLineDefault;  // the dialogs' across-lines box, and the FINDCROSSLINE option

// The across-lines default lasts from one run to the next, in QX.INI.
void load_cross_line_default();
void store_cross_line_default();

// What the screen shows of the last hit until the cursor leaves it.
enum class FoundHighlight { None, Search, Replace, FoundLine };
extern FoundHighlight gFoundHighlight;
// The units that the last replacement put into its line, ending at the cursor: what the Replace highlight covers.
extern int gReplacedUnits;

// Sets the options named by the letters; letters outside the table are ignored, in either case.
void apply_search_options(std::wstring_view letters);

// A cursor move forgets the last hit, so that the next search goes on from the cursor.
void forget_found_place();
