// Making a document of a file: its encoding, its lines, and the margins that suit it.
#pragma once

#include "docstore/encoding/code_pages.h"
#include "docstore/model/document.h"

// A file of this many megabytes is refused.
extern std::int64_t gLargestFileMb;

// What `set margins` gave before any document was open, and what texts get when they are loaded: display columns.
// They get none while the right one is kMaxLineUnits.
extern int gDefaultLeftMargin;
extern int gDefaultRightMargin;
extern int gDefaultParaMargin;

struct TextTest {
    Encoding encoding;
    std::optional<LineNo> nulLineNo; // of the NUL that makes it binary

    bool is_text() const { return !nulLineNo; }
};

// Judges by the start of the file, and leaves the file just behind its byte-order mark.
TextTest is_text_file(InputFile& file);

// Loads a file, or makes an empty document where there is none, and makes it current. The name is a full path or a
// pseudo-document's. Null when the file cannot be read, or the user declines to open a binary one.
Document* load_document(std::wstring_view name, const std::optional<FileFormat>& format = {});

// Notes the last-write time of the document's file, or the present time when it has none.
void record_load_time(Document& document);

// By its extension, or by the punctuation of its first lines. Margins would only harm such a text.
bool is_program_text(Document& document);
