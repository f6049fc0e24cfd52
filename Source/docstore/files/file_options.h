// What decides how a file is read and written: the options of `set`, and the option words after a file's name.
#pragma once

#include "docstore/encoding/code_pages.h"
#include "docstore/model/document.h"

struct CommandArgs;

// CODEPAGE and BOM: the encoding of a new file.
extern Encoding gDefaultEncoding;

// The same, with the system's code page under its real number.
Encoding default_encoding();

// ANSIFILE: the extensions, without their dots, of files that belong in the system's code page.
extern std::vector<std::wstring> gAnsiExtensions;
bool is_ansi_file(std::wstring_view path);

// AUTOCONVERT: a document is saved in the default encoding, whichever it came in.
extern bool gAutoConvert;
// SAVEWITHOUTCR: a document is saved with LF line ends.
extern bool gSaveWithoutCr;

// Reads words such as /CP=950 or /NOBOM from argument `first` on, passing over those it does not know.
// Empty when the command has no such argument.
std::optional<FileFormat> parse_format_options(const CommandArgs& args, int first);
