// The WORDCOUNT counts: while the option is on, the right end of the command-line row counts the current document's
// wide, narrow and grid characters, anew whenever the text has changed.
#include "screen/paint/word_count_row.h"

#include "screen/paint/display.h"

#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "macro/options/option.h"
#include "screen/app/lifetime.h"

#include <algorithm>

namespace {

// Only the single lines count as a grid: the other sets also draw frames in running text.
constexpr std::wstring_view kGridChars = L"─└┴┘├┼┤┌┬┐│";
constexpr std::wstring_view kReportName = L".WORD_COUNT";
constexpr int kCountForeground = 0;
constexpr int kCountBackground = 7;
constexpr LineNo kLinesPerRead = 4096;

bool gWordCountOn = false;

// The document and text that the row shows, so that a repaint without a change costs no count.
const Document* gWordCountDocument = nullptr;
std::uint64_t gCountedRevision = 0;
std::wstring gWordCountText;

void count_line(std::wstring_view line, CharacterCount& count) {
    while (!line.empty()) {
        const Extent grapheme = next_grapheme(line);
        const char32_t base = code_point_at(line, 0).value;
        const bool isBlank = base == L' ' || base == L'\u3000';
        if (base < 0x10000 && kGridChars.find(static_cast<wchar_t>(base)) != std::wstring_view::npos)
            ++count.grid;
        else if (!isBlank)
            ++(grapheme.columns == 1 ? count.narrow : count.wide);
        line.remove_prefix(std::max(grapheme.units, 1));
    }
}

std::wstring count_text(Document& document) {
    const CharacterCount count = count_characters(document);
    return count.grid > 0 ? format_message(L"Query/DirectFmt2", count.wide, count.narrow, count.grid)
                          : format_message(L"Query/DirectFmt1", count.wide, count.narrow);
}

// Right-aligned. A wide character cut by the text's first column gives way to blanks.
void draw_right_aligned(ScreenRow& row, std::wstring_view text) {
    const int startColumn = std::max(std::ssize(row) - display_width(text), std::ptrdiff_t{0});
    ScreenRow textCells(std::ssize(row) - startColumn);
    const ColorPair colors{gPalette[kCountForeground], gPalette[kCountBackground]};
    write_text_to_row(textCells, text, colors);
    if (startColumn < std::ssize(row))
        for (int column = find_cell_at_column(row, startColumn); column < startColumn; ++column)
            row[column] = ScreenCell{.attr = row[column].attr};
    std::ranges::copy(textCells, row.begin() + startColumn);
}

void draw_word_count_row(Frame& frame) {
    if (frame.textRows >= std::ssize(frame.rows))
        return;
    if (const std::wstring& text = update_word_count_line(*frame.view.document); !text.empty())
        draw_right_aligned(frame.rows[frame.textRows], text);
}

void forget_document(Document& document) {
    if (&document == gWordCountDocument)
        gWordCountDocument = nullptr;
}

constexpr ScreenOverlay kOverlays[] = {{ScreenOverlay::Layer::MessageRow, draw_word_count_row}};
const Registration kOverlaysRegistered(kOverlays);

constexpr OptionAction kWordCountOptions[] = {{L"WORDCOUNT", &gWordCountOn}};
const Registration kOptionsRegistered(kWordCountOptions);

// A document opened later may take the place of a closed one, with a revision that happens to match.
constexpr DocumentObserver kObservers[] = {{forget_document}};
const Registration kObserversRegistered(kObservers);

} // namespace

CharacterCount count_characters(Document& document) {
    CharacterCount count;
    for (LineNo lineNo = 0; lineNo < document.totalLines; lineNo += kLinesPerRead)
        for (const std::wstring_view line : line_texts(document, lineNo, kLinesPerRead))
            count_line(line, count);
    return count;
}

const std::wstring& update_word_count_line(Document& document) {
    static const std::wstring kNone;
    if (!gStartupComplete || !gWordCountOn || document.fileName == kReportName)
        return kNone;
    if (&document != gWordCountDocument || document.revision != gCountedRevision) {
        gWordCountText = count_text(document);
        gWordCountDocument = &document;
        gCountedRevision = document.revision;
    }
    return gWordCountText;
}
