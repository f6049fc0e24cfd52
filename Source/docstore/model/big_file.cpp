#include "docstore/model/big_file.h"

#include "StdLib/format.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/encoding/text_file.h"
#include "docstore/files/load.h"
#include "docstore/model/line_store.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "macro/services.h"
#include "screen/services.h"

#include <emmintrin.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>

BigFileSettings gBigFileSettings;
std::vector<SavedBlockPlace> gSavedBlockPlaces;

namespace {

constexpr std::int64_t kMegabyte = 1024 * 1024;
constexpr std::size_t kExtensionBytes = 64 * 1024;
constexpr std::size_t kSlackBytes = 160 * 1024; // room for the extension of most blocks
// Fewer bytes than this cannot make a line that the store cuts, even with every unit a tab.
constexpr std::size_t kSafeLineBytes = kMaxLineUnits / 8;
constexpr int kSmallestThresholdMb = 4;
constexpr int kLeastResidentLines = 10000;
constexpr int kLeastBlockLimit = 20;

// The first line number of each block, while the counts stay as they are.
std::map<const Document*, std::vector<LineNo>> gBlockStarts;

void forget_document(Document& document) {
    gBlockStarts.erase(&document);
}

constexpr DocumentObserver kObservers[] = {{forget_document}};
const Registration kObserversRegistered(kObservers);

// A block is being read while others must stay where they are.
bool gHoldBlocks = false;

const std::vector<LineNo>& block_starts(const Document& document) {
    std::vector<LineNo>& starts = gBlockStarts[&document];
    if (starts.size() != document.blocks.size()) {
        starts.clear();
        LineNo lineNo = document.residentLineCount;
        for (const BigFileBlock& block : document.blocks) {
            starts.push_back(lineNo);
            lineNo += block.lineCount;
        }
    }
    return starts;
}

void counts_changed(const Document& document) {
    gBlockStarts.erase(&document);
}

LineNo block_start(const Document& document, int index) {
    return block_starts(document)[index];
}

bool block_holds(const Document& document, int index, LineNo lineNo) {
    const LineNo start = block_start(document, index);
    return lineNo >= start && lineNo < start + document.blocks[index].lineCount;
}

TextLine* placeholder_for(int index) {
    TextLine* node = alloc_text_line();
    node->flags = kPagedOut;
    node->length = index;
    return node;
}

// A block that nothing points into, so that its nodes may go.
bool may_unload(const Document& document, int index) {
    const BigFileBlock& block = document.blocks[index];
    return block.resident && !block.modified && block.firstLine &&
           !block_holds(document, index, document.currentLineNo) &&
           !(document.lastReached.line && block_holds(document, index, document.lastReached.lineNo));
}

// Counts the unchanged blocks in memory in ring and table order, and drops the first that may go.
void keep_within_limit() {
    if (gHoldBlocks)
        return;
    for (;;) {
        int count = 0;
        std::pair<Document*, int> first{nullptr, -1};
        for (Document* document : open_documents())
            for (int index = 0; index < std::ssize(document->blocks); ++index) {
                const BigFileBlock& block = document->blocks[index];
                if (!block.resident || block.modified || !block.firstLine)
                    continue;
                ++count;
                if (!first.first && may_unload(*document, index))
                    first = {document, index};
            }
        if (count < gBigFileSettings.residentBlockLimit || !first.first)
            return;
        unload_block(*first.first, first.second);
    }
}

bool source_unchanged(const Document& document) {
    const auto status = file_status(document.bigSource.path);
    return status && status->size == document.bigSource.status.size &&
           status->writeTime == document.bigSource.status.writeTime;
}

void report_unreadable(const Document& document) {
    message_box(format_message(L"BigFile/LoadBlockOpenError", document.bigSource.path), MB_OK | MB_ICONEXCLAMATION,
                get_message_text(L"BigFile/LoadBlockTitle"));
}

// The boxes of a failed save of a big file are captioned with the file's name.
std::wstring save_box_caption(const Document& document) {
    return format_message(L"BigFile/SaveFileMBTitle", document.fileName);
}

constexpr std::size_t kLinesBetweenBlockNotes = 10000;

std::optional<std::vector<std::wstring>> read_block_lines(const Document& document, const BigFileBlock& block) {
    std::optional<InputFile> file =
        source_unchanged(document) ? InputFile::open(document.bigSource.path) : std::nullopt;
    if (!file)
        return std::nullopt;
    file->seek(block.fileOffset);
    LineReader reader(*file, document.bigSource.codePage, document.bigSource.lineEnd);
    std::vector<std::wstring> lines;
    const std::int64_t end = block.fileOffset + block.byteLength;
    while (reader.position() < end) {
        const auto line = reader.read_text_line();
        if (!line)
            break;
        lines.emplace_back(*line);
        if (lines.size() % kLinesBetweenBlockNotes == 0)
            show_status_text(format_message(L"BigFile/LoadBlockWait", static_cast<int>(lines.size())));
    }
    if (file->failed() || reader.position() != end)
        return std::nullopt;
    return lines;
}

int segment_for_insert(Document& document, LineNo lineNo) {
    if (lineNo < document.residentLineCount)
        return -1;
    const std::vector<LineNo>& starts = block_starts(document);
    for (int index = 0; index < std::ssize(starts); ++index)
        if (lineNo < starts[index] + document.blocks[index].lineCount)
            return index;
    return std::ssize(document.blocks) - 1;
}

// How the file's lines are found: by this unit of the code page.
struct LineTerminator {
    std::string bytes;
    std::string lf;
    bool endsAtCr = false;
};

std::size_t find_terminator(std::string_view data, const LineTerminator& terminator, std::size_t from) {
    if (terminator.bytes.size() == 1) {
        const void* found = std::memchr(data.data() + from, terminator.bytes[0], data.size() - from);
        return found ? static_cast<const char*>(found) - data.data() : std::string_view::npos;
    }
    for (std::size_t at = from; at + 1 < data.size(); at += 2)
        if (data[at] == terminator.bytes[0] && data[at + 1] == terminator.bytes[1])
            return at;
    return std::string_view::npos;
}

// How many bytes of the piece equal `unit`, sixty-four at a time. Each lane of the running sum counts up to 252
// matches before the lanes are added up, which keeps the loop to compares and additions.
LineNo count_bytes(std::string_view piece, char unit) {
    constexpr std::size_t kLane = 16;
    constexpr std::size_t kRound = 4 * kLane;
    constexpr std::size_t kMostRounds = 63;
    const __m128i pattern = _mm_set1_epi8(unit);
    const auto matches = [&](std::size_t at) {
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(piece.data() + at)), pattern);
    };
    LineNo count = 0;
    std::size_t at = 0;
    while (at + kRound <= piece.size()) {
        const std::size_t rounds = std::min((piece.size() - at) / kRound, kMostRounds);
        __m128i sums = _mm_setzero_si128();
        for (std::size_t round = 0; round < rounds; ++round, at += kRound) {
            const __m128i pairs = _mm_add_epi8(matches(at), matches(at + kLane));
            const __m128i others = _mm_add_epi8(matches(at + 2 * kLane), matches(at + 3 * kLane));
            sums = _mm_sub_epi8(sums, _mm_add_epi8(pairs, others));
        }
        const __m128i halves = _mm_sad_epu8(sums, _mm_setzero_si128());
        count += _mm_cvtsi128_si32(halves) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(halves, halves));
    }
    for (; at < piece.size(); ++at)
        count += piece[at] == unit;
    return count;
}

