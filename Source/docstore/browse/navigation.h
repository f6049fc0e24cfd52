// Building listings, going into folders and back along a history, typing the start of a name to reach it, and
// marking entries. What the rest of the program calls of the directory browser.
#pragma once

#include "docstore/model/document.h"

#include <string>
#include <string_view>
#include <vector>

// A listing that a user asked for begins a new history; one made on the way through folders keeps it.
enum class ListingStart { NewHistory, KeepHistory };

// Lists the files that a pattern names into ".DIR" (or ".DIR1" beside a ".DIR" in the other pane). "\\" is the
// top-level view. False, with a key pending, when nothing matches.
bool list_files(std::wstring_view pattern, ListingStart start, bool sorted = true);

// The top-level view: Desktop, Documents and the drives.
void build_top_dir();
// The current document is that view.
bool is_top_dir();

// Opens, lists or enters the entry on the cursor line, by its kind.
void open_listing_entry();
void free_listing_history();
// A network share entered from elsewhere: the root entry of its listings leads back to that share.
void remember_share_root(std::wstring_view share);

// Each key typed while a listing is current. True when it took the key, which then runs no binding.
bool dir_type_ahead(wchar_t key);
// A new listing, or a folder just entered: a blank typed first sets the current folder.
void mark_listing_fresh();

// Every listing starts without marks.
void forget_listing_marks();

// Quitting a listing ends the way back through its folders; quitting the top-level view lets it be built anew.
void quit_listing(Document& document);

// The entry lines that a listing of this folder would show, for a preview; no listing changes.
std::vector<std::wstring> folder_preview_lines(std::wstring_view folder);
