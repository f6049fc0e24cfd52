#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/settings/folders.h"
#include "edit/services.h"
#include "support/editor_test.h"

void PrintTo(const FormField& field, std::ostream* out) {
    *out << field.top_line << '-' << field.bottom_line << ':' << field.left_column << '-' << field.right_column;
}

namespace {

// Moving into a cell would enter form mode by itself.
class Fields : public EditorTest {
    const ScopedValue<int> noAutoForm{gAutoForm, 0};
};

// Two cells on top, one below that spans them.
constexpr std::wstring_view kTable = L"┌──┬────┐\n"
                                     L"│甲乙│丙丁戊己│\n"
                                     L"├──┴────┤\n"
                                     L"│丙            │\n"
                                     L"│              │\n"
                                     L"└───────┘\n"
                                     L"after";

FormField field(LineNo top, LineNo bottom, int left, int right) {
    return {
        .top_line = top, .bottom_line = bottom, .left_column = left, .right_column = right, .opened_at_joint = true};
}

TEST_F(Fields, AScanFindsEveryCellByLineAndColumn) {
    set_text(concat(L"text\n", kTable));
    EXPECT_THAT(scan_table_cells(*gCurrentDocument, 1),
                testing::ElementsAre(field(2, 2, 2, 5), field(2, 2, 8, 15), field(4, 5, 2, 15)));
}

TEST_F(Fields, CellsOfAWideTableStayInTheirRows) {
    // Far right columns must not sort before the cells of the next row.
    const std::wstring rule(150, L'─');
    const std::wstring blanks(150 * 2, L' ');
    set_text(concat(L"┌", rule, L"┬──┐\n│", blanks, L"│  │\n├", rule, L"┼──┤\n│", blanks, L"│  │\n└", rule, L"┴──┘"));
    const std::vector<FormField> cells = scan_table_cells(*gCurrentDocument, 0);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[1], field(1, 1, 304, 307));
    EXPECT_EQ(cells[2], field(3, 3, 2, 301));
}

TEST_F(Fields, ABrokenOrUnclosedTableGivesNoCellThatIsNotClosed) {
    const std::pair<std::wstring_view, std::size_t> cases[] = {
        {L"┌──┬──┐\n│    │    │", 0},
        {L"┌──┬──┐\n│    │    │\n└──┘", 1},
        {L"┌──┬──┐\n│    │    │\n└──┴──┘\n┌──┬──┐\n│    ─    │\n└──┴──┘", 2},
    };
    for (const auto& [table, count] : cases) {
        set_text(table);
        EXPECT_EQ(scan_table_cells(*gCurrentDocument, 0).size(), count) << printable(table);
    }
}

TEST_F(Fields, ThePlaceFindsItsFieldAndABorderNone) {
    set_text(kTable);
    ASSERT_EQ(run(L"[down][right][right][form]"), L"");
    ASSERT_EQ(gFormFields.size(), 3u);
    EXPECT_EQ(find_field_at(3, 1), 0);
    EXPECT_EQ(find_field_at(13, 1), 1);
    EXPECT_EQ(find_field_at(6, 1), -1);
    EXPECT_EQ(find_field_at(5, 2), -1);
    EXPECT_EQ(find_field_at(7, 4), 2);
    EXPECT_EQ(value(L"%FieldNo"), L"3");
    EXPECT_EQ(value(L"%Field"), L"1");
}

TEST_F(Fields, OfTwoFieldsOverOnePlaceTheNearerCornerWins) {
    const ScopedValue fields(gFormFields, {field(0, 9, 0, 9), field(2, 9, 2, 9)});
    EXPECT_EQ(find_field_at(3, 3), 1);
    EXPECT_EQ(find_field_at(1, 3), 0);
    EXPECT_EQ(find_field_at(0, 10), -1);
}

