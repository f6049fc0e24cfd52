#include "StdLib/text.h"
#include "docstore/files/file_options.h"
#include "docstore/model/big_file.h"
#include "docstore/model/document.h"
#include "edit/cursor/caret.h"
#include "edit/forms/html_table.h"
#include "edit/reflow/reflow_rules.h"
#include "edit/reflow/soft_wrap.h"
#include "macro/builtins/sound.h"
#include "macro/options/option.h"
#include "macro/options/option_table.h"
#include "macro/options/plain_options.h"
#include "support/editor_test.h"

#include <functional>
#include <set>

namespace {

using SetCommand = EditorTest;

TEST_F(SetCommand, EveryActionBelongsToOneOptionOfTheTable) {
    std::set<std::wstring_view> names;
    for (const OptionAction& action : registered_rows<OptionAction>()) {
        const SettingEntry* setting = find_setting(action.name);
        EXPECT_TRUE(setting && setting->name == action.name && names.insert(action.name).second)
            << printable(action.name);
    }
    // An option that is applied does something; one that only keeps its value says so in the table.
    for (const SettingEntry& setting : gSettingTable) {
        EXPECT_EQ(find_setting(to_lower(setting.name)), &setting) << printable(setting.name);
        EXPECT_EQ(names.contains(setting.name), setting.use == SettingEntry::Use::Applied) << printable(setting.name);
    }
}

TEST_F(SetCommand, KeepsTheValueWithoutItsComment) {
    const std::tuple<std::wstring, std::wstring, std::wstring> cases[] = {
        {L"[SET Wrap a  b   ;; why ;; so]", L"wrap", L"a  b"},
        {L"[set wrap ;;a b;;c]", L"wrap", L";;a b;;c"},
        {L"[set wrap 1 \"x ;; y\"]", L"wrap", L"1 \"x ;; y\""},
        {L"[set wrap 1 2 3 4 5 6 7 8 9 10 ;; long]", L"wrap", L"1 2 3 4 5 6 7 8 9 10"},
        {L"[%n=7][set userhint3 %n]", L"userhint", L"7"},
    };
    for (const auto& [macro, name, stored] : cases) {
        EXPECT_EQ(run(macro), L"");
        EXPECT_EQ(find_setting(name)->value, stored);
    }
    // An action that counts the value's words does not see the comment's.
    EXPECT_EQ(run(L"[set backup off ;; no undo]"), L"");
    EXPECT_EQ(value(L"%Backup"), L"0");
}

TEST_F(SetCommand, ReadsSwitchesByTheirBeginning) {
    run(L"[set hscroll Yes!]'%Hscroll'[set hscroll none]'%Hscroll'[set hscroll maybe]'%Hscroll'");
    EXPECT_EQ(text(), L"10-1");
    // A switch that a variable reads gives 1, 0, or -1 for any other word; "!" reads it as 1 minus that.
    const std::tuple<std::wstring_view, std::wstring_view> switches[] = {
        {L"hscroll", L"%Hscroll"}, {L"autoform", L"%AutoForm"}, {L"followpath", L"%IsFollowPath"}};
    for (const auto& [option, variable] : switches) {
        for (const auto& [word, read, negated] :
             {std::tuple{L"ON", L"1", L"0"}, {L"no", L"0", L"1"}, {L"2", L"-1", L"2"}}) {
            EXPECT_EQ(run(concat(L"[set ", option, L" ", word, L"]")), L"");
            EXPECT_EQ(value(variable), read) << printable(option) << " " << printable(word);
            EXPECT_EQ(value(concat(L"!", variable)), negated) << printable(option) << " " << printable(word);
        }
    }
    run(L"[set sound off][set sound maybe][set autosync on][sync toggle][set dirty off]");
    EXPECT_FALSE(gSoundOn);
    EXPECT_FALSE(gAutoSync);
    EXPECT_FALSE(gCurrentDocument->modified);
}

// A number of the table is read as a number: a word that is none reads as 0, and is no error.
TEST_F(SetCommand, ReadsNumbersWithoutAnExpression) {
    const KeptGlobals kept(gBigFileSettings, gShortCaretHeight);
    const std::tuple<std::wstring_view, std::function<int()>, int> cases[] = {
        {L"[set screenreflow 30 x]", [] { return gScreenReflow; }, 31},
        {L"[set screenreflow wide]", [] { return gScreenReflow; }, 1},
        {L"[set cursorheight low]", [] { return gShortCaretHeight.value_or(-1); }, 0},
        {L"[set cursorheight 3 ;; dots]", [] { return gShortCaretHeight.value_or(-1); }, 3},
        {L"[set bigfile 100]", [] { return gBigFileSettings.thresholdMb; }, 100},
        {L"[set bigfile big . 30001]", [] { return gBigFileSettings.thresholdMb; }, 4},
        {L"[set bigfile . . 30001]", [] { return gBigFileSettings.residentLines; }, 30001},
    };
    for (const auto& [macro, option, expected] : cases) {
        EXPECT_EQ(run(macro), L"") << printable(macro);
        EXPECT_EQ(option(), expected) << printable(macro);
    }
    run(L"[set screenreflow off]");
}

// A value that names a word begins with it, in any case; one that is only the word's beginning names nothing.
TEST_F(SetCommand, ReadsNamedValuesByTheirBeginning) {
    const KeptGlobals kept(gCopyFormDiv, gMarginQuery);
    run(L"[set copyformdiv EachLines][set marginquery NoChange!]");
    EXPECT_EQ(gCopyFormDiv, CellBlocks::EachLine);
    EXPECT_EQ(gMarginQuery, MarginQuery::KeepIndentation);
    run(L"[set copyformdiv one][set marginquery o]");
    EXPECT_EQ(gCopyFormDiv, CellBlocks::EachLine);
    EXPECT_EQ(gMarginQuery, MarginQuery::KeepIndentation);
}

TEST_F(SetCommand, ADocumentMadeReadOnlyKeepsItsChangesUnsaved) {
    run(L"'x'[set filereadonly on]");
    EXPECT_EQ(value(L"%IsFileReadOnly"), L"1");
    EXPECT_TRUE(gCurrentDocument->modified);
}

TEST_F(SetCommand, ReportsAnUnknownOptionAndFailsOnAValueThatItCannotUse) {
    for (const std::wstring_view macro : {L"[set nonsense 1]", L"[set sound]", L"[set]"}) {
        expect_box();
        run(macro);
        EXPECT_EQ(box_captions().back(), get_message_text(L"Process/NoSuchSet"));
    }
    EXPECT_EQ(run(L"[set keyboard fast]"), L"");
    EXPECT_EQ(run(L"[set numberconv2 on]"), L"Process/NoSuchSet");
    EXPECT_EQ(run(L"[set keyboard x]"), L"Process/NoSuchSet");
    EXPECT_EQ(find_setting(L"keyboard")->value, L"x");
}

TEST_F(SetCommand, ACodePageThatHasNoNameChangesNothing) {
    run(L"[set codepage 936][set filecodepage big5]");
    const std::tuple<std::wstring_view, std::wstring_view> cases[] = {
        {L"[set codepage nonsense]", L"Process/NoSuchSet"},
        {L"[set codepage \"\"]", L"Process/NoSuchSet"},
        {L"[set filecodepage nonsense]", L""},
        {L"[set filecodepage +bom]", L""},
    };
    for (const auto& [macro, error] : cases) {
        EXPECT_EQ(run(macro), error) << printable(macro);
        EXPECT_EQ(default_encoding(), (Encoding{kCodePageGbk, false})) << printable(macro);
        EXPECT_EQ(gCurrentDocument->codePage, kCodePageBig5) << printable(macro);
    }
}

} // namespace
