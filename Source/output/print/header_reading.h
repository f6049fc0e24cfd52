// Reading a print-code header back into the values of the print setup dialog.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct HeaderReading {
    enum class Paper { System, CenterCut, Check, Custom };
    Paper paper = Paper::System;
    std::wstring paperWidth, paperHeight; // centimetres, for a custom paper
    std::wstring orient = L"VV";

    struct PageNumber {
        int position = 0; // 0 to 5: top right, middle, left, then bottom
        std::wstring size = L"T16";
        std::wstring font; // empty: the message's default font
        std::wstring prefix;
        int type = 0;
        std::wstring postfix;
    };
    std::optional<PageNumber> pageNumber;
    std::optional<std::wstring> picture; // the frame picture's path

    std::wstring margins[4]; // top, bottom, left, right, in centimetres; empty when not given
    std::optional<std::wstring> bodyFont, sizeCode, lineSpace, charSpace, source;
    std::optional<std::wstring> autoTitle;
    std::wstring format = L"USER";
};

// Nothing when the line is no header.
std::optional<HeaderReading> read_print_header(std::wstring_view line);
