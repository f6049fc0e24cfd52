#include "aids/suggest/suggest_check.h"

#include "StdLib/format.h"
#include "StdLib/registration.h"
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "edit/services.h"
#include "macro/interpreter/run.h"
#include "screen/services.h"

#include <algorithm>

SuggestCheck gSuggestCheck;

namespace {

constexpr int kSummaryColumns = 32;
constexpr int kCountColumn = 19;

bool draws_table(std::wstring_view line) {
    return line.find_first_of(L"\x2502\x2500") != std::wstring_view::npos;
}

int first_nonblank(std::wstring_view line) {
    const std::size_t found = line.find_first_not_of(L" \x3000");
    return found == std::wstring_view::npos ? length_of(line) : static_cast<int>(found);
}

// One line, with the next joined on so that a word broken by the line end is found. Words that begin in the next
// line are left to its own turn.
class LineScan {
public:
    LineScan(SuggestWordList& list, LineNo lineNo, std::vector<SuggestHit>& hits)
        : list_(list), lineNo_(lineNo), hits_(hits) {}

    // Returns where the next line's scan begins: behind the second part of a broken word, else 0.
    int scan(std::wstring_view line, std::wstring_view next, int from) {
        const std::wstring joined = concat(line, next);
        const int length = length_of(line);
        int resume = 0;
        for (int index = from; index < length;) {
            const CodePoint here = code_point_at(joined, index);
            const std::optional<SuggestWordMatch> found =
                here.value > 0x7F && is_wide(here.value) ? list_.match_suggest_word(joined, index) : std::nullopt;
            if (!found) {
                index += here.units;
                continue;
            }
            SuggestWordEntry& entry = list_.entries()[found->entry];
            if (!entry.accepted()) {
                ++entry.hitCount;
                resume = add_hit(found->entry, index, found->lastIndex, length, next);
            } else if (found->lastIndex >= length) {
                resume = found->lastIndex - length + 1;
            }
            index = found->lastIndex + 1;
        }
        return resume;
    }

private:
    int add_hit(int entry, int index, int lastIndex, int length, std::wstring_view next) {
        if (lastIndex < length) {
            hits_.push_back({lineNo_, index, lastIndex - index + 1, entry, HitPart::Whole});
            return 0;
        }
        const int secondStart = std::min(first_nonblank(next), lastIndex - length);
        hits_.push_back({lineNo_, index, length - index, entry, HitPart::First});
        hits_.push_back({lineNo_ + 1, secondStart, lastIndex - length - secondStart + 1, entry, HitPart::Second});
        return lastIndex - length + 1;
    }

    SuggestWordList& list_;
    LineNo lineNo_;
    std::vector<SuggestHit>& hits_;
};

// The hit's units in its line, by the line's text now.
void remove_hit_text(LineNo lineNo, int index, int length, std::wstring_view put) {
    cursor_to_line(lineNo);
    if (index + length > length_of(gLineBuf))
        return;
    std::wstring text = gLineBuf;
    text.replace(static_cast<std::size_t>(index), static_cast<std::size_t>(length), put);
    gLineBuf = std::move(text);
    store_line();
    cursor_to_index(index + length_of(put));
}

// In a row of a table the text is changed through the form, as typing there is, so that the borders keep their
// columns. False when the cursor is in no field there.
bool replace_in_table_row(LineNo lineNo, int index, int length, std::wstring_view put) {
    cursor_to_line(lineNo);
    if (index + length > length_of(gLineBuf))
        return true;
    const std::wstring removed(slice(gLineBuf, index, index + length));
    cursor_to_index(index);
    reenter_form();
    if (!in_form_mode())
        return false;
    for (std::wstring_view rest = removed; !rest.empty() && !error_pending();) {
        rest.remove_prefix(code_point_at(rest, 0).units);
        call_command(L"delete char");
    }
    if (!error_pending())
        type_string_in_mode(put, TypingMode::Insert);
    leave_form();
    return true;
}

void shift_hits_on_line(std::size_t changed, int change) {
    const SuggestHit& hit = gSuggestCheck.hits[changed];
    for (SuggestHit& later : gSuggestCheck.hits)
        if (&later != &hit && later.lineNo == hit.lineNo && later.index > hit.index)
            later.index += change;
}

void put_hit_text(std::size_t hitIndex, std::wstring_view put) {
    const SuggestHit& hit = gSuggestCheck.hits[hitIndex];
    if (line_has_box_joint(line_text(*gSuggestCheck.document, hit.lineNo)) &&
        replace_in_table_row(hit.lineNo, hit.index, hit.length, put))
        return;
    remove_hit_text(hit.lineNo, hit.index, hit.length, put);
    shift_hits_on_line(hitIndex, length_of(put) - hit.length);
}

void paint_suggest_word_hits(Frame& frame) {
    Document* document = frame.view.document;
    if (!document || document != gSuggestCheck.document)
        return;
    const LineNo top = frame.view.topLineNo;
    for (const SuggestHit& hit : gSuggestCheck.hits) {
        if (hit.replaced() || hit.lineNo < top || hit.lineNo >= top + frame.textRows)
            continue;
        const std::wstring_view line = line_text(*document, hit.lineNo);
        const int first = column_of_index_padded(line, hit.index) - frame.view.firstShownColumn;
        const int last = column_of_index_padded(line, hit.index + hit.length) - 1 - frame.view.firstShownColumn;
        const int row = static_cast<int>(hit.lineNo - top);
        color_screen_area(frame, {first, row, last, row}, gAreaColors.mark);
    }
}

constexpr ScreenOverlay kOverlays[] = {{ScreenOverlay::Layer::SuggestedWords, paint_suggest_word_hits}};
const Registration kOverlaysRegistered(kOverlays);

bool stops_at(const SuggestHit& hit) {
    return !hit.replaced() && hit.part != HitPart::Second;
}

} // namespace

