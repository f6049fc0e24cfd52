#include "docstore/settings/folders.h"
#include "macro/interpreter/arguments.h"
#include "macro/interpreter/run.h"
#include "support/macro_test.h"

namespace {

using Arguments = MacroTest;
using Words = std::vector<std::wstring>;
using testing::ElementsAre;

CommandArgs args_of(std::wstring_view text, Substitution substitution = Substitution::Ordinary) {
    return split_command_arguments(MacroText(text), substitution).value();
}

Words arguments_of(std::wstring_view text) {
    const CommandArgs args = args_of(text);
    Words words;
    for (int n = 1; n <= args.argument_count(); ++n)
        words.push_back(get_command_argument(args, n).value_or(L"(none)"));
    return words;
}

TEST_F(Arguments, AreSplitAtBlanksAndGroupedByDoubleQuotes) {
    EXPECT_THAT(arguments_of(L" c  \"a b\" x\"y z\" a\tb \"\" \" \t"),
                ElementsAre(L"a b", L"x\"y", L"z", L"a\tb", L"", L""));
    EXPECT_THAT(arguments_of(L"c " + std::wstring(259, L'a') + L" " + std::wstring(260, L'b')),
                ElementsAre(std::wstring(259, L'a'), L"(none)"));

    const CommandArgs many = args_of(L"c 1 2 3 4 5 6 7 8 9 10 11");
    EXPECT_EQ(get_command_argument(many, 9), L"9");
    EXPECT_EQ(get_command_argument(many, kAllArguments), L"1 2 3 4 5 6 7 8 9 10 11");
    EXPECT_EQ(get_command_argument(args_of(L"c "), kAllArguments), std::nullopt);
    check_said({{L"[def count=[say %ArgvNo]][count][count a \"b c\"]", L"1;3;"}});
}

TEST_F(Arguments, MayBeginInTheDocumentsOrDesktopFolder) {
    const std::wstring desktop = get_message_text(L"Hscreen/Desktop");
    const std::wstring documents = get_message_text(L"Hscreen/MyDocument");
    EXPECT_THAT(
        arguments_of(L"c # \"^\\a b\" a# NULL " + desktop + L" " + documents + L"\\a"),
        ElementsAre(gDocumentsDir, gDesktopDir + L"\\a b", L"a#", L"NULL", gDesktopDir, gDocumentsDir + L"\\a"));
}

TEST_F(Arguments, HaveTheirReferencesReplacedOnce) {
    run(L"[%n=7][%text='a %unset'][%unset=1]");
    EXPECT_EQ(args_of(L"c %n %text %none 5% !%IsTop").text, L"c 7 a %unset %none 5% 0");
    EXPECT_EQ(args_of(L"%n=%n+'%n' %n").text, L"%n=%n+'7' 7");
    EXPECT_EQ(args_of(L"%n=%n", Substitution::Everywhere).text, L"7=7");
}

TEST_F(Arguments, ReadyMadeOnesStayDataWhenMacrosHandThemOn) {
    const std::wstring data[] = {L"#a b", L"^x][say no] %Line", L"\"q\" \"", L"%1"};
    const ScopedArgs call(ready_made_arguments(L"outer", {data[0], data[1], data[2], data[3]}));
    EXPECT_THAT(arguments_of(L"c %1 \"%2\" \"%3\" %4 #"),
                ElementsAre(data[0], data[1], data[2], data[3], gDocumentsDir));

    const ScopedArgs handedOn(args_of(L"inner %*"));
    EXPECT_THAT(arguments_of(L"c %*"), testing::ElementsAreArray(data));
}

TEST_F(Arguments, AFileOfAnyNameOpensThroughAMacro) {
    const std::wstring name = L"#a][q] %Line.txt";
    write_file(name, "found");
    run(L"[def open=[open2 %*]][def open2=[e %1]]");
    EXPECT_TRUE(call_command(L"open", {name}));
    EXPECT_EQ(text(), L"found");
}

TEST_F(Arguments, DataNeitherNamesACommandNorClosesAQuote) {
    run(L"[def all=[say %1]]");
    EXPECT_TRUE(call_command(L"all", {L"save"}));
    EXPECT_EQ(said(), L"save;");
    EXPECT_TRUE(call_command(L"say", {L"it's\nwhole"}));
    EXPECT_EQ(said(), L"it's\nwhole;");
}

TEST(FamilyIndex, IsTwoDigitsOrBracketed) {
    const std::pair<const wchar_t*, int> cases[] = {{L"7x", 7}, {L"123", 12}, {L"[123]", 123}, {L"[12", 1}, {L"", 1}};
    for (const auto& [text, index] : cases)
        EXPECT_EQ(parse_number_argument(text), index) << printable(text);
}

} // namespace
