#include "StdLib/file.h"
#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "aids/ime/native_mode.h"
#include "aids/phrases/phrase_ids.h"
#include "aids/phrases/phrase_settings.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/message_row.h"
#include "support/macro_test.h"

#include <chrono>
#include <filesystem>

namespace {

// Keys and their phrases, for the lookups below. Alternatives are split at commas, except between digits.
constexpr std::string_view kPhrases = "; test phrases\r\n"
                                      "(hi) hello,hey,howdy\r\n"
                                      "(one) only\r\n"
                                      "(price) 1,200 dollars,free\r\n"
                                      "(two words) pair\r\n"
                                      "(ab)(cd) shared\r\n"
                                      "(wrap) <in, angles> (next) after\r\n"
                                      "(1a) direct whole line>\r\n"
                                      "plain first word, with comma\r\n"
                                      "(hi) again\r\n"
                                      "(*grp) a],[say boom],it's\r\n"
                                      "(*own)* x,y\r\n"
                                      "; own hint line\r\n"
                                      "(many) a,b,c,d,e,f,g,h,i,j,k,l\r\n"
                                      "(lit) 100%Line\\n'[say boom]\r\n"
                                      "(*pay) 1,200元,現金\r\n";

class Phrases : public MacroTest {
protected:
    Phrases() {
        load_phrase_settings();
        savedFile_ = gPhraseFile;
        savedUserFile_ = gUserPhraseFile;
        savedSettings_ = gPhraseSettings;
        use_phrases(kPhrases);
        run(L"[insert mode]");
    }
    ~Phrases() override {
        gPhraseSettings = savedSettings_;
        // What the options and the settings dialog saved.
        write_phrase_setting(L"NUM", std::to_wstring(savedSettings_.numberStyle));
        for (const auto& [key, on] :
             {std::pair{L"CASE", savedSettings_.caseSensitive}, {L"END", savedSettings_.blankEndsKey}})
            write_phrase_setting(key, on ? L"1" : L"0");
        write_phrase_setting(L"DELIM", savedSettings_.delimiter);
        run(concat(L"[set phrasefile ", savedFile_, L"]"));
        gUserPhraseFile = savedUserFile_;
    }

    void use_phrases(std::string_view text) {
        write_file(L"test.dat", text);
        EXPECT_EQ(run(concat(L"[set phrasefile ", path(L"test.dat"), L"]")), L"");
    }

    // %String after getphrase, or the error.
    std::wstring get(std::wstring_view key) {
        const std::wstring error = run(concat(L"[getphrase ", key, L"]"));
        return error.empty() ? value(L"%String") : L"error " + error;
    }

