#include "macro/interpreter/define_key.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "aids/services.h"
#include "docstore/settings/messages.h"
#include "macro/interpreter/blocks.h"
#include "macro/interpreter/definitions.h"
#include "macro/interpreter/macro_error.h"
#include "macro/interpreter/run.h"
#include "macro/interpreter/run_command.h"
#include "macro/interpreter/scanner.h"
#include "macro/interpreter/syntax.h"

#include <algorithm>

namespace {

constexpr int kMaxNameUnits = 127;
constexpr int kMaxKeyCallDepth = 10;

int gKeyCallDepth = 0;

class DefinitionParser {
public:
    DefinitionParser(DefinitionKind kind, const MacroText& source)
        : kind_(kind), source_(source), text_(source.view()) {}

    // False when it was stopped before the end.
    bool parse() {
        lineBlocks_ = open_block_count();
        while (!stopped_ && at_ < length_of(text_))
            parse_element();
        end_body(length_of(text_));
        if (!error_pending())
            gErrorKey = unshownError_;
        return !stopped_;
    }

private:
    struct OpenBody {
        std::wstring_view name;
        int start = 0;
        bool bracketed = false;
    };

    std::wstring_view rest() const { return text_.substr(at_); }

    void parse_element() {
        switch (text_[at_]) {
        case L'd':
        case L'D': return parse_definition(L"def ");
        case L'x':
        case L'X': return parse_definition(L"xdef ");
        case L's':
        case L'S': return parse_setting();
        case L'%': return parse_assignment();
        case L'\n': return parse_line_break();
        case L'[': return parse_bracket();
        case L']': return parse_closing_bracket();
        case L'"':
        case L'\'':
            return parse_enclosed(find_on_continued_lines(rest().substr(1), text_[at_]), L"Process/NotMatchQuote");
        case L';': at_ += rest().starts_with(kCommentStart) ? length_of(first_line(rest())) + 1 : 1; break;
        case L':': at_ += length_of(rest().substr(0, rest().find_first_of(L" \n"))); break;
        default: ++at_;
        }
    }

    void parse_definition(std::wstring_view keyword) {
        const std::wstring usage = concat(L"[", trim_end(keyword), L"]");
        if (!starts_with_ignoring_case(rest(), keyword))
            return reject_syntax(usage);
        end_body(at_);

        const int nameStart = at_ + length_of(keyword);
        const int nameEnd = nameStart + find_on_continued_lines(text_.substr(nameStart), L'=').value_or(-1);
        const std::wstring_view name = trim_blanks(slice(text_, nameStart, nameEnd), L" \t\r\n");
        if (unit_at(text_, nameEnd) != L'=')
            return reject_syntax(concat(usage, L" keyname"));
        if (name.empty() || length_of(name) > kMaxNameUnits)
            return reject_syntax(usage);

        const bool bracketed = unit_at(source_.source()->text, source_.offset() + at_ - 1) == L'[';
        at_ = nameEnd + 1;
        body_ = OpenBody{name, at_, bracketed};
    }

    void end_body(int end) {
        const std::optional<OpenBody> body = std::exchange(body_, std::nullopt);
        if (!body || stopped_)
            return;
        const MacroText text = source_.part(slice(text_, body->start, end));
        if (kind_ == DefinitionKind::Lasting)
            store_definition(body->name, text);
        else
            stopped_ = !store_xdef(body->name, text);
    }

    void parse_line_break() {
        if (!contains(L" :;", unit_at(text_, at_ + 1)))
            end_body(unit_at(text_, at_ - 1) == L'\r' ? at_ - 1 : at_);
        if (!body_)
            lineBlocks_ = open_block_count();
        ++at_;
    }

    void parse_setting() {
        if (starts_with_ignoring_case(rest(), L"set "))
            run_line(first_line(rest()));
        else
            reject_syntax(L"[set]");
    }

    void parse_assignment() {
        const std::wstring_view line = first_line(rest());
        run_line(line.substr(0, line.find(kCommentStart)));
    }

