// Form mode: the cursor moves from field to field of a table, and editing stays inside the current one.
//
// The fields describe the text as it was when form mode was entered. Whoever changes a table's lines leaves form mode
// first and enters it again afterwards.
#pragma once

#include "edit/forms/field.h"

#include <optional>

// By line and then by column. Empty outside form mode.
extern std::vector<FormField> gFormFields;
extern int gCurrentField;
// A copy of the current field, which outlasts form mode.
extern FormField gCurrentFieldBox;

// The AUTOFORM option's switch word: 1, 0, or -1 for another value, which also detects forms.
extern int gAutoForm;

// The first line below the table of the last form entry, where `form` puts the cursor when it leaves form mode.
extern LineNo gTableEndLine;
// The fields came from a table file, whose layout is fixed: the field job never grows such a table.
extern bool gFieldsFromFile;

// Never while the cursor is in the command line, and never inside a FieldJob.
bool in_form_mode();

// Also gives the document its own margins back. Nothing happens outside form mode.
void leave_form();

enum class FieldKinds { All, CellsOnly };

// The index of the field that holds a place, or -1. Of several, the one whose top-left corner is nearest.
int find_field_at(int column, LineNo lineNo, FieldKinds kinds = FieldKinds::All);

// The index is held within the fields. The cursor goes to the field's start unless it already was the current one.
void goto_field(int index);

// What `form` does, on the table as it is now, whether or not form mode was on. It stays off when the cursor is in no
// field. The cursor goes to the start of its field, unless that is the first.
void enter_form();

// The same without moving the cursor.
void reenter_form();

// From the box lines alone, and also when the cursor is on a border.
void force_form();

// The fields describe the text as it is now: for whoever changed it through the form.
void note_form_current();

// False when the text changed behind the form's back, and the fields had to be found again (or form mode ended).
bool form_fits_text();

// Enters form mode when the cursor has come to rest in a cell, while AUTOFORM is on.
void auto_form();

struct FieldColumns {
    int first = 0;
    int last = 0;
};

// In form mode, the columns of the current field, which the light bar keeps to on the cursor's row.
std::optional<FieldColumns> current_field_span(const Document& document);
