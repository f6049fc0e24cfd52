// Checking the box lines of tables as text, and mending the usual damage.
#pragma once

#include "docstore/model/document.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

// The first line whose table is damaged: a top line without its right corner, a line that does not end under that
// corner, a cell with a stray line in it, or lines that meet without a joint. A table without its bottom is damaged
// at the document's last line.
std::optional<LineNo> find_broken_table_line(Document& document);

// Once a run, where the menus are the shipped ones, a user who stops a repair is told how to find such lines.
extern bool gToldHowToFindBrokenLines;

// One line of replace.dat: what stands in a damaged line, and what it should be.
struct ReplacePair {
    std::wstring from; // at most kMaxReplaceFrom units
    std::wstring to;   // at most kMaxReplaceTo units
};
constexpr int kMaxReplaceFrom = 4;
constexpr int kMaxReplaceTo = 2;
constexpr int kMaxReplacePairs = 128;

// "from,to" a line; ";" begins a comment, an "x" stands for a blank. Lines that give no pair are passed over.
std::vector<ReplacePair> parse_replace_pairs(std::span<const std::wstring> lines);

// At each place the first pair whose text stands there is replaced. Nothing when no pair applied.
std::optional<std::wstring> apply_replace_pairs(std::wstring_view line, std::span<const ReplacePair> pairs);
