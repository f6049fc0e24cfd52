// HTML on the clipboard, in the system's "HTML Format": a header of byte offsets, then the page. `copyhtml2clip`
// puts a file there, and `paste_html clipboard` brings a page in as text, its tables as box-drawn forms, through an
// outside converter.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Fills in the numbers of the header that the data already holds: StartHTML, EndHTML, StartFragment, EndFragment,
// eight digits each. A number whose marker is missing, or that would not fit in the data, is left as it was.
std::string with_html_offsets(std::string data);

// The page in the clipboard's data, from its html tag through the closing one (or to the end). Nothing when the data
// holds no html tag.
std::optional<std::string> page_of_clipboard_html(std::string_view data);

// The converter, in the program folder.
std::wstring html_converter_path();