TEST_F(Fields, FormEntersAtTheCursorsCellAndLeavesBelowTheTable) {
    set_text(concat(L"text\n", kTable));
    run(L"[down][down][right][right][right][right][right][right][right]");
    ASSERT_EQ(run(L"[form]"), L"");
    EXPECT_TRUE(in_form_mode());
    EXPECT_EQ(gCurrentField, 1);
    EXPECT_EQ(value(L"%Line"), L"3");
    EXPECT_EQ(value(L"%Column"), L"9");
    ASSERT_EQ(run(L"[form]"), L"");
    EXPECT_FALSE(in_form_mode());
    EXPECT_TRUE(gFormFields.empty());
    EXPECT_EQ(value(L"%Line"), L"8");
    EXPECT_EQ(value(L"%Column"), L"1");
}

TEST_F(Fields, FormDoesNothingOffATableOrOnABorder) {
    set_text(concat(L"text\n", kTable));
    EXPECT_EQ(run(L"[form]"), L"");
    EXPECT_FALSE(in_form_mode());
    EXPECT_EQ(run(L"[down][form]"), L"");
    EXPECT_FALSE(in_form_mode());
    EXPECT_EQ(text(), concat(L"text\n", kTable));
}

TEST_F(Fields, FieldMovesGoByIndexOrByStepAndEndOnABorder) {
    const struct {
        std::wstring_view keys;
        int field; // -1: form mode ended
        std::wstring_view place;
    } cases[] = {
        {L"[next field]", 1, L"2,9"},
        {L"[next field][prev field][prev field]", 0, L"2,3"},
        {L"[last field][next field]", 2, L"4,3"},
        {L"[next field][first field]", 0, L"2,3"},
        {L"[field 2]", 1, L"2,9"},
        {L"[field 99]", 2, L"4,3"},
        {L"[next field][field 0]", 0, L"2,3"},
        {L"[next field][field]", 0, L"2,3"},
        {L"[last field][bottom field][top field]", 2, L"4,3"},
        {L"[last field][bottom field]", 2, L"5,3"},
        {L"[last field][end field]", 2, L"4,5"},
        {L"[next field][end field][begin field]", 1, L"2,9"},
        {L"[last field][right][right][right][field fnb]", 2, L"4,3"},
        {L"[field right]", 0, L"2,5"},
        {L"[field right][field right]", -1, L"2,7"},
        {L"[field down]", -1, L"3,3"},
        {L"[last field][field down]", 2, L"5,3"},
        {L"[last field][field up]", -1, L"3,3"},
    };
    for (const auto& [keys, field, place] : cases) {
        set_text(kTable);
        ASSERT_EQ(run(L"[down][right][form]"), L"");
        ASSERT_TRUE(in_form_mode());
        EXPECT_EQ(run(keys), L"") << printable(keys);
        EXPECT_EQ(in_form_mode() ? gCurrentField : -1, field) << printable(keys);
        EXPECT_EQ(value(L"%Line") + L"," + value(L"%Column"), place) << printable(keys);
        leave_form();
    }
    // The first and the last column that the field's text takes on the cursor's line.
    set_text(kTable);
    ASSERT_EQ(run(L"[down][right][form][last field]"), L"");
    EXPECT_EQ(value(L"%FieldFnb") + L"," + value(L"%FieldLnb"), L"3,4");
    ASSERT_EQ(run(L"[down]"), L"");
    EXPECT_EQ(value(L"%FieldFnb") + L"," + value(L"%FieldLnb"), L"3,3") << "a blank line gives the field's left";
}

