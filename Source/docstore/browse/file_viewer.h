// A quick look at the entry under the cursor of a listing, beside the listing: the first lines of a text file, a
// hexadecimal dump of any other, or the listing of a folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The preview's text, line ends included. It takes no line after its 64th line end, nor one that would not fit.
class PreviewText {
public:
    static constexpr int kMaxUnits = 16384;
    static constexpr int kMaxLineEnds = 64;

    // False, with nothing added, when the line is refused.
    bool add_line(std::wstring_view line);
    const std::wstring& text() const { return text_; }

private:
    std::wstring text_;
    int lineEnds_ = 0;
};

// A text file shows up to 65 lines, a folder its entries, anything else its bytes. A file that cannot be opened
// shows nothing.
std::wstring preview_of(const std::wstring& path, bool isFolder);

// Rows of 16 bytes under a heading at every 256. False once the preview refuses a line: the dump is over, and no
// more of the file need be read.
bool add_hex_dump(PreviewText& preview, std::string_view bytes, std::int64_t offset);