// With single-byte line ends and no line long enough to be cut, the count is just that of the line ends. Every
// stretch of kStretch bytes holding one proves the second, since a line without a line end then spans at most
// 2 × kStretch − 2 bytes; the line ends are counted as they are proved.
std::optional<LineNo> count_short_lines(std::string_view data, const LineTerminator& terminator, bool atEnd) {
    if (terminator.bytes.size() != 1)
        return std::nullopt;
    constexpr std::size_t kStretch = (kSafeLineBytes + 2) / 2;
    static_assert(2 * kStretch - 2 <= kSafeLineBytes && kStretch % 64 == 0);
    const char unit = terminator.bytes[0];
    LineNo count = 0;
    for (std::size_t at = 0; at < data.size(); at += kStretch) {
        const std::string_view stretch = data.substr(at, kStretch);
        const LineNo found = count_bytes(stretch, unit);
        if (found == 0 && stretch.size() == kStretch)
            return std::nullopt;
        count += found;
    }
    const std::size_t last = data.rfind(unit);
    const std::string_view rest = last == std::string_view::npos ? data : data.substr(last + 1);
    if (rest.size() > kSafeLineBytes)
        return std::nullopt;
    if (!rest.empty() && atEnd && !(terminator.endsAtCr && rest == terminator.lf))
        ++count;
    return count;
}