// From the box lines alone the form goes to the field at the cursor as every entry does: to its top-left unless it
// is the first, to the first from a border. Input takes the text of the field it comes from.
TEST_F(Fields, ForceFormEntersFromABorderToo) {
    for (const auto& [keys, field, place] : {std::tuple{L"[down][down][force form]", 0, L"3,1"},
                                             {L"[down][right][right][force form]", 0, L"2,5"},
                                             {L"[down][right][right][right][right][right][force form]", 1, L"2,9"}}) {
        SCOPED_TRACE(printable(keys));
        set_text(L"┌──┐\n│xy  │\n└──┘");
        ASSERT_EQ(run(L"[down][right][form][form]"), L"");
        ASSERT_EQ(value(L"%Input"), L"xy");
        set_text(kTable);
        ASSERT_EQ(run(keys), L"");
        EXPECT_TRUE(in_form_mode());
        EXPECT_EQ(gCurrentField, field);
        EXPECT_EQ(value(L"%Line") + L"," + value(L"%Column"), place);
        EXPECT_EQ(value(L"%Input"), L"甲乙");
    }
}

// Deleting lines under a form leaves fields that are no longer there: marking the field finds them again first.
TEST_F(Fields, MarkingAFieldAfterItsLinesWentMarksOnlyLinesThatAreThere) {
    set_text(kTable);
    ASSERT_EQ(run(L"[line 4][mark line][bottom][mark line][line 4][right][form]"), L"");
    ASSERT_TRUE(in_form_mode());
    ASSERT_EQ(run(L"[delete mark][mark line]"), L"");
    EXPECT_EQ(text(), L"┌──┬────┐\n│甲乙│丙丁戊己│\n├──┴────┤");
    ASSERT_TRUE(*gCurrentMark);
    EXPECT_LT(gCurrentMark->lastLineNo, gCurrentDocument->totalLines);
    EXPECT_EQ(gCurrentMark->firstLineNo, gCurrentDocument->currentLineNo);
}

TEST_F(Fields, MarkAsFormMakesTheBlockTheOnlyField) {
    set_text(L"abcdef\nghijkl\nmnopqr");
    EXPECT_EQ(run(L"[mark as form]"), L"Mark/RequireBlock");
    ASSERT_EQ(run(L"[right][mark block][down][right][right][mark block][mark as form]"), L"");
    EXPECT_TRUE(in_form_mode());
    EXPECT_EQ(gFormFields,
              (std::vector{FormField{.top_line = 0, .bottom_line = 1, .left_column = 1, .right_column = 3}}));
    EXPECT_EQ(value(L"%FieldLeft") + value(L"%FieldRight") + value(L"%FieldTop") + value(L"%FieldBottom"), L"2412");
}

TEST_F(Fields, ASingleCellIsTakenFromTheLinesAroundTheCursor) {
    const auto plain = [](LineNo top, LineNo bottom, int left, int right) {
        return FormField{.top_line = top, .bottom_line = bottom, .left_column = left, .right_column = right};
    };
    const struct {
        std::wstring_view text;
        std::wstring_view keys;
        std::optional<FormField> cell;
    } cases[] = {
        {L"│ab│cd│\n│ef│gh│\n", L"[right][right][right][right][right]", plain(0, 1, 6, 7)},
        // A side that the cursor's line lacks comes from a line below or above.
        {L"│ab│cd│\n│ef│gh\n", L"[down][right][right][right][right]", plain(0, 1, 6, 7)},
        {L"│ab│cd\n│ef│gh│\n", L"[right][right][right][right][right]", plain(0, 1, 6, 7)},
        {L"│abcd│\n  efgh│\n", L"[down][right][right][right]", plain(0, 1, 2, 5)},
        {L"  abcd│\n  efgh│\nx", L"[right][right][right]", std::nullopt},
    };
    for (const auto& [text, keys, cell] : cases) {
        set_text(text);
        gInfoKey = {};
        ASSERT_EQ(run(concat(keys, L"[form]")), L"") << printable(text);
        EXPECT_EQ(in_form_mode(), cell.has_value()) << printable(text);
        EXPECT_EQ(gFormFields, cell ? std::vector{*cell} : std::vector<FormField>{}) << printable(text);
        EXPECT_EQ(gInfoKey, L"Mark/NoMarkSaved") << printable(text);
        leave_form();
    }
    // The user's own mark is kept.
    set_text(L"│ab│cd│\n│ef│gh│\nmark");
    run(L"[bottom][mark line][top][right][right][right][right][right]");
    gInfoKey = {};
    ASSERT_EQ(run(L"[form]"), L"");
    EXPECT_TRUE(in_form_mode());
    EXPECT_EQ(gInfoKey, L"");
    EXPECT_EQ(gCurrentMark->type, MarkType::Line);
}

