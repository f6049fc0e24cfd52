// Telling a file's code page from its first bytes.
#pragma once

#include "docstore/encoding/code_pages.h"

class InputFile;

// Looks at no more than 4096 bytes.
Encoding detect_encoding(std::string_view sample);

// Leaves the file just behind its byte-order mark, or at its start.
Encoding detect_encoding(InputFile& file);

// How unlikely it is that the bytes are text in that code page: lower is likelier.
float score_big5(std::string_view sample);
float score_gbk(std::string_view sample);
