// Links in the text: finding the one under the cursor, and following it. A web or mail address goes to the system's
// shell; a file link opens the file in the editor, at a line or at a text that the link names after "#".
#pragma once

#include <string>
#include <string_view>

enum class LinkKind { None = 0, File = 1, Mail = 2, Web = 3 };

struct FoundLink {
    LinkKind kind = LinkKind::None;
    std::wstring text;
    bool operator==(const FoundLink&) const = default;
};

// The link that the character at `index` of `line` belongs to. One that follows "<" ends only at ">" and may hold
// blanks; any other ends at a blank, a quote, one of ";[]{},", a double-width character or the line's end.
FoundLink find_link_at(std::wstring_view line, int index);

// A file link's parts: the path after "://", and what follows "#", if anything.
struct FileLink {
    std::wstring path;
    std::wstring anchor;
    bool hasAnchor = false;
};
FileLink split_file_link(std::wstring_view link);