TEST_F(Fields, TableFileMarkersMakeFieldsAndLabelsAreNone) {
    write_file(L"TABLE\\markers.tab", "\xEF\xBB\xBF"
                                      "┌─┬─────┐\n"
                                      "│名│<         │\n"
                                      "│  │         >│\n"
                                      "└─┴─────┘\n");
    set_text(L"above\nbelow");
    ASSERT_EQ(run(L"[down][form " + path(L"TABLE\\markers.tab") + L"]"), L"");
    EXPECT_EQ(text(), L"above\n┌─┬─────┐\n│名│          │\n│  │          │\n└─┴─────┘\nbelow");
    EXPECT_TRUE(gCurrentDocument->modified);
    ASSERT_TRUE(in_form_mode());
    EXPECT_EQ(gFormFields,
              (std::vector{FormField{
                  .top_line = 2, .bottom_line = 3, .left_column = 6, .right_column = 15, .opened_by_marker = true}}));
    EXPECT_EQ(run(L"[undo]"), L"");
    EXPECT_EQ(text(), L"above\nbelow");
}

TEST_F(Fields, AMissingTableFileOrAReadOnlyDocumentChangesNothing) {
    write_file(L"TABLE\\one.tab", "┌──┐\n│  │\n└──┘\n");
    set_text(L"text");
    EXPECT_EQ(run(L"[form " + path(L"TABLE\\none.tab") + L"]"), L"File/NameError");
    gCurrentDocument->readOnly = true;
    EXPECT_EQ(run(L"[form " + path(L"TABLE\\one.tab") + L"]"), L"Process/ReadOnly");
    gCurrentDocument->readOnly = false;
    EXPECT_EQ(text(), L"text");
    EXPECT_FALSE(in_form_mode());
}

} // namespace

namespace {

using AutoForm = EditorTest;

TEST_F(AutoForm, MovingIntoACellsTextEntersFormModeAndOntoABorderDoesNot) {
    const ScopedValue on(gAutoForm, true);
    set_text(concat(L"text\n", kTable));
    run(L"[down]");
    EXPECT_FALSE(in_form_mode());
    run(L"[down]");
    EXPECT_FALSE(in_form_mode()) << "on the border";
    run(L"[right]");
    ASSERT_TRUE(in_form_mode());
    EXPECT_EQ(value(L"%Line") + L"," + value(L"%Column"), L"3,3");
    EXPECT_EQ(gCurrentField, 0);
    run(L"[field down]");
    EXPECT_FALSE(in_form_mode()) << "on the line between the rows";
    run(L"[field down]");
    EXPECT_TRUE(in_form_mode());
    EXPECT_EQ(gCurrentField, 2);
    run(L"[free form][up][down]");
    EXPECT_FALSE(in_form_mode());
}

TEST_F(Fields, UndoInAFieldOtherThanTheFirstEntersTheFormAgainAtItsTopLeft) {
    set_text(kTable);
    ASSERT_EQ(run(L"[line 4][column 6][form][column 7]\"x\""), L"");
    ASSERT_EQ(gCurrentField, 2);
    ASSERT_EQ(run(L"[undo]"), L"");
    EXPECT_EQ(text(), kTable);
    ASSERT_TRUE(in_form_mode());
    EXPECT_EQ(value(L"%Line") + L"," + value(L"%Column"), L"4,3");
}

TEST_F(AutoForm, EnteringInAFieldOtherThanTheFirstTakesTheCursorToItsTopLeft) {
    const ScopedValue on(gAutoForm, true);
    set_text(concat(L"text\n", kTable));
    run(L"[down][down][column 12]");
    ASSERT_TRUE(in_form_mode());
    EXPECT_EQ(gCurrentField, 1);
    EXPECT_EQ(value(L"%Line") + L"," + value(L"%Column"), L"3,9");
}

} // namespace

