// Filling an empty box-drawn table with the cell texts that stand above it: the form a converted HTML table takes.
//
//     [0]->          a header: "[", the cell's number in table order, "]->"
//     第一格的文字   the cell's text, to the next header; "<p>" ends a paragraph
//     [1]->
//     ┌────┬────┐   the table, whose top line begins with its corner
//     │    │    │
//     └────┴────┘
#pragma once

#include "docstore/model/document.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// N for a header line "[N]->", N of one to six digits: the lines after it, up to the next header, are cell N's text.
std::optional<int> cell_header_number(std::wstring_view line);

// Each cell's text is wrapped to its width, the rows grow to hold it, it is put in, and the data lines go; an empty
// line comes below the table, and its number is the result. Nothing, with nothing changed, when the line is no header
// or no table follows.
std::optional<LineNo> fill_form_from_data(Document& document, LineNo dataLineNo);

// The same at every "[0]->" of the document.
void fill_forms_from_data(Document& document);