    void check_gets(std::initializer_list<std::pair<std::wstring_view, std::wstring_view>> cases) {
        for (const auto& [key, expected] : cases)
            EXPECT_EQ(printable(get(key)), printable(expected)) << printable(key);
    }

private:
    std::wstring savedFile_;
    std::wstring savedUserFile_;
    PhraseSettings savedSettings_;
};

void cancel(HWND dialog) {
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

void choose_by_typing(std::wstring_view keys) {
    EditorTest::expect_dialog([keys = std::wstring(keys)](HWND) { send_text(keys); });
}

TEST_F(Phrases, KeysGiveTheirPhrase) {
    check_gets({
        {L"one", L"only"},
        {L"ONE", L"only"},
        {L"hi 2", L"hey"},
        {L"hi 4", L"again"},
        {L"one 3", L"only"},
        {L"two words", L"pair"},
        {L"  two words 1", L"pair"},
        {L"price 1", L"1,200 dollars"},
        {L"price 2", L"free"},
        {L"ab", L"(cd) shared"},
        {L"cd", L"shared"},
        {L"wrap 1", L"in"},
        {L"wrap 2", L" angles"},
        {L"next", L"after"},
        {L"1a", L"direct whole line"},
        {L"plain", L"first word, with comma"},
    });
    EXPECT_EQ(value(L"%Found"), L"1");
    EXPECT_EQ(get(L"nothing"), L"");
    EXPECT_EQ(value(L"%Found"), L"0");
    EXPECT_EQ(gInfoKey, L"Phrase/NotFound");
}

TEST_F(Phrases, SeveralPhrasesAreOfferedInAList) {
    choose_by_typing(L"3");
    EXPECT_EQ(get(L"hi"), L"howdy");
    EXPECT_EQ(value(L"%Count") + value(L"%Strings1") + value(L"%Strings2"), L"1howdy");
    choose_by_typing(L"b");
    EXPECT_EQ(get(L"many"), L"l");
    expect_dialog(cancel);
    EXPECT_EQ(get(L"hi 9"), L"");
    EXPECT_EQ(value(L"%Found"), L"1");
    expect_dialog([](HWND dialog) {
        send_text(L"x"); // there is no line x
        EXPECT_TRUE(IsWindow(dialog));
        cancel(dialog);
    });
    EXPECT_EQ(get(L"hi"), L"");
}

TEST_F(Phrases, ChosenPhrasesAreTypedWithABlankBetween) {
    expect_dialog([](HWND dialog) {
        const HWND list = GetDlgItem(dialog, IDC_PHRASE_LIST);
        SendMessageW(list, LB_SETSEL, TRUE, 0);
        SendMessageW(list, LB_SETSEL, TRUE, 2);
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    check_edits({{L"", L"[phrase hi]", L"hello howdy"}});
    EXPECT_EQ(value(L"%Count") + value(L"%Strings1") + L";" + value(L"%Strings2"), L"2hello;howdy");
    check_edits({{L"x", L"[phrase hi 2]", L"heyx"}, {L"x", L"[phrasedialog nothing]", L"x"}});
}

TEST_F(Phrases, GroupItemsAreVariablesAndAPlainHint) {
    EXPECT_EQ(get(L"*grp"), L"NULL");
    EXPECT_EQ(said(), L"");
    EXPECT_EQ(value(L"%@cf1"), L"a]");
    EXPECT_EQ(value(L"%@cf2"), L"[say boom]");
    EXPECT_EQ(value(L"%@cf3"), L"it's");
    EXPECT_THAT(printable(hint_text()), testing::HasSubstr("C-F1:a] 2:[say boom] 3:it's"));
    EXPECT_EQ(get(L"*grp 2"), L"[say boom]");
    EXPECT_EQ(said(), L"");
    EXPECT_EQ(get(L"*own 2"), L"y");
    EXPECT_THAT(printable(hint_text()), testing::StartsWith("own hint line"));
    // Split as alternatives are: a comma between digits belongs to the item.
    EXPECT_EQ(get(L"*pay 1"), L"1,200元");
    EXPECT_EQ(get(L"*pay 2"), L"現金");
    EXPECT_THAT(printable(hint_text()), testing::HasSubstr("C-F1:1,200元 2:現金"));
}

// cf12 shows the last group's hint again, as after a symbol is inserted; the items are still only shown.
TEST_F(Phrases, TheGroupHintComesBackWithCf12) {
    EXPECT_EQ(get(L"*grp"), L"NULL");
    const std::wstring shown = hint_text();
    EXPECT_EQ(run(L"[hint other][cf12]"), L"");
    EXPECT_EQ(printable(hint_text()), printable(shown));
    EXPECT_EQ(said(), L"");
    EXPECT_EQ(run(L"[def cf12=[null]]"), L"");
}

TEST_F(Phrases, KeysOutsideTheFileAreSpelled) {
    check_gets({
        {L"0", L"零"},
        {L"00", L""},
        {L"12", L"十二"},
        {L"100010", L"十萬零一十"},
        {L"1205.5", L"一千二百零五點五"},
        {L"1.5", L"一點五"},
        {L"1,234,567", L"一百二十三萬四千五百六十七"},
        {L"1,234.50", L"一千二百三十四點五〇"},
        {L"$1205.5", L"壹仟貳佰零伍元伍角整"},
        {L"$0.50", L"零元伍角整"},
        {L"$12.00", L"壹拾貳元整"},
        {L"$1,000.05", L"壹仟元伍分整"},
        {L"@1,205.5", L"一二〇五點五"},
        {L"@12345678901234567890", L"一二三四五六七八九〇一二三四五六七八九〇"},
        {L"`12", L"十二"},
        {L"1999/4/1", L"1999年4月1日"},
        {L"1999/4/1 2", L"１９９９年４月１日"},
        {L"1999/04/01 3", L"一九九九年四月一日"},
        {L"4/1/99 3", L"九十九年四月一日"},
        {L"4/1", L"4月1日"},
        {L"1.2.3.4", L"一點二點三點四"},
        {L"12:30:45", L"12點30分45秒"},
        {L"12:30:45 3", L"十二點三十分四十五秒"},
        {L"~ab1", L"ａｂ１"},
        {L"~中", L"NULL"},
        {L"$", L""},
        {L"12345678901234567", L"error Edit/NumberTooLarge"},
        {L"$12345678901234567", L"error Edit/NumberTooLarge"},
    });
    // In this order: any other value leaves the style as it was, and ON and OFF are the first and the last.
    const std::pair<std::wstring_view, std::wstring_view> styles[] = {
        {L"2", L"一二〇五"}, {L"3", L"壹仟貳佰零伍元整"}, {L"4", L""},
        {L"5", L""},         {L"on", L"一千二百零五"},    {L"off", L""},
    };
    for (const auto& [style, spelled] : styles) {
        EXPECT_EQ(run(concat(L"[set phrasedigit ", style, L"]")), L"") << printable(style);
        EXPECT_EQ(get(L"1205"), spelled) << printable(style);
    }
}

// As a quoted literal: "\n" opens a line and %Line is replaced, but a command in brackets is only typed.
TEST_F(Phrases, PhrasesAreTypedAsLiterals) {
    check_edits({{L"", L"[phrase lit]", L"1001\n'[say boom]"}});
    EXPECT_EQ(said(), L"");
}

TEST_F(Phrases, OptionsOfSetChangeTheSettings) {
    EXPECT_EQ(get(L"ONE"), L"only");
    EXPECT_EQ(run(L"[set phrasecase exact]"), L"");
    EXPECT_EQ(get(L"ONE"), L"");
    EXPECT_EQ(get(L"one"), L"only");
    EXPECT_EQ(run(L"[set phrasecase on]"), L"");
    EXPECT_EQ(get(L"ONE"), L"only");
    EXPECT_EQ(run(L"[set endphrase spacebar]"), L"");
    EXPECT_TRUE(gPhraseSettings.blankEndsKey);
    EXPECT_EQ(run(L"[set endphrase enter]"), L"");
    EXPECT_FALSE(gPhraseSettings.blankEndsKey);
    EXPECT_EQ(run(L"[set endphrase tab]"), L"Process/NoSuchSet");
    EXPECT_TRUE(value(L"%MyPhrase").ends_with(L"test.dat"));
}

TEST_F(Phrases, AnEditedFileIsReadAgainAtTheNextLookup) {
    EXPECT_EQ(get(L"new"), L"");
    write_file(L"test.dat", std::string(kPhrases) + "(new) fresh");
    const std::filesystem::path file = path(L"test.dat");
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(10));
    EXPECT_EQ(get(L"new"), L"fresh");
}

TEST_F(Phrases, ModifyPhraseOpensTheFileByItsName) {
    write_file(L"odd]name.dat", "(k) v\r\n");
    gPhraseFile = path(L"odd]name.dat");
    EXPECT_EQ(run(L"[modify phrase]"), L"");
    EXPECT_EQ(std::wstring(file_name_of(value(L"%FullName"))), L"odd]name.dat");
    EXPECT_EQ(run(L"[q]"), L"");
}

TEST_F(Phrases, AKeyAddedAndSavedIsTypedAtOnce) {
    EXPECT_EQ(run(L"[modify phrase]"), L"");
    EXPECT_EQ(std::wstring(file_name_of(value(L"%FullName"))), L"test.dat");
    EXPECT_THAT(printable(hint_text()), testing::EndsWith(" (test) <片語1,片語2>"));
    EXPECT_EQ(run(L"[bottom][end line]'\\n(new) typed'[save][q]"), L"");
    // On a file system that keeps times in whole seconds, the save may look no newer than the reading.
    const std::filesystem::path file = path(L"test.dat");
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(10));
    check_edits({{L"", L"[phrase new]", L"typed"}});
}

TEST_F(Phrases, TheUsersOwnFileIsReadOnceItIsWritten) {
    const std::wstring own = user_path(L"MyPhrase.dat");
    ASSERT_FALSE(path_exists(own));
    EXPECT_EQ(run(concat(L"[set phrasefile ", program_path(L"phrase.dat"), L"]")), L"");
    EXPECT_EQ(get(L"dear 2"), L"親愛的");
    EXPECT_EQ(get(L"mine"), L"");
    write_file(own, "(mine) own\r\n");
    EXPECT_EQ(get(L"mine"), L"own");
    DeleteFileW(own.c_str());
}

TEST_F(Phrases, TheKeyDialogTypesThePhrase) {
    expect_dialog([](HWND dialog) {
        SetDlgItemTextW(dialog, IDC_PHRASE_KEY, L"hi 3");
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    check_edits({{L"", L"[phrase]", L"howdy"}});
    // A blank confirms the key at once; phrases asks again until Esc.
    gPhraseSettings.blankEndsKey = true;
    expect_dialog([](HWND) { send_text(L"one "); });
    expect_dialog([](HWND) { send_text(L"cd "); });
    expect_dialog(cancel);
    check_edits({{L"", L"[phrases]", L"onlyshared"}});
    EXPECT_FALSE(gPhraseSettings.continuous);
}

TEST_F(Phrases, TheKeyDialogTakesTheChineseModeAwayUnlessToldNotTo) {
    static std::optional<DWORD> mode;
    const ScopedValue<InputModeCompartment> compartment(gInputModeCompartment,
                                                        {[] { return mode; }, [](DWORD value) { mode = value; }});
    struct Case {
        DWORD before;
        bool keepInputMethod;
        DWORD whileAsked;
    };
    for (const Case& c : {Case{1, false, 0}, Case{0, false, 0}, Case{1, true, 1}, Case{0, true, 0}}) {
        mode = c.before;
        gPhraseSettings.keepInputMethod = c.keepInputMethod;
        std::optional<DWORD> whileAsked;
        expect_dialog([&](HWND dialog) {
            whileAsked = mode;
            cancel(dialog);
        });
        EXPECT_EQ(run(L"[phrase]"), L"");
        EXPECT_EQ(whileAsked, c.whileAsked) << c.before << c.keepInputMethod;
        EXPECT_EQ(mode, c.before) << c.before << c.keepInputMethod;
    }
}

TEST_F(Phrases, SeveralChosenFromTheKeyDialogAreJoinedByTheDelimiter) {
    expect_dialog([](HWND dialog) {
        SetDlgItemTextW(dialog, IDC_PHRASE_KEY, L"hi");
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    expect_dialog([](HWND dialog) {
        const HWND list = GetDlgItem(dialog, IDC_PHRASE_LIST);
        for (const int line : {0, 1, 3})
            SendMessageW(list, LB_SETSEL, TRUE, line);
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    check_edits({{L"", L"[phrase]", L"hello、hey、again"}});
}

TEST_F(Phrases, AnEmptyKeyOpensTheSettings) {
    expect_dialog([](HWND dialog) { SendMessageW(dialog, WM_COMMAND, IDOK, 0); });
    expect_dialog([](HWND dialog) {
        CheckRadioButton(dialog, IDC_PHRASE_NUM_WORDS, IDC_PHRASE_NUM_NONE, IDC_PHRASE_NUM_DIGITS);
        CheckDlgButton(dialog, IDC_PHRASE_CASE, BST_CHECKED);
        SetDlgItemTextW(dialog, IDC_PHRASE_DELIMITER, L"/");
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(run(L"[phrase]"), L"");
    EXPECT_EQ(gPhraseSettings.numberStyle, 2);
    EXPECT_TRUE(gPhraseSettings.caseSensitive);
    EXPECT_EQ(gPhraseSettings.delimiter, L"/");
    EXPECT_EQ(get(L"12"), L"一二");
}

TEST_F(Phrases, PhraseIsRefusedOnAReadOnlyDocument) {
    set_text(L"x");
    gCurrentDocument->readOnly = true;
    EXPECT_EQ(run(L"[phrase one]"), L"Process/ReadOnly");
    EXPECT_EQ(run(L"[getphrase one]"), L"");
    EXPECT_EQ(value(L"%String"), L"only");
    gCurrentDocument->readOnly = false;
}

} // namespace
