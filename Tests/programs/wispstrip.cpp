// Stands in for the HTML-to-text converter: "wispstrip IN OUT". Text outside tables loses its tags, and a block or
// a break ends a line. A table becomes a header and the text of each cell, then the same table drawn empty, one line
// high and eight columns wide a cell. A page holding "<!--no output-->" gives no file at all.
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::wstring from_utf8(const std::string& bytes) {
    std::wstring text(bytes.size(), L'\0');
    text.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                                             text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string to_utf8(const std::wstring& text) {
    std::string bytes(text.size() * 3, '\0');
    bytes.resize(
        static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                     bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr)));
    return bytes;
}

std::wstring repeated(std::wstring_view piece, int count) {
    std::wstring text;
    for (int k = 0; k < count; ++k)
        text += piece;
    return text;
}

std::wstring drawn_table(int rows, int columns) {
    const auto rule = [&](wchar_t left, wchar_t middle, wchar_t right) {
        std::wstring line(1, left);
        for (int column = 0; column < columns; ++column)
            line += repeated(L"─", 4) + (column + 1 < columns ? middle : right);
        return line + L"\n";
    };
    std::wstring table = rule(L'┌', L'┬', L'┐');
    for (int row = 0; row < rows; ++row) {
        table += L"│" + repeated(L"        │", columns) + L"\n";
        table += row + 1 < rows ? rule(L'├', L'┼', L'┤') : rule(L'└', L'┴', L'┘');
    }
    return table;
}

} // namespace

int wmain(int argumentCount, wchar_t** arguments) {
    if (argumentCount != 3)
        return 2;
    std::ifstream input(arguments[1], std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(input), {}};
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.erase(0, 3);
    const std::wstring page = from_utf8(bytes);
    if (page.find(L"<!--no output-->") != std::wstring::npos)
        return 0;
    std::wstring text;
    int cell = 0, rows = 0, columns = 0, rowCells = 0;
    for (std::size_t at = 0; at < page.size();) {
        if (page[at] != L'<') {
            text += page[at++];
            continue;
        }
        const std::size_t end = page.find(L'>', at);
        const std::wstring tag = page.substr(at + 1, end - at - 1);
        at = end == std::wstring::npos ? page.size() : end + 1;
        if (tag == L"br" || tag == L"/div" || tag == L"/p")
            text += L"\n";
        else if (tag.starts_with(L"td"))
            text += L"\n[" + std::to_wstring(cell++) + L"]->\n", ++rowCells;
        else if (tag == L"/tr")
            ++rows, columns = rowCells, rowCells = 0;
        else if (tag == L"/table")
            text += L"\n" + drawn_table(rows, columns), cell = rows = columns = 0;
    }
    std::ofstream output(arguments[2], std::ios::binary);
    output << "\xEF\xBB\xBF" << to_utf8(text);
    return 0;
}
