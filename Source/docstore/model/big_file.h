// Big files: beyond its first lines, a file larger than the threshold stays on disk in blocks that end at line ends,
// of which only the offsets and line counts are kept. A block is read when one of its lines is needed, and dropped
// again when too many unchanged blocks are in memory. Saving copies unchanged blocks byte for byte.
#pragma once

#include "docstore/encoding/code_pages.h"
#include "docstore/model/document.h"

#include <functional>

// The BIGFILE option's values.
struct BigFileSettings {
    int thresholdMb = 40;      // a larger file is big
    int residentLines = 20000; // read before the blocks begin
    int blockMb = 4;
    int residentBlockLimit = 100; // unchanged blocks in memory, over all documents
};
extern BigFileSettings gBigFileSettings;

bool is_big_file_size(std::int64_t size);

// Cuts the file from `offset` to its end into blocks and counts their lines. False when the user cancelled.
// The document's code page, line end and resident lines are known by then.
[[nodiscard]] bool scan_big_file_blocks(Document& document, InputFile& file, std::int64_t offset);

// -1 for a resident line or one past the last block.
int block_index_of_line(Document& document, LineNo lineNo);

// The node of an existing line of a big file, read in when needed; null when its block cannot be read.
TextLine* big_file_line(Document& document, LineNo lineNo);

// Before the line operations change lines of a big file: every block from the one holding `lineNo` on to the one
// holding `lastLineNo` is read in, and the segment that an insertion at `lineNo` would join is noted.
[[nodiscard]] bool load_blocks_for_change(Document& document, LineNo lineNo, LineNo lastLineNo);

// After `count` lines were added at `lineNo`, beginning with `first`.
void note_lines_added(Document& document, LineNo lineNo, LineNo count, TextLine* first);
// After the line was changed in place.
void note_line_changed(Document& document, LineNo lineNo);
// After `count` lines from `lineNo` on were deleted; `below` is the node that follows them, or null.
void note_lines_deleted(Document& document, LineNo lineNo, LineNo count, TextLine* below);

bool load_block(Document& document, int index);
void unload_block(Document& document, int index);

// How a save goes on after the resident lines. `write_line` writes one line as the document holds it;
// `write_bytes` copies raw bytes, false once the file could take no more. False when a read or a write failed or the
// user cancelled, and the save must not go ahead.
struct BigFileWriter {
    std::function<bool(LineNo, std::wstring_view)> write_line;
    std::function<bool(std::string_view)> write_bytes;
    std::function<std::int64_t()> position; // the bytes written so far
    bool raw = false; // the save keeps the source's code page and line ends, so unchanged blocks are copied
};
[[nodiscard]] bool save_big_file_blocks(Document& document, const BigFileWriter& writer);

// Once a save has replaced the document's own file: the blocks now lie where this save put them, in the code page
// and with the line ends that it wrote, which need not be those that the document keeps for its next save.
struct SavedBlockPlace {
    std::int64_t offset = 0;
    std::int64_t length = 0;
};
void renew_big_file_source(Document& document, std::wstring_view path, int codePage, LineEnd lineEnd,
                           const std::vector<SavedBlockPlace>& places);

// Where each block went in the last save_big_file_blocks, when it was raw.
extern std::vector<SavedBlockPlace> gSavedBlockPlaces;

// The byte lengths of the blocks that are not in memory.
std::int64_t paged_out_units(const Document& document);
