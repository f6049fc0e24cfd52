// The view above the roots of the drives: the Desktop and Documents folders and a line per local drive with its size,
// free space, kind and name. It is kept in a file of the temporary folder until it is quit, so that it comes back as
// it was, and shown as the listing ".DIR".
#pragma once

#include "docstore/model/document.h"

#include <cstdint>
#include <optional>
#include <string>

constexpr std::wstring_view kTopDirFileName = L"topDir.qx_";

// "512 KB", "1.5 MB", " 200 MB", "3.00 GB".
std::wstring format_size_kb(std::int64_t kb);

// Of a share line ("  \name" under a server line "\\server"): "\\server\name".
std::optional<std::wstring> share_path(Document& listing, LineNo lineNo);

// The share lines under a server line go, so that it shows collapsed.
void collapse_server(Document& listing, LineNo lineNo);

// Its first line is the view's title.
bool is_top_dir_view(Document& listing);

// Quitting the view lets the next one see the drives anew.
void remove_top_dir_file();