namespace {

TEST_F(Fields, PlainMovesStayInTheFieldOrEndFormMode) {
    set_text(kTable);
    ASSERT_EQ(run(L"[down][right][form]"), L"");
    ASSERT_EQ(gCurrentField, 0);
    run(L"[right][right][right][right]");
    EXPECT_EQ(value(L"%Column"), L"7") << "held within the field, or just behind it";
    EXPECT_TRUE(in_form_mode());
    run(L"[down]");
    EXPECT_FALSE(in_form_mode()) << "on a border";
}

} // namespace

namespace {

TEST_F(Fields, ASavedTableIsFilledAgainByItsName) {
    set_text(L"┌──┬──┐\n│    │    │\n└──┴──┘");
    expect_box(IDYES);
    ASSERT_EQ(run(L"[save " + path(L"blank.TAB") + L"]"), L"");
    EXPECT_EQ(read_file(concat(gUserDir, L"\\TABLE.LST")),
              "SAMPLE.TAB   7  28   7  28  200\r\nblank.TAB   2   6   2   6   40\r\n");
    ASSERT_EQ(run(L"[new]"), L"");
    set_text(L"before");
    ASSERT_EQ(run(L"[form blank.TAB]"), L"");
    EXPECT_EQ(text(), L"┌──┬──┐\n│    │    │\n└──┴──┘\nbefore");
    ASSERT_TRUE(in_form_mode());
    EXPECT_EQ(gFormFields.size(), 2u);
    EXPECT_EQ(value(L"%Line") + L"," + value(L"%Column"), L"2,3");
    ASSERT_EQ(run(LR"([next field]"乙")"), L"");
    EXPECT_EQ(text(), L"┌──┬──┐\n│    │乙  │\n└──┴──┘\nbefore");
    // Its layout is fixed: what does not fit changes nothing.
    EXPECT_EQ(run(LR"("丙丁")"), L"Form/FieldFull");
    EXPECT_EQ(text(), L"┌──┬──┐\n│    │乙丙│\n└──┴──┘\nbefore");
    EXPECT_EQ(value(L"%Line") + L"," + value(L"%Column"), L"2,13") << "where the refused key found it";

    // The shape is known from TABLE.LST.
    ASSERT_EQ(run(L"[form][top][down][right][form]"), L"");
    EXPECT_TRUE(in_form_mode());
    EXPECT_TRUE(gFieldsFromFile);
    // On a border, in no field of the file, the fields come from the box lines, and the cursor stays.
    ASSERT_EQ(run(L"[form][top][down][form]"), L"");
    EXPECT_TRUE(in_form_mode());
    EXPECT_FALSE(gFieldsFromFile);
    EXPECT_EQ(value(L"%Line") + L"," + value(L"%Column"), L"2,1");
}

// Input holds the first 79 units of the field's text, never half of a character, trimmed of the blanks around it:
// blanks before the text count towards the 79.
TEST_F(Fields, InputIsCutAtWholeCharactersAndThenTrimmed) {
    const std::wstring rule(41, L'─');
    for (const auto& [cell, input] : {
             std::pair{concat(std::wstring(78, L'a'), L"𠀀  "), std::wstring(78, L'a')},
             {concat(L"     ", std::wstring(77, L'b')), std::wstring(74, L'b')},
             {concat(L"  ", std::wstring(76, L'c'), L"   d"), std::wstring(76, L'c')},
         }) {
        SCOPED_TRACE(printable(cell));
        set_text(concat(L"┌", rule, L"┐\n│", cell, L"│\n└", rule, L"┘"));
        ASSERT_EQ(run(L"[down][right][form]"), L"");
        ASSERT_TRUE(in_form_mode());
        EXPECT_EQ(value(L"%Input"), input);
    }
}

// TABLE.LST is written with the name as it is, blanks and all, and read back by the five numbers at the end of the
// line.
TEST_F(Fields, ATableFileWhoseNameHoldsBlanksIsFoundByItsShape) {
    const std::wstring list = concat(gUserDir, L"\\TABLE.LST");
    const ScopeExit removeList([&] { DeleteFileW(list.c_str()); });
    set_text(L"┌──┐\n│    │\n│    │\n└──┘");
    expect_box(IDYES);
    ASSERT_EQ(run(L"[save \"" + path(L"two  words.TAB") + L"\"]"), L"");
    EXPECT_TRUE(read_file(list).ends_with("\ntwo  words.TAB   3   3   3   3   40\r\n")) << read_file(list);
    ASSERT_EQ(run(L"[new]"), L"");
    set_text(L"┌──┐\n│    │\n│    │\n└──┘");
    ASSERT_EQ(run(L"[down][right][form]"), L"");
    EXPECT_TRUE(in_form_mode());
    EXPECT_TRUE(gFieldsFromFile);
}

TEST_F(Fields, ATableFileThatMatchesButLeavesNoFieldGivesWayToTheBoxLines) {
    // Its one cell holds a label.
    set_text(L"┌──┐\n│標  │\n└──┘");
    expect_box(IDYES);
    ASSERT_EQ(run(L"[save " + path(L"label.TAB") + L"]"), L"");
    ASSERT_EQ(run(L"[new]"), L"");
    set_text(L"┌──┐\n│    │\n└──┘");
    ASSERT_EQ(run(L"[down][right][form]"), L"");
    EXPECT_TRUE(in_form_mode());
    EXPECT_FALSE(gFieldsFromFile);
    EXPECT_EQ(gFormFields.size(), 1u);
}

} // namespace

