// Writing a document's lines out. Nothing here changes the document, asks a question or leaves a message.
#pragma once

#include "docstore/encoding/code_pages.h"
#include "docstore/model/document.h"

#include <functional>

// Gives each line as a file holds it, with soft-wrapped rows joined, until `visit` returns false. False when that
// happened or a line could not be read.
bool for_each_file_line(Document& document, const std::function<bool(LineNo, std::wstring_view)>& visit);

struct WriteOptions {
    Encoding encoding;
    LineEnd lineEnd = LineEnd::CrLf;
    std::optional<int> fixedLength = {}; // longer lines are cut: to this many units in UTF-16, else bytes
    bool allowLoss = false;              // a character that the code page lacks becomes "?" (the Big5 table: its mark)
};

enum class WriteResult { Written, WouldLoseText, Failed };

struct WriteOutcome {
    WriteResult result = WriteResult::Failed;
    std::wstring conflict = {}; // for WouldLoseText: the first such character, with its line number and context
};

// The file is replaced only when the result is Written.
[[nodiscard]] WriteOutcome write_document_lines(Document& document, std::wstring_view path,
                                                const WriteOptions& options);

// The same with the document's own line ends, when the details of a conflict are of no use.
[[nodiscard]] WriteResult write_document_copy(Document& document, std::wstring_view path, Encoding encoding);

// With CR LF after each line, and no mark.
std::string document_as_utf8(Document& document);