// The lines that these bytes become in memory, as the reader and the store make them.
LineNo count_lines(std::string_view data, const LineTerminator& terminator, int codePage, bool atEnd) {
    if (const auto count = count_short_lines(data, terminator, atEnd))
        return *count;
    LineNo count = 0;
    std::wstring text;
    std::size_t start = 0;
    const auto count_line = [&](std::string_view line) {
        if (line.size() <= kSafeLineBytes)
            return LineNo{1};
        LineNo lines = 0;
        for (const std::string_view piece : line_pieces(line, codePage)) {
            text.clear();
            std::ignore = decode_into(text, piece, codePage);
            lines += stored_line_count(text);
        }
        return lines;
    };
    for (std::size_t end; (end = find_terminator(data, terminator, start)) != std::string_view::npos;) {
        count += count_line(data.substr(start, end - start));
        start = end + terminator.bytes.size();
    }
    const std::string_view rest = data.substr(start);
    if (!rest.empty() && atEnd && !(terminator.endsAtCr && rest == terminator.lf))
        count += count_line(rest);
    return count;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Showing progress costs a repaint, so it is shown a few times a second at most, and the dialog opens only once the
// work has taken half a second: a file that is done sooner never flashes one. False once the user cancelled.
class ThrottledProgress {
public:
    explicit ThrottledProgress(MessageKey title) : title_(title) {}

    [[nodiscard]] bool show(const std::function<std::wstring()>& text, std::int64_t done, std::int64_t total) {
        const auto now = std::chrono::steady_clock::now();
        if (now - shown_ < kInterval)
            return true;
        shown_ = now;
        if (!dialog_)
            dialog_.emplace(get_message_text(title_));
        return dialog_->set_progress(text(), done, total);
    }

private:
    static constexpr std::chrono::milliseconds kInterval{150};
    static constexpr std::chrono::milliseconds kFirstDelay{500};
    MessageKey title_;
    std::optional<ProgressDialog> dialog_;
    std::chrono::steady_clock::time_point shown_ = std::chrono::steady_clock::now() + kFirstDelay - kInterval;
};

// Reads up to `count` bytes into `data` from `at` on, keeping its memory. False when fewer came.
bool read_appending(InputFile& file, std::string& data, std::size_t at, std::size_t count) {
    data.resize(at + count);
    data.resize(at + file.read(std::span(data).subspan(at)));
    return data.size() == at + count;
}

int current_tab_width() {
    if (gLoadTabWidth)
        return *gLoadTabWidth;
    return gTabExpand == TabExpand::Off ? 0 : kDefaultTabWidth;
}

void set_big_file(const OptionValue& value) {
    const auto given = [&](int word) -> std::optional<int> {
        const std::wstring_view token = value.args.token(word + 1);
        if (token.empty() || token.starts_with(L'.'))
            return std::nullopt;
        return to_int(token);
    };
    if (const auto threshold = given(1))
        gBigFileSettings.thresholdMb = std::max(*threshold, kSmallestThresholdMb);
    if (const auto largest = given(2); largest && *largest > gBigFileSettings.thresholdMb)
        gLargestFileMb = *largest;
    if (const auto lines = given(3); lines && *lines > kLeastResidentLines)
        gBigFileSettings.residentLines = *lines;
    if (const auto blockMb = given(4); blockMb && *blockMb >= 1)
        gBigFileSettings.blockMb = std::min(*blockMb, 1024);
    if (const auto limit = given(5); limit && *limit >= kLeastBlockLimit)
        gBigFileSettings.residentBlockLimit = *limit;
}

constexpr OptionAction kBigFileOptions[] = {{L"BIGFILE", set_big_file}};
const Registration kOptionsRegistered(kBigFileOptions);

} // namespace

