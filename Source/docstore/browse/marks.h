// Marked entries of a listing: the mark cell holds kMarkCell, and the marked lines are coloured.
#pragma once

#include <span>
#include <string>
#include <vector>

// The full paths of the marked entries of the current listing, from the top.
std::vector<std::wstring> marked_entry_paths();

// Sends files and folders to the recycle bin, without asking. Tests replace it.
extern bool (*gRecycleFiles)(std::span<const std::wstring> paths);

// `dir.delete` in a listing: the marked entries, and nothing else, go to the recycle bin.
void delete_marked_entries();