    void run_line(std::wstring_view line) {
        gProfileErrorToOpen.reset();
        run_command(source_.part(trim_end(line, L" \r")));
        if (!error_pending())
            at_ += length_of(line);
        else if (gProfileErrorToOpen) // the command has reported it by itself
            stopped_ = true;
        else
            reject_line(gErrorKey);
    }

    void parse_bracket() {
        const std::wstring_view inside = rest().substr(1);
        if (const int end = run_search_expression(inside, ExpressionRun::MeasureOnly); end > 0)
            return parse_enclosed(end, L"Process/NotMatchBreket");
        parse_enclosed(find_matching_bracket(inside), L"Process/NotMatchBreket");
    }

    void parse_enclosed(std::optional<int> innerLength, MessageKey ifUnclosed) {
        if (!innerLength)
            return reject_line(ifUnclosed);
        const int start = at_;
        const std::wstring_view element = rest().substr(0, *innerLength + 2);
        at_ += length_of(element);
        if (body_)
            return;
        gProfileErrorToOpen.reset();
        const bool ended = scan_text(source_.part(element)) == ScanEnd::Stopped;
        // Like any faulty line, a failed command is shown where it stands, and the lines after it still load. The
        // rest of its line is passed over, with the blocks that the line has opened.
        if (error_pending() && !gProfileErrorToOpen) {
            close_blocks_above(lineBlocks_);
            reject_element(start, gErrorKey);
        } else
            stopped_ = stopped_ || ended || error_pending();
    }

    void parse_closing_bracket() {
        if (!body_ || !body_->bracketed)
            return reject_line(L"Process/NotMatchBreket");
        end_body(at_++);
    }

    void reject_syntax(std::wstring_view context) {
        fail_syntax(context);
        reject_line(gErrorKey);
    }

    void reject_line(MessageKey key) { reject_element(at_, key); }

    // Reports the line on which the element at `start` begins, and passes over the rest of the line that it ends on.
    void reject_element(int start, MessageKey key) {
        gErrorKey = key;
        stopped_ = stopped_ || report_macro_error(source_.part(first_line(text_.substr(start))));
        at_ = std::max(at_, start);
        at_ += length_of(first_line(rest()));
        if (!stopped_ && error_pending())
            unshownError_ = std::exchange(gErrorKey, {});
    }

    const DefinitionKind kind_;
    const MacroText source_;
    const std::wstring_view text_;
    int at_ = 0;
    std::optional<OpenBody> body_;
    bool stopped_ = false;
    std::size_t lineBlocks_ = 0; // open when the line began
    // Under a hook no box is shown. The error waits here, or it would fail the lines that follow.
    MessageKey unshownError_;
};

void cmd_key(const CommandArgs& args) {
    const std::wstring_view name = trim_blanks(args.rest(), kBlanksAndTabs);
    // A name found nowhere calls nothing; no name at all is a mistake in the macro.
    const KeyDefEntry* key = find_key_by_name(name);
    if (name.empty()) {
        fail_syntax(L"[key ]");
    } else if (!key) {
        if (gDefMacros.find(name))
            gErrorKey = L"Process/KeyNameError";
    } else if (gKeyCallDepth == kMaxKeyCallDepth) {
        gErrorKey = L"Process/KeyTooDeep";
    } else if (key->text.empty()) {
        gErrorKey = L"Process/KeyNotDefine";
    } else {
        const ScopedValue deeper(gKeyCallDepth, gKeyCallDepth + 1);
        run_text(key->text);
    }
}

constexpr CommandEntry kDefinitionCommands[] = {{L"def", cmd_def}, {L"xdef", cmd_xdef}, {L"key", cmd_key}};
const Registration kCommandsRegistered(kDefinitionCommands);

} // namespace

bool define_key(DefinitionKind kind, const MacroText& text) {
    const RunLevel level;
    if (!level.refuse_if_too_deep() && DefinitionParser(kind, text).parse())
        level.check_blocks_closed();
    return !error_pending();
}

void cmd_def(const CommandArgs& args) {
    define_key(DefinitionKind::Lasting, args.written);
}

void cmd_xdef(const CommandArgs& args) {
    define_key(DefinitionKind::Xdef, args.written);
}