bool is_big_file_size(std::int64_t size) {
    return size > gBigFileSettings.thresholdMb * kMegabyte;
}

bool scan_big_file_blocks(Document& document, InputFile& file, std::int64_t offset) {
    const auto started = std::chrono::steady_clock::now();
    const std::int64_t size = file.size();
    const std::int64_t blockBytes = gBigFileSettings.blockMb * kMegabyte;
    const int codePage = actual_code_page(document.codePage);
    const LineTerminator terminator{
        line_end_bytes(document.lineEnd == LineEnd::Cr ? LineEnd::Cr : LineEnd::Lf, codePage),
        line_end_bytes(LineEnd::Lf, codePage), document.lineEnd == LineEnd::Cr};
    const ScopedValue tabs(gLoadTabWidth, std::optional<int>(current_tab_width()));
    document.bigFile = true;
    document.residentLineCount = document.totalLines;
    document.bigSource = {document.fileName, file_status(document.fileName).value_or(FileStatus{}), document.codePage,
                          document.lineEnd, current_tab_width()};
    ThrottledProgress progress(L"BigFile/ProgressLoadTitle");
    std::string data;
    data.reserve(static_cast<std::size_t>(blockBytes) + kSlackBytes);
    for (std::int64_t position = offset; position < size;) {
        const auto text = [&] {
            return format_message(L"BigFile/ProgressLoadFormat", size / kMegabyte, position / kMegabyte,
                                  seconds_since(started), position * 100 / size, L'%');
        };
        if (!progress.show(text, position, size)) {
            document.aborted = true;
            return false;
        }
        file.seek(position);
        // One buffer serves every block: fresh memory for each would cost more than reading.
        // A file that shrinks while it is read would otherwise be scanned for ever.
        if (!read_appending(file, data, 0, static_cast<std::size_t>(std::min(blockBytes, size - position))))
            return false;
        // A block ends at a line end: a full one reads on to the next.
        std::size_t cut = data.size();
        if (position + std::ssize(data) < size) {
            std::size_t searched = data.size() - data.size() % terminator.bytes.size();
            std::size_t found;
            while ((found = find_terminator(data, terminator, searched)) == std::string::npos &&
                   position + std::ssize(data) < size) {
                searched = data.size() - data.size() % terminator.bytes.size();
                const auto wanted = static_cast<std::size_t>(
                    std::min<std::int64_t>(kExtensionBytes, size - position - std::ssize(data)));
                if (!read_appending(file, data, data.size(), wanted))
                    return false;
            }
            if (found != std::string::npos)
                cut = found + terminator.bytes.size();
        }
        if (file.failed())
            return false;
        data.resize(cut);
        const bool atEnd = position + std::ssize(data) >= size;
        const LineNo count = count_lines(data, terminator, codePage, atEnd);
        const int index = static_cast<int>(document.blocks.size());
        document.blocks.push_back({.placeholder = placeholder_for(index),
                                   .fileOffset = position,
                                   .lineCount = count,
                                   .byteLength = std::ssize(data)});
        join_nodes(document, document.lastLine, document.blocks.back().placeholder);
        join_nodes(document, document.blocks.back().placeholder, nullptr);
        document.totalLines += count;
        position += std::ssize(data);
    }
    counts_changed(document);
    show_status_text(format_message(L"BigFile/LoadOK", size / kMegabyte, document.totalLines, seconds_since(started)));
    return true;
}

int block_index_of_line(Document& document, LineNo lineNo) {
    if (lineNo < document.residentLineCount || lineNo >= document.totalLines || document.blocks.empty())
        return -1;
    const std::vector<LineNo>& starts = block_starts(document);
    return static_cast<int>(std::ranges::upper_bound(starts, lineNo) - starts.begin()) - 1;
}

