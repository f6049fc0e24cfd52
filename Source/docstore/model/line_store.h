// The rule by which any text becomes stored lines, and where their nodes come from.
#pragma once

#include "docstore/model/document.h"

// Raised whenever a text was too long for one line and was cut. The reader lowers it first and looks afterwards.
extern bool gLongLineMet;

// The TABEXPAND option. Stored lines have their tabs expanded unless it is Off; Space matters to typing and pasting.
enum class TabExpand { Off, On, Space };
extern TabExpand gTabExpand;

constexpr int kDefaultTabWidth = 8;

// Set when the last `e` had option words: to their tab width, or kDefaultTabWidth when they gave none. It overrules
// TABEXPAND until the next `e`, and 0 keeps tabs.
extern std::optional<int> gLoadTabWidth;

// The indent that a line's node keeps: its leading blanks, and 0 for a line of blanks only.
int line_indent(std::wstring_view text);

// Replaces each tab by blanks up to the next display column that is a multiple of the load tab width.
std::wstring expand_tabs(std::wstring_view text);

// The rest is for model/ and the readers. Everyone else uses lines.h.

// Makes two nodes neighbours; null stands for the start or the end of the document.
void join_nodes(Document& document, TextLine* upper, TextLine* lower);

// An empty, unlinked node. Released nodes are used again, the oldest first.
TextLine* alloc_text_line();
void release_text_line(TextLine* line);

// Gives a node of the document its text: without the line end, with tabs expanded, and cut into further nodes linked
// behind it when it is too long. Returns how many those are. It counts their units, and leaves the rest to the caller.
int store_line_text(Document& document, TextLine& line, std::wstring_view text);

// How many nodes store_line_text makes of a text, under the present tab settings.
int stored_line_count(std::wstring_view text);

// The same for an empty node and a text that is taken as it is.
int store_line_verbatim(Document& document, TextLine& line, std::wstring_view text);
