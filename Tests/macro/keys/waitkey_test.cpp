#include "StdLib/text.h"
#include "macro/interpreter/definitions.h"
#include "macro/keys/keys_test.h"
#include "macro/variables/results.h"

namespace {

class WaitKey : public KeysTest {
protected:
    // The keys are there before the command reads them.
    static std::wstring wait_with(std::wstring_view macro, std::initializer_list<KeyCode> keys) {
        for (const KeyCode key : keys)
            stuff_key(key);
        gWaitKey = L"-";
        return run(macro);
    }
};

TEST_F(WaitKey, TakesOnlyTheKeysOfItsListOrClass) {
    const KeyCode f1 = find_key_by_name(L"f1")->code;
    const struct {
        std::wstring macro;
        std::initializer_list<KeyCode> keys;
        std::wstring waitKey;
        int beeps;
        std::wstring error = {};
    } cases[] = {
        {L"[waitkey]", {L'q'}, L"Q", 0},
        {L"[waitkey]", {kKeyEnter}, L"enter", 0},
        {L"[waitkey y/n/esc]", {L'x', L'y'}, L"Y", 1},
        {L"[waitkey y/n/esc]", {kKeyEsc}, L"-", 0, L"Process/UserGiveUp"},
        {L"[waitkey ALPHA]", {L'7', L'q'}, L"Q", 1},
        {L"[waitkey numeric/y/f1]", {L'y', L'4'}, L"4", 1},
        {L"[waitkey numeric/y/f1]", {f1}, L"f1", 0},
        {L"[waitkey alphanumericX/enter]", {L'-', kKeyEnter}, L"enter", 1},
        {L"[waitkey y/nokey]", {L'y'}, L"-", 0, L"Process/WaitKeyNameError"},
    };
    for (const auto& [macro, keys, waitKey, expectedBeeps, error] : cases) {
        SCOPED_TRACE(printable(macro));
        beeps = 0;
        EXPECT_EQ(wait_with(macro, keys), error);
        EXPECT_EQ(gWaitKey, waitKey);
        EXPECT_EQ(beeps, expectedBeeps);
        while (next_input_key(KeyWait::No) != kNoKey) {
        }
    }
}

TEST_F(WaitKey, TheSettingsDumpListsEveryKeyMacroAndVariable) {
    run(L"[def probe=[beep]][def empty=][%@count=12][%@name='甲']");
    ASSERT_EQ(run(L"[e .KEYDEFS]"), L"");
    const std::wstring all = text();
    const std::vector<std::wstring_view> lines = split(all, L'\n');
    EXPECT_EQ(std::ranges::count_if(lines, [](std::wstring_view line) { return line.starts_with(L"def "); }),
              kKeyCount +
                  std::ranges::count_if(gDefMacros.all(), [](const DefMacro& macro) { return !macro.body.empty(); }));
    EXPECT_NE(std::ranges::find(lines, L"def f2=[save]"), lines.end());
    EXPECT_NE(std::ranges::find(lines, L"def probe=[beep]"), lines.end());
    EXPECT_EQ(std::ranges::find(lines, L"def empty="), lines.end());
    EXPECT_NE(std::ranges::find(lines, L"%@count=12"), lines.end());
    EXPECT_NE(std::ranges::find(lines, L"%@name=\"甲\""), lines.end());
    EXPECT_NE(std::ranges::find(lines, L"set TABS 9 +8"), lines.end());
    EXPECT_EQ(value(L"%Line"), std::to_wstring(lines.size()));
}

} // namespace
