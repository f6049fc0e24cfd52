// A field is a rectangle of a document, usually a cell of a box-drawn table. Finding fields, and the text in them.
#pragma once

#include "docstore/model/document.h"

// Every range includes both its ends, and none includes a border.
struct FormField {
    LineNo top_line = 0;
    LineNo bottom_line = -1;
    int left_column = 0;
    int right_column = -1;
    bool opened_at_joint = false;  // a cell of the table
    bool opened_by_marker = false; // made by "<" or "^" in a table file

    bool operator==(const FormField&) const = default;

    int width() const { return right_column - left_column + 1; }
    LineNo height() const { return bottom_line - top_line + 1; }
    bool is_valid() const { return width() > 0 && height() > 0; }
    bool covers_line(LineNo lineNo) const { return lineNo >= top_line && lineNo <= bottom_line; }
    bool covers_column(int column) const { return column >= left_column && column <= right_column; }
    bool holds(int column, LineNo lineNo) const { return covers_column(column) && covers_line(lineNo); }
};

// Holds a box glyph or a drawn arrow.
bool line_is_table_line(std::wstring_view line);

// The lines of the table that begins at this line, and the first line below it.
struct TableLines {
    LineNo topLineNo = 0;
    std::vector<std::wstring> lines;
};
TableLines read_table_lines(Document& document, LineNo topLineNo);

// The cells of the table that begins at this line, by line and then by column. It ends before the first line without
// a box glyph. A cell that is not closed is left out.
std::vector<FormField> scan_table_cells(Document& document, LineNo topLineNo);

// A table file holds a table's lines, where "<" and ">" mark the corners of a field that spans cells, "^" one of a
// single place, and a cell with other text in it is a label and no field. Its lines come back with the markers
// blanked, and the fields' lines count from its first line.
struct TableFileFields {
    std::vector<FormField> fields;
    LineNo firstCornerLine = -1;
    std::vector<std::wstring> lines;
};
TableFileFields scan_table_file(std::vector<std::wstring> lines);

// Whole characters from the start that fit in so many display columns.
int units_within_columns(std::wstring_view text, int columns);

// The field's share of one line, as it stands.
std::wstring_view field_part(std::wstring_view line, const FormField& field);

// The field's lines, each without its trailing blanks and ideographic spaces.
std::vector<std::wstring> field_lines(Document& document, const FormField& field);

// Puts a text of at most the field's width into its share of a line, and blanks the rest of that share. A line that
// already reads so is not stored again.
std::wstring with_field_text(std::wstring_view line, const FormField& field, std::wstring_view text);
void set_field_line(Document& document, const FormField& field, LineNo lineNo, std::wstring_view text);

// Adds empty lines to the table below one of its lines, continuing every line that runs down from there. Marks keep
// to their text; gFormFields is the caller's part.
void grow_table_below(Document& document, LineNo lineNo, LineNo count);
