#include "macro/keys/key_macros.h"

#include "StdLib/text.h"
#include "docstore/settings/notices.h"
#include "macro/keys/keys_test.h"
#include "macro/keys/repeat_key.h"
#include "screen/services.h"

namespace {

const KeptGlobals kKept(gRecording, gPlaybackActive, gRepeatCount, gRepeatArmed);

class KeyMacros : public KeysTest {
protected:
    static void type_queued(std::wstring_view text) {
        for (const wchar_t unit : text) {
            if (unit == L'\n')
                queue_key(kKeyEnter);
            else if (unit <= 0xFF)
                queue_key(unit);
            else
                queue_character(unit);
        }
        run_queued_keys();
    }

    static std::wstring recorded(std::wstring_view name) {
        const std::string bytes = read_file(name);
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    }
};

TEST_F(KeyMacros, RecordingWritesRunsQuotesAndKeyNames) {
    set_text(L"");
    ASSERT_EQ(run(concat(L"[record ", path(L"keys.pro"), L"]")), L"");
    EXPECT_EQ(value(L"%InRecord"), L"1");
    type_queued(L"ab\n\"c\"中\xD840\xDC0B"
                L"d");
    execute_ime_char(L'乙'); // as the input method types
    ASSERT_EQ(run(L"[record]"), L"");
    EXPECT_EQ(value(L"%InRecord"), L"0");
    EXPECT_EQ(recorded(L"keys.pro"),
              L"\xFEFF[cursor data][insert mode]\n\"ab\"[key enter][asc 34]\"c\"[asc 34]\"中\xD840\xDC0B"
              L"d乙\"");
    EXPECT_EQ(text(), L"ab\n\"c\"中\xD840\xDC0B"
                      L"d乙");
}

// Enter that has run `record` on the command line is an ordinary key of the recording, but for the one that ends it.
TEST_F(KeyMacros, RecordingFromTheCommandLineKeepsEveryKey) {
    set_text(L"");
    press({L"esc"});
    type(concat(L"record ", path(L"typed.pro")));
    press({L"enter"});
    ASSERT_EQ(value(L"%InRecord"), L"1");
    press({L"esc"});
    type_queued(L"a\nb");
    press({L"esc"});
    type(L"record");
    press({L"enter"});
    EXPECT_EQ(value(L"%InRecord"), L"0");
    EXPECT_EQ(text(), L"a\nb");
    EXPECT_EQ(recorded(L"typed.pro"),
              L"\xFEFF[cursor command][insert mode]\n[key esc]\"a\"[key enter]\"b\"[key esc]\"record\"");
}

TEST_F(KeyMacros, ALongRecordingBreaksLinesBetweenTokens) {
    set_text(L"");
    ASSERT_EQ(run(concat(L"[record ", path(L"long.pro"), L"]")), L"");
    for (int i = 0; i < 12; ++i)
        press({L"home"});
    ASSERT_EQ(run(L"[record]"), L"");
    const std::wstring file = recorded(L"long.pro");
    const std::size_t firstBreak = file.find(L'\n', file.find(L'\n') + 1);
    ASSERT_NE(firstBreak, std::wstring::npos);
    EXPECT_EQ(file.substr(firstBreak - 10, 11), L"[key home]\n");

    // A double quote inside a run counts 18 columns.
    set_text(L"");
    ASSERT_EQ(run(concat(L"[record ", path(L"quotes.pro"), L"]")), L"");
    type_queued(L"a\"\"\"\"");
    press({L"end"});
    ASSERT_EQ(run(L"[record]"), L"");
    EXPECT_TRUE(recorded(L"quotes.pro").ends_with(L"\"[key end]\n"));
}

TEST_F(KeyMacros, PlaybackTypesTheFileAsManyTimesAsRepeatKeySays) {
    write_file(L"play.pro", "\xEF\xBB\xBF[cursor data]\r\n\"ab\"[key ENTER][asc 34]\"\xE4\xB8\xAD[\"\r\n");
    const std::wstring play = concat(L"[playback ", path(L"play.pro"), L"]");
    check_edits({
        {L"", play, L"ab\n\"中["},
        {L"", concat(L"[repeat key 3]", play), L"ab\n\"中[ab\n\"中[ab\n\"中["},
    });
    EXPECT_FALSE(gPlaybackActive);
    EXPECT_EQ(gRepeatCount, 0);
}

TEST_F(KeyMacros, AnEndlessPlaybackOfAFileWithoutKeysEnds) {
    write_file(L"empty.pro", "[cursor data]\r\n");
    set_text(L"");
    EXPECT_EQ(run(concat(L"[repeat key *][playback ", path(L"empty.pro"), L"]")), L"");
    EXPECT_FALSE(gPlaybackActive);
    EXPECT_EQ(gRepeatCount, 0);
}

TEST_F(KeyMacros, ARecordingPlaysBackAsItWasTyped) {
    set_text(L"");
    ASSERT_EQ(run(concat(L"[record ", path(L"again.pro"), L"]")), L"");
    type_queued(L"甲a\"\nb");
    ASSERT_EQ(run(L"[record]"), L"");
    set_text(L"");
    ASSERT_EQ(run(concat(L"[repeat key 2][playback ", path(L"again.pro"), L"]")), L"");
    EXPECT_EQ(text(), L"甲a\"\nb甲a\"\nb");
}

TEST_F(KeyMacros, AQuotedNameWithABlankIsRecordedAndPlayedBack) {
    set_text(L"");
    const std::wstring file = concat(L"\"", path(L"with blank.pro"), L"\"");
    ASSERT_EQ(run(concat(L"[record ", file, L"]")), L"");
    type_queued(L"ab");
    ASSERT_EQ(run(L"[record]"), L"");
    set_text(L"");
    ASSERT_EQ(run(concat(L"[playback ", file, L"]")), L"");
    EXPECT_EQ(text(), L"ab");
}

TEST_F(KeyMacros, AStopChosenFromTheMenuLeavesOutTheKeyThatOpenedIt) {
    const std::wstring header = L"\xFEFF[cursor data][insert mode]\n";
    const auto record_then_stop = [](std::wstring_view name, std::wstring_view typed, auto stop) {
        set_text(L"");
        note_key_read(kNoKey); // no key starts it, so that f12 is not its stop key
        ASSERT_EQ(run(concat(L"[record ", path(name), L"]")), L"");
        type_queued(L"ab");
        PostMessageW(gMainWindow, WM_KEYDOWN, VK_ESCAPE, 0); // leaves the menu again
        press({L"f12"});
        type_queued(typed);
        stop();
    };
    const auto from_menu = [] { execute_menu_macro(MacroText(L"[record]")); };
    record_then_stop(L"menu.pro", L"", from_menu);
    EXPECT_EQ(recorded(L"menu.pro"), header + L"\"ab\"");
    record_then_stop(L"after.pro", L"c", from_menu);
    EXPECT_EQ(recorded(L"after.pro"), header + L"\"ab\"[key f12]\"c\"");
    record_then_stop(L"key.pro", L"", [] { ASSERT_EQ(run(L"[record]"), L""); });
    EXPECT_EQ(recorded(L"key.pro"), header + L"\"ab\"[key f12]");
    // The menu opened by no key of the recording takes nothing back.
    record_then_stop(L"macro.pro", L"", [] {
        execute_ime_char(L'乙');
        PostMessageW(gMainWindow, WM_KEYDOWN, VK_ESCAPE, 0);
        ASSERT_EQ(run(L"[pulldown]"), L"");
        execute_menu_macro(MacroText(L"[record]"));
    });
    EXPECT_EQ(recorded(L"macro.pro"), header + L"\"ab\"[key f12]\"乙\"");
    EXPECT_FALSE(gRecording);
}

// Only a miss of a search that a replayed key runs ends a repeated playback; one made before it does not.
TEST_F(KeyMacros, ARepeatedPlaybackStopsAtAMissOfItsOwnSearch) {
    write_file(L"keys.pro", "\"abc\"");
    write_file(L"find.pro", "\"x\"[key f7]\"y\"");
    run(L"[def f7=[/zzz/]]");
    const std::wstring keys = concat(L"[repeat key 3][playback ", path(L"keys.pro"), L"]");
    set_text(L"");
    (void)run(L"[/zzz/]");
    execute_menu_macro(MacroText(keys));
    EXPECT_EQ(text(), L"abcabcabc");
    set_text(L"");
    execute_menu_macro(MacroText(concat(L"[repeat key 3][playback ", path(L"find.pro"), L"]")));
    EXPECT_EQ(text(), L"x");
    EXPECT_FALSE(gPlaybackActive);
    EXPECT_EQ(gRepeatCount, 0);
}

// The keys that it played would be missing from the recording, whether a key, a menu or a macro starts it. A key
// that reaches it through a macro is not kept in the recording either.
TEST_F(KeyMacros, NothingPlaysWhileRecording) {
    write_file(L"play.pro", "\"zz\"");
    const std::wstring play = concat(L"[playback \"", path(L"play.pro"), L"\"]");
    run(concat(L"[def f5=[repeat key 2]", play, L"][def f6=[playback]][def replay=[playback]][def f7=[replay]]"));
    set_text(L"");
    ASSERT_EQ(run(concat(L"[record ", path(L"rec.pro"), L"]")), L"");
    for (int i = 0; i < 4; ++i)
        expect_box();
    type_queued(L"a");
    press({L"f5", L"f6", L"f7"});
    execute_menu_macro(MacroText(play));
    type_queued(L"b");
    ASSERT_EQ(run(L"[record]"), L"");
    ASSERT_EQ(boxes().size(), 4u);
    EXPECT_EQ(boxes().back(), get_message_text(L"String/PlaybackInRecord"));
    EXPECT_EQ(text(), L"ab");
    EXPECT_EQ(recorded(L"rec.pro"), L"\xFEFF[cursor data][insert mode]\n\"ab\"");
    EXPECT_FALSE(gPlaybackActive);
}

TEST_F(KeyMacros, PlaybackStopsAtABadKeyNameOrAMissingFile) {
    write_file(L"bad.pro", "\"a\"[key nothing]\"b\"");
    set_text(L"");
    EXPECT_EQ(run(concat(L"[playback ", path(L"bad.pro"), L"]")), L"");
    EXPECT_EQ(text(), L"a");
    EXPECT_EQ(status_text(), get_message_text(L"Process/KeyNameError"));
    check_edits({
        {L"", concat(L"[playback ", path(L"none.pro"), L"]"), L"", L"File/NameError"},
        {L"", concat(L"[record ", path(L"missing\\x.pro"), L"]"), L"", L"File/NameError"},
        {L"", L"[repeat key -2]", L"", L"Process/RepeatTimeError"},
    });
    EXPECT_FALSE(gPlaybackActive);
    EXPECT_FALSE(gRecording);
}

} // namespace
