#include "macro/interpreter/scanner.h"

#include "StdLib/text.h"
#include "aids/services.h"
#include "docstore/model/document.h"
#include "docstore/settings/messages.h"
#include "macro/builtins/literal.h"
#include "macro/interpreter/blocks.h"
#include "macro/interpreter/macro_error.h"
#include "macro/interpreter/run.h"
#include "macro/interpreter/run_command.h"
#include "macro/interpreter/syntax.h"
#include "screen/services.h"

#include <windows.h>

#include <utility>

namespace {

// For literals that the program builds around a text which may hold both ordinary quotes.
constexpr wchar_t kControlQuote = 1;
constexpr int kMaxTracedLiteralUnits = 255;

// Asking costs more than most commands, so it is done once per clock tick. The system remembers a press in between.
bool break_key_pressed() {
    static ULONGLONG lastTick = 0;
    const ULONGLONG tick = GetTickCount64();
    return std::exchange(lastTick, tick) != tick && GetAsyncKeyState(VK_CANCEL) != 0;
}

class Scanner {
public:
    explicit Scanner(const MacroText& text)
        : text_(text), source_(text.source()->text.data(), text.offset() + text.view().size()), at_(text.offset()) {}

    ScanEnd run() {
        while (!end_ && at_ < length_of(source_)) {
            const wchar_t unit = source_[at_];
            if (unit == L'[')
                run_bracket();
            else if (unit == L'"' || unit == L'\'' || unit == kControlQuote)
                run_literal(unit);
            else if (source_.substr(at_).starts_with(kCommentStart))
                at_ += length_of(first_line(source_.substr(at_)));
            else
                ++at_;
        }
        return end_.value_or(ScanEnd::EndOfText);
    }

private:
    // Moves past the element at hand, whose inside is that long, and gives the inside.
    std::optional<MacroText> take_element(std::optional<int> length, MessageKey ifUnclosed) {
        if (!length) {
            gErrorKey = ifUnclosed;
            end_ = ScanEnd::EndOfText;
            return std::nullopt;
        }
        const int start = at_ + 1;
        at_ = start + *length + 1;
        return text_.part(source_.substr(start, *length));
    }

    void run_bracket() {
        // A search or replace expression first: it runs only where commands do.
        const bool active = in_active_branch();
        const ExpressionRun run = active ? ExpressionRun::Run : ExpressionRun::MeasureOnly;
        if (const int end = run_search_expression(source_.substr(at_ + 1), run); end > 0) {
            at_ += end + 2;
            if (active)
                finish_element();
            return;
        }
        const auto command = take_element(find_matching_bracket(source_.substr(at_ + 1)), L"Process/NotMatchBreket");
        if (!command || command->empty())
            return;
        run_command(*command);
        finish_element();
    }

    void run_literal(wchar_t quote) {
        const auto length = find_on_continued_lines(source_.substr(at_ + 1), quote);
        const auto literal = take_element(length, L"Process/NotMatchQuote");
        if (!literal || !in_active_branch())
            return;
        trace_macro_text(truncated(literal->view(), kMaxTracedLiteralUnits));
        if (gCurrentDocument && !refuse_if_read_only()) {
            debug_step(*literal);
            type_literal(literal->view());
        }
        finish_element();
    }

    void finish_element() {
        const FlowRequest request = take_flow_request();
        if (!error_pending() && gBreakKeyTest())
            gErrorKey = L"Process/UserBreak";
        if (error_pending() || request.endRun || gAbortRunRequest || gExitDone)
            end_ = ScanEnd::Stopped;
        else if (request.loopBackOffset)
            at_ = *request.loopBackOffset;
    }

    const MacroText& text_;
    // From the very start, because a loop in a profile goes back to an earlier line.
    const std::wstring_view source_;
    int at_;
    std::optional<ScanEnd> end_;
};

} // namespace

bool (*gBreakKeyTest)() = break_key_pressed;

ScanEnd scan_text(const MacroText& text) {
    return text.empty() ? ScanEnd::EndOfText : Scanner(text).run();
}