TextLine* big_file_line(Document& document, LineNo lineNo) {
    LinePlace start{document.firstLine, 0};
    LineNo end = document.residentLineCount;
    if (const int index = block_index_of_line(document, lineNo); index >= 0) {
        if (!document.blocks[index].resident && !load_block(document, index))
            return nullptr;
        start = {document.blocks[index].firstLine, block_start(document, index)};
        end = start.lineNo + document.blocks[index].lineCount;
    }
    const auto consider = [&](LinePlace known) {
        if (known.line && !(known.line->flags & kPagedOut) && known.lineNo >= start.lineNo && known.lineNo < end &&
            std::abs(known.lineNo - lineNo) < std::abs(start.lineNo - lineNo))
            start = known;
    };
    consider({document.currentLine, document.currentLineNo});
    consider(document.lastReached);
    for (; start.lineNo < lineNo; ++start.lineNo)
        start.line = start.line->next;
    for (; start.lineNo > lineNo; --start.lineNo)
        start.line = start.line->prev;
    return start.line;
}

bool load_blocks_for_change(Document& document, LineNo lineNo, LineNo lastLineNo) {
    if (document.blocks.empty())
        return true;
    const ScopedValue hold(gHoldBlocks, true);
    const int first = std::max(block_index_of_line(document, lineNo), 0);
    const int last =
        lastLineNo >= document.totalLines ? std::ssize(document.blocks) - 1 : block_index_of_line(document, lastLineNo);
    for (int index = first; index <= last; ++index)
        if (!document.blocks[index].resident && !load_block(document, index))
            return false;
    return true;
}

void note_lines_added(Document& document, LineNo lineNo, LineNo count, TextLine* first) {
    if (document.blocks.empty())
        return;
    const int index = segment_for_insert(document, lineNo);
    if (index < 0) {
        document.residentLineCount += count;
    } else {
        BigFileBlock& block = document.blocks[index];
        if (!block.firstLine || lineNo == block_start(document, index))
            block.firstLine = first;
        block.lineCount += count;
        block.modified = true;
    }
    counts_changed(document);
}

void note_line_changed(Document& document, LineNo lineNo) {
    if (const int index = block_index_of_line(document, lineNo); index >= 0)
        document.blocks[index].modified = true;
}

void note_lines_deleted(Document& document, LineNo lineNo, LineNo count, TextLine* below) {
    if (document.blocks.empty())
        return;
    const LineNo end = lineNo + count;
    // The blocks' starts as they were, or the resident lines that go would be taken from a block as well.
    const std::vector<LineNo> starts = block_starts(document);
    document.residentLineCount -= std::clamp<LineNo>(document.residentLineCount - lineNo, 0, count);
    for (int index = 0; index < std::ssize(starts); ++index) {
        BigFileBlock& block = document.blocks[index];
        const LineNo blockEnd = starts[index] + block.lineCount;
        const LineNo gone = std::max<LineNo>(0, std::min(end, blockEnd) - std::max(lineNo, starts[index]));
        if (gone == 0)
            continue;
        block.modified = true;
        block.lineCount -= gone;
        if (block.lineCount == 0)
            block.firstLine = nullptr;
        else if (lineNo <= starts[index])
            block.firstLine = below;
    }
    counts_changed(document);
}

bool load_block(Document& document, int index) {
    BigFileBlock& block = document.blocks[index];
    if (block.resident)
        return true;
    const std::wstring shownBefore = status_text();
    show_status_text(format_message(L"BigFile/LoadBlockWait", 1));
    keep_within_limit();
    const auto lines = read_block_lines(document, block);
    show_status_text(shownBefore);
    if (!lines) {
        report_unreadable(document);
        return false;
    }
    const ScopedValue tabs(gLoadTabWidth, std::optional<int>(document.bigSource.tabWidth));
    const ScopedValue longLines(gLongLineMet, gLongLineMet);
    TextLine* above = block.placeholder->prev;
    TextLine* const below = block.placeholder->next;
    release_text_line(std::exchange(block.placeholder, nullptr));
    join_nodes(document, above, below);
    LineNo count = 0;
    for (const std::wstring& text : *lines) {
        TextLine* const line = alloc_text_line();
        join_nodes(document, line, above ? above->next : document.firstLine);
        join_nodes(document, above, line);
        if (count == 0)
            block.firstLine = line;
        const int cut = store_line_text(document, *line, text);
        count += 1 + cut;
        above = line;
        for (int piece = 0; piece < cut; ++piece)
            above = above->next;
    }
    block.resident = true;
    if (count != block.lineCount) {
        // The tab settings of the scan were kept, so only a changed file could get here.
        document.totalLines += count - block.lineCount;
        block.lineCount = count;
        counts_changed(document);
    }
    if (count == 0)
        block.firstLine = nullptr;
    return true;
}

