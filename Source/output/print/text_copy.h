// The copies that printing, export and conversion change in place of the user's document, and the temporary files
// that they hand to outside programs. Nothing here touches the user's document.
#pragma once

#include "docstore/encoding/code_pages.h"
#include "docstore/model/document.h"

#include <optional>

#include <string>
#include <string_view>

// The lines as the file would hold them, soft-wrapped rows joined, with the same line ends. The copy records no
// undo.
void copy_document_text(Document& from, Document& to);

// A file's lines, in the code page that it is found to have, which is returned. Nothing when it cannot be read.
std::optional<Encoding> copy_file_text(std::wstring_view path, Document& to);

// The current mark's lines. False without a mark.
bool copy_marked_text(Document& to);

// A new empty file with a unique name in the temporary folder, deleted again when this goes unless it was kept.
class TemporaryFile {
public:
    explicit TemporaryFile(std::wstring_view prefix);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::wstring& path() const { return path_; }
    bool made() const { return !path_.empty(); }
    void keep() { kept_ = true; } // someone else deletes it now

private:
    std::wstring path_;
    bool kept_ = false;
};
