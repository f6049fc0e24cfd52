// An open text, and the ring of all of them.
#pragma once

#include "StdLib/file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Line numbers, UTF-16 indexes and display columns all count from 0. Only the user sees them counted from 1.
using LineNo = std::int64_t;

constexpr int kMaxLineUnits = 16383;
constexpr int kCommandLineUnits = 2048;

enum class LineEnd : std::uint8_t { CrLf, Lf, Cr };

// Bits of TextLine::flags.
constexpr std::uint16_t kSoftRow = 0x01;    // one row of a soft-wrapped line
constexpr std::uint16_t kSoftHead = 0x02;   // the first of those rows
constexpr std::uint16_t kPagedOut = 0x8000; // stands for a block of a big file that is not in memory

// Only model/ and the reader walk the links. Everyone else reaches a line by its number (lines.h).
struct TextLine {
    wchar_t* text = nullptr; // from the pool, without the line end
    TextLine* prev = nullptr;
    TextLine* next = nullptr;
    std::int32_t length = 0;
    std::uint16_t indent = 0; // leading blanks; 0 for a line of blanks only
    std::uint16_t flags = 0;

    std::wstring_view view() const { return {text, static_cast<std::size_t>(length)}; }
};

// A soft-wrapped row after the first of its line. False for no line.
inline bool continues_soft_line(const TextLine* line) {
    return line && (line->flags & (kSoftRow | kSoftHead)) == kSoftRow;
}

// A line together with its number.
struct LinePlace {
    TextLine* line = nullptr;
    LineNo lineNo = 0;
};

// The option words after a file name in `e` and `save`. An empty field was not given.
struct FileFormat {
    std::optional<int> tabWidth;
    std::optional<bool> crOn;
    std::optional<int> fixedLength;
    std::optional<int> codePage;
    std::optional<bool> bom;
    bool readOnly = false;
    bool binary = false; // the user agreed to open a file that is not text
};

// A piece of a big file, a few megabytes that end at a line end. Paged out, its lines are one placeholder node
// (kPagedOut, whose length is the block's index), and read again from the file when one of them is needed.
struct BigFileBlock {
    TextLine* firstLine = nullptr;   // while resident; null for a block whose lines were all deleted
    TextLine* placeholder = nullptr; // while paged out
    std::int64_t fileOffset = 0;     // in the source
    LineNo lineCount = 0;            // as stored in memory, long lines cut
    std::int64_t byteLength = 0;
    bool modified = false; // a modified block stays in memory until a save has written it
    bool resident = false;
};

// Where a big file's blocks are read from, and how: the file as it was when it was scanned or last saved.
struct BigFileSource {
    std::wstring path;
    FileStatus status;
    int codePage = 0;
    LineEnd lineEnd = LineEnd::CrLf;
    int tabWidth = 0; // 0 keeps tabs
};

// One that is simply declared, outside the ring, is a scratch text for all the line operations.
struct Document {
    Document() = default;
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    Document* prev = this;
    Document* next = this;

    // A full path, or a name beginning with "." for a list or report that has no file.
    std::wstring fileName;

    // The text: never empty once the document is in the ring.
    TextLine* firstLine = nullptr;
    TextLine* lastLine = nullptr;
    TextLine* currentLine = nullptr;
    LineNo totalLines = 0;
    LinePlace lastReached;        // where the next walk along the links may begin
    std::int64_t storedUnits = 0; // of all lines, without line ends
    std::uint64_t revision = 0;   // grows with every change, so that what is derived from the text can be kept

    // The cursor. It may stand past the end of its line, where each column counts as one unit.
    LineNo currentLineNo = 0;
    int charIndex = 0;
    int column = 0;
    int row = 0; // in the pane, which therefore begins at line currentLineNo - row
    int firstShownColumn = 0;

    // Each document has a command line with a cursor of its own.
    std::wstring commandLine;
    int cmdIndex = 0;
    int cmdColumn = 0;
    int cmdFirstShownColumn = 0;
    bool inCommandLine = false;

    // The file.
    InputFile* stream = nullptr; // while the lines are being read from it, and only then
    int codePage = 0;
    LineEnd lineEnd = LineEnd::CrLf;
    bool bom = false;
    FileTime loadTime = 0;

    bool marginsOn = false;
    std::wstring marginsCommand; // runs whenever the document becomes current while marginsOn

    bool modified = false;
    bool readOnly = false;
    bool binary = false; // loaded from a file that is not text
    bool bigFile = false;
    bool formMode = false;
    bool vTyping = false;
    bool joinSoftWraps = false; // holds soft-wrapped rows, which are written as the lines they came from

    // A line number, counted from 1, that macros keep here as %NonReflowLine. It goes up one when `delete line` or
    // joining takes that line or one above it; nothing else reads or moves it.
    int nonReflowLine = 0;

    // A big file: its first residentLineCount lines are always in memory, the others in blocks (model/big_file.h).
    std::vector<BigFileBlock> blocks;
    BigFileSource bigSource;
    LineNo residentLineCount = 0;
    bool aborted = false; // the user cancelled the scan or the save
};

// Null only while no document is open. Change it through activate_document or make_current.
extern Document* gCurrentDocument;
// Where a walk round the ring begins.
extern Document* gFirstDocument;
// Where `last edit` goes; may be null.
extern Document* gLastDocument;
extern int gDocumentCount;

// The READONLY option: every document refuses changes.
extern bool gReadOnlyOption;

// Makes a document without lines and links it into the ring after the current one, which stays current.
// The very first document becomes current.
Document& document_construct(std::wstring_view fileName);

// Unlinks and frees it, once every DocumentObserver has let go of it. When it was current, its predecessor is.
void free_document(Document& document);

// Switches documents with no other effect than loading the working line: no margins, no hooks, no display.
void make_current(Document& document);

// The ring as a list, from gFirstDocument on.
std::vector<Document*> open_documents();
Document* find_document(std::wstring_view fileName);

// A macro or a message loop may close any document: test a pointer that was kept across one.
bool is_open(const Document* document);

// ".DIR" is one; ".\a.txt" and "..\a.txt" are paths.
bool is_pseudo_name(std::wstring_view fileName);
bool is_pseudo_document(const Document& document);

// Its own flag, or the READONLY option.
bool is_read_only(const Document& document);

// Pseudo-documents are never modified.
void mark_modified(Document& document);

std::int64_t document_char_count(const Document& document);

// Whoever keeps a pointer to a document registers one of these (StdLib/registration.h) and drops the pointer there.
struct DocumentObserver {
    void (*closing)(Document& document);
    void (*loaded)(Document& document) = nullptr; // a load has just added it
};
