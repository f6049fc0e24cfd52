// `help` looks a topic up in the help text, `match` compares what the screen shows with a text, and the probe finds
// the marker that a paste leaves.
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "aids/search/brackets.h"
#include "aids/search/replace_loop.h"
#include "aids/search/search_expressions.h"
#include "aids/search/search_state.h"
#include "aids/search/search_steps.h"
#include "docstore/files/open.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "edit/cursor/cursor.h"
#include "macro/interpreter/command.h"
#include "macro/interpreter/run.h"
#include "macro/ui/command_line.h"
#include "macro/variables/expression.h"
#include "macro/variables/results.h"
#include "screen/cells/grid.h"
#include "screen/paint/display.h"

namespace {

constexpr std::wstring_view kHelpFile = L"QX.TXT";
constexpr std::wstring_view kHelpMenu = L"help.pop";
constexpr std::wstring_view kPasteMarker = L"#xy!";

// Everything a search leaves behind, for one that runs in the middle of another.
class SavedSearch {
public:
    SavedSearch()
        : state_(gSearchState), isRegex_(gSearchIsRegex), lineEnd_(gSearchLineEnd), count_(gSearchCount),
          start_(gSearchStart), matchLength_(gRegexMatchLength), lastMatchLength_(gLastRegexMatchLength),
          missed_(gSearchMissed), highlight_(gFoundHighlight), pieces_(gReplacePieces) {}
    ~SavedSearch() {
        gSearchState = state_;
        gSearchIsRegex = isRegex_;
        gSearchLineEnd = lineEnd_;
        gSearchCount = count_;
        gSearchStart = start_;
        gRegexMatchLength = matchLength_;
        gLastRegexMatchLength = lastMatchLength_;
        gSearchMissed = missed_;
        gFoundHighlight = highlight_;
        gReplacePieces = pieces_;
    }
    SavedSearch(const SavedSearch&) = delete;
    SavedSearch& operator=(const SavedSearch&) = delete;

private:
    SearchState state_;
    bool isRegex_;
    std::wstring lineEnd_;
    int count_;
    FoundPlace start_;
    int matchLength_;
    int lastMatchLength_;
    bool missed_;
    FoundHighlight highlight_;
    std::vector<ReplacePiece> pieces_;
};

void look_up_help(std::wstring_view topic) {
    const SavedSearch saved;
    gSearchState.clear_options();
    gSearchState.caseSensitive = true;
    gSearchState.anchor = {};
    gSearchState.anchorMode = AnchorMode::None;
    gSearchState.pattern = topic;
    gSearchState.effective = topic;
    gSearchState.patternLength = length_of(topic);
    gSearchIsRegex = false;
    // The file is opened by its name, which never becomes macro text.
    if (!open_document(find_data_file(kHelpFile)) || error_pending())
        return;
    Document& help = *gCurrentDocument;
    if (help.inCommandLine)
        leave_command_line();
    cursor_to_top();
    cursor_to_column(0);
    gSearchCount = 0;
    gSearchStart = cursor_place();
    if (search_step_forward() != StepResult::Found) {
        cursor_to_top();
        if (!error_pending())
            gErrorKey = L"Edit/NoSuchHelp";
        return;
    }
    const LineNo lineNo = help.currentLineNo;
    const int index = help.charIndex;
    // The topic shows on the pane's second row.
    help.row = 1;
    cursor_to_line(lineNo);
    settle_cursor();
    cursor_to_index(index);
    gInfoKey = L"String/HelpMsg";
}

void cmd_help(const CommandArgs& args) {
    if (args.argument_count() == 0) {
        // Without a topic, the menu of the help text's chapters.
        call_command(L"popupmenu", {kHelpMenu});
        return;
    }
    look_up_help(args.rest());
}

// The characters that the screen shows from a place on, up to the length of the text.
std::wstring shown_text(int row, int column, int units) {
    Document& document = *gCurrentDocument;
    const Frame frame = build_frame(view_of(document));
    if (row >= std::ssize(frame.rows))
        return {};
    const ScreenRow& cells = frame.rows[row];
    std::wstring shown;
    int used = 0;
    for (int at = find_cell_at_column(cells, column); at < std::ssize(cells) && length_of(shown) < units;) {
        const ScreenCell& cell = cells[at];
        const int width = std::max<int>(cell.width, 1);
        if (used + width > gScreenCols)
            break;
        shown += cell.text;
        used += width;
        at += width;
    }
    return shown;
}

// match ROW COLUMN TEXT, both counted from 1.
void cmd_match(const CommandArgs& args) {
    constexpr std::wstring_view kUsage = L"[match]";
    if (args.argument_count() < 3)
        return fail_syntax(kUsage);
    const int row = eval_number(args.token(1)).value_or(0) - 1;
    const int column = eval_number(args.token(2)).value_or(0) - 1;
    if (row < 0 || column < 0)
        return fail_syntax(kUsage);
    const std::wstring_view text = args.rest(3);
    gSearchFound = true;
    if (column >= gScreenCols - 1 || gScreenCols <= 0)
        return;
    const std::wstring shown = shown_text(row, column, length_of(text));
    gSearchFound = text.substr(0, std::min(shown.size(), text.size())) == truncated(shown, length_of(text));
}

constexpr CommandEntry kHelpCommands[] = {
    {L"help", cmd_help},
    {L"match", cmd_match},
};
const Registration kCommandsRegistered(kHelpCommands);

} // namespace

bool probe_text_marker() {
    const int count = gSearchCount;
    const bool wasFound = gSearchFound;
    const SavedSearch saved;
    gSearchState.clear_options();
    const std::wstring expression = concat(kPasteMarker, L"/]");
    parse_search_command(expression, L'/', PatternKind::Plain, ExpressionRun::Run);
    const bool found = gSearchFound;
    gSearchCount = count;
    gSearchFound = wasFound;
    return found;
}