void unload_block(Document& document, int index) {
    BigFileBlock& block = document.blocks[index];
    if (!block.resident || block.modified || !block.firstLine)
        return;
    TextLine* const above = block.firstLine->prev;
    TextLine* line = block.firstLine;
    for (LineNo count = block.lineCount; count > 0; --count) {
        document.storedUnits -= line->length;
        release_text_line(std::exchange(line, line->next));
    }
    block.placeholder = placeholder_for(index);
    join_nodes(document, above, block.placeholder);
    join_nodes(document, block.placeholder, line);
    block.firstLine = nullptr;
    block.resident = false;
}

bool save_big_file_blocks(Document& document, const BigFileWriter& writer) {
    const auto started = std::chrono::steady_clock::now();
    gSavedBlockPlaces.clear();
    const bool anyRaw = writer.raw && std::ranges::any_of(document.blocks, [](const BigFileBlock& block) {
                            return !block.modified && block.lineCount > 0;
                        });
    std::optional<InputFile> source;
    if (anyRaw && (!source_unchanged(document) || !(source = InputFile::open(document.bigSource.path)))) {
        message_box(save_box_caption(document), MB_OK | MB_ICONEXCLAMATION, save_box_caption(document));
        return false;
    }
    const std::int64_t size = document.bigSource.status.size;
    ThrottledProgress progress(L"BigFile/ProgressSaveTitle");
    std::string bytes;
    for (int index = 0; index < std::ssize(document.blocks); ++index) {
        const BigFileBlock& block = document.blocks[index];
        const auto text = [&] {
            return format_message(L"BigFile/ProgressSaveFormat", size / kMegabyte, block.fileOffset / kMegabyte,
                                  seconds_since(started), size ? block.fileOffset * 100 / size : 0, L'%');
        };
        if (!progress.show(text, block.fileOffset, size)) {
            document.aborted = true;
            return false;
        }
        const std::int64_t offset = writer.position();
        if (writer.raw && !block.modified) {
            source->seek(block.fileOffset);
            if (!read_appending(*source, bytes, 0, static_cast<std::size_t>(block.byteLength)) || source->failed()) {
                message_box(format_message(L"BigFile/SaveFileMBReadError", index), MB_OK | MB_ICONEXCLAMATION,
                            save_box_caption(document));
                return false;
            }
            if (!writer.write_bytes(bytes)) {
                message_box(format_message(L"BigFile/SaveFileMBWriteError", index), MB_OK | MB_ICONEXCLAMATION,
                            save_box_caption(document));
                return false;
            }
        } else {
            const LineNo start = block_start(document, index);
            for (LineNo lineNo = start; lineNo < start + document.blocks[index].lineCount; ++lineNo) {
                const TextLine* line = find_line(document, lineNo);
                if (!line || !writer.write_line(lineNo, line->view()))
                    return false;
            }
        }
        gSavedBlockPlaces.push_back({offset, writer.position() - offset});
    }
    show_status_text(format_message(L"BigFile/SaveOK", size / kMegabyte, seconds_since(started)));
    return true;
}

void renew_big_file_source(Document& document, std::wstring_view path, int codePage, LineEnd lineEnd,
                           const std::vector<SavedBlockPlace>& places) {
    if (places.size() != document.blocks.size())
        return;
    document.bigSource.path = path;
    document.bigSource.status = file_status(path).value_or(FileStatus{});
    document.bigSource.codePage = codePage;
    document.bigSource.lineEnd = lineEnd;
    for (std::size_t index = 0; index < places.size(); ++index) {
        BigFileBlock& block = document.blocks[index];
        block.fileOffset = places[index].offset;
        block.byteLength = places[index].length;
        block.modified = false;
    }
}

std::int64_t paged_out_units(const Document& document) {
    std::int64_t units = 0;
    for (const BigFileBlock& block : document.blocks)
        if (!block.resident)
            units += block.byteLength;
    return units;
}