std::vector<SuggestHit> scan_suggest_words(Document& document, SuggestWordList& list, LineNo firstLineNo) {
    for (SuggestWordEntry& entry : list.entries())
        entry.hitCount = 0;
    std::vector<SuggestHit> hits;
    int from = 0;
    for (LineNo lineNo = std::max<LineNo>(firstLineNo, 0); lineNo <= last_line_no(document); ++lineNo) {
        const std::wstring line(line_text(document, lineNo));
        if (draws_table(line)) {
            from = 0;
            continue;
        }
        std::wstring next = lineNo < last_line_no(document) ? std::wstring(line_text(document, lineNo + 1)) : L"";
        if (draws_table(next))
            next.clear();
        from = LineScan(list, lineNo, hits).scan(line, next, std::min(from, length_of(line)));
    }
    return hits;
}

std::vector<std::wstring> suggest_summary_lines(const SuggestWordList& list) {
    // By display columns, as the summary is shown, so that the counts stand under their rule after Chinese words. A
    // word that reaches the count's column keeps a blank before the count.
    const auto columns = [](std::wstring_view left, std::wstring_view right) {
        std::wstring line = padded_to_width(left, kCountColumn);
        if (display_width(left) >= kCountColumn)
            line += L' ';
        return padded_to_width(concat(line, right), kSummaryColumns);
    };
    int words = 0;
    int total = 0;
    for (const SuggestWordEntry& entry : list.entries()) {
        words += entry.hitCount > 0;
        total += entry.hitCount;
    }
    std::vector<std::wstring> lines = {
        columns(formatted(L"原文字詞 (%d)", words), formatted(L"檢出次數 (%d)", total)),
        concat(std::wstring(18, L'='), L" ", std::wstring(12, L'=')),
    };
    for (const SuggestWordEntry& entry : list.entries())
        if (entry.hitCount > 0)
            lines.push_back(columns(entry.word, formatted(L"%2d", entry.hitCount)));
    return lines;
}

bool replace_hit(std::size_t hitIndex, std::wstring_view text) {
    SuggestHit& hit = gSuggestCheck.hits[hitIndex];
    if (hit.replaced())
        return true;
    const int lineUnits = length_of(line_text(*gSuggestCheck.document, hit.lineNo));
    if (lineUnits - hit.length + length_of(text) > kMaxLineUnits || hit.index + hit.length > lineUnits) {
        gErrorKey = L"Edit/LineTooLong";
        return false;
    }
    if (hit.part == HitPart::First && hitIndex + 1 < gSuggestCheck.hits.size()) {
        SuggestHit& second = gSuggestCheck.hits[hitIndex + 1];
        if (!second.replaced()) {
            put_hit_text(hitIndex + 1, L"");
            second.length = 0;
        }
    }
    put_hit_text(hitIndex, text);
    hit.length = 0;
    return !error_pending();
}

void replace_all_hits(const SuggestWordList& list) {
    for (std::size_t index = 0; index < gSuggestCheck.hits.size(); ++index) {
        const SuggestHit& hit = gSuggestCheck.hits[index];
        if (hit.part == HitPart::Second)
            continue;
        if (!replace_hit(index, list.entries()[hit.entry].first_suggestion()))
            return;
    }
}

std::optional<std::size_t> hit_after_move(std::optional<std::size_t> current, HitMove move) {
    const std::vector<SuggestHit>& hits = gSuggestCheck.hits;
    const auto first_from = [&](std::size_t from) -> std::optional<std::size_t> {
        for (std::size_t index = from; index < hits.size(); ++index)
            if (stops_at(hits[index]))
                return index;
        return std::nullopt;
    };
    const auto last_before = [&](std::size_t end) -> std::optional<std::size_t> {
        for (std::size_t index = end; index-- > 0;)
            if (stops_at(hits[index]))
                return index;
        return std::nullopt;
    };
    switch (move) {
    case HitMove::First: return first_from(0);
    case HitMove::Last: return last_before(hits.size());
    case HitMove::Next: return first_from(current ? *current + 1 : 0);
    case HitMove::Previous: return current ? last_before(*current) : std::nullopt;
    case HitMove::Stop: return std::nullopt;
    }
    return std::nullopt;
}