namespace {

// The cell is taken from the box lines around the cursor.
TEST_F(Fields, ATableThatClosesNoCellIsOneCellAroundTheCursor) {
    const struct {
        std::wstring_view table;
        LineNo bottom;
    } cases[] = {{L"┌──┬──┐\n│    │ab", 1}, {L"┌──┬──┐\n│    │ab\n│    │ab", 2}};
    for (const auto& [table, bottom] : cases) {
        set_text(table);
        EXPECT_EQ(run(L"[down][end line][left][form]"), L"") << printable(table);
        EXPECT_EQ(gInfoKey, L"Mark/NoMarkSaved") << printable(table);
        EXPECT_EQ(gFormFields,
                  (std::vector{FormField{.top_line = 1, .bottom_line = bottom, .left_column = 8, .right_column = 11}}))
            << printable(table);
        leave_form();
    }
}

} // namespace

namespace {

// Box lines whose corners make no shape, and box lines without a top.
TEST_F(Fields, WithoutATableTopOrAShapeTheBoxLinesAroundTheCursorCount) {
    // No bottom corners: the scan would close only the first cell.
    set_text(L"┌──┬──┐\n│甲  │乙  │\n┼──┼");
    EXPECT_EQ(run(L"[line 2][column 10][form]"), L"");
    ASSERT_TRUE(in_form_mode());
    EXPECT_EQ(gFormFields,
              (std::vector{FormField{.top_line = 1, .bottom_line = 1, .left_column = 8, .right_column = 11}}));
    leave_form();

    // A table file named there goes in above the highest of the box lines, not among them.
    const std::wstring file = concat(gUserDir, L"\\table\\edge.tab");
    write_file(file, "┌──┐\r\n│    │\r\n└──┘\r\n");
    const ScopeExit removeFile([&] { DeleteFileW(file.c_str()); });
    set_text(L"│ab│\n│cd│");
    EXPECT_EQ(run(L"[line 2][column 3][form edge.tab]"), L"");
    EXPECT_EQ(printable(text()), printable(L"┌──┐\n│    │\n└──┘\n│ab│\n│cd│"));
    EXPECT_TRUE(in_form_mode());
}

} // namespace
