// Paragraph reflow as a pure function: the lines of a paragraph in, the lines that fill the margins out. No
// non-blank character is lost, added or moved out of its order, except the hyphens of a Latin word that is split
// at a line's end, which are taken away and put in again as the lines need them.
#pragma once

#include "edit/reflow/tokens.h"

#include <string>
#include <vector>

// Joins the lines of a paragraph into one text: Chinese text without a blank, Latin words with one. A Latin word
// that a line ends with a hyphen is joined to its rest on the next line.
std::wstring join_paragraph_lines(std::span<const std::wstring_view> lines);

// Whether a blank goes between a paragraph's text so far and the text of its next line: not after a blank, nor
// between two wide characters.
bool blank_joins_lines(std::wstring_view joined, std::wstring_view next);

struct FillSettings {
    int firstIndent = 0;        // display column of the first line's text
    int continuationIndent = 0; // and of the others'
    int rightMargin = 0;        // the last column that text may use
    ReflowChoices choices;
};

// Every line takes at least one character, even when its indentation leaves no room.
std::vector<std::wstring> fill_paragraph(std::span<const ReflowToken> tokens, const FillSettings& settings);

// Both steps, for text that is already one paragraph.
std::vector<std::wstring> reflow_text(std::span<const std::wstring_view> lines, const FillSettings& settings,
                                      std::span<const std::wstring> protectedWords = {});
