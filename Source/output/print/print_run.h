// One print or preview run: the copy of the text with its header, and the outside print program started on it.
#pragma once

#include "output/print/print_settings.h"

#include <string>
#include <string_view>

// The name of the print program in the program folder.
constexpr std::wstring_view kPrintProgram = L"corvel.exe";

// What the print dialog holds when a run starts.
struct PrintRequest {
    bool print = true; // else preview
    bool markOnly = false;
    bool range = false;
    std::wstring firstPage, lastPage, startPage, copies = L"1";
    std::wstring printer; // the chosen one
};

// A file name as one word of the print program's command line: in double quotes when it holds a blank.
std::wstring print_program_file_word(std::wstring_view path);

// The print program's arguments for a run on `file`, which shows the user the name `shownName`.
std::wstring print_arguments(const PrintRequest& request, const PrintSetting& setting, std::wstring_view file,
                             std::wstring_view shownName);

// The document's name as the print program shows it: the Documents and Desktop folders by their short names.
std::wstring shown_document_name(std::wstring_view fileName);

// Writes the copy and starts the print program without waiting for it. False, with the copy gone, when the copy
// could not be written or the program not started; the reason has been shown.
bool print_with_engine(const PrintRequest& request);
