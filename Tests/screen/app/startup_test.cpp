#include "StdLib/path.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "screen/app/arguments.h"
#include "screen/app/environment.h"
#include "screen/app/instances.h"
#include "screen/app/placement.h"
#include "screen/services.h"
#include "support/macro_test.h"

namespace {

using Title = EditorTest;

TEST_F(Title, ComesFromTheProgramFolderAndNamesTheEdition) {
    gProgramDir = scratch_folder();
    GetQxTitle();
    EXPECT_EQ(gProductTitle, get_message_text(L"System/Title"));
    EXPECT_EQ(gEdition, Edition{});

    write_file(L"QxTitle.txt", "\xEF\xBB\xBFTessam Bravik 轉檔");
    GetQxTitle();
    EXPECT_EQ(gProductTitle, L"Tessam Bravik 轉檔");
    EXPECT_EQ(gEdition, (Edition{.isOrlith = true, .isConv = true}));

    write_file(L"QxInfo.ini", "[SET]\r\nTitle=Bravik\r\n");
    GetQxTitle();
    EXPECT_EQ(gProductTitle, L"Bravik(V11.9.8-R1149)");
    EXPECT_EQ(gEdition, Edition{.isKdz = true});
}

class HandOver : public MacroTest {
protected:
    static void send(std::wstring_view line) {
        ini_write_string({L"system", L"InstanceCmd"}, line);
        SendMessageW(gMainWindow, UM_NEW_COMMAND_LINE, 0, 0);
    }

    static void hand_over(std::wstring_view line) {
        send(line);
        pump_messages();
    }
};

TEST_F(HandOver, OpensANameAsItStandsAndKeepsTheRunningModes) {
    run(L"[def visitagain=[say again]]");
    hand_over(L"/B /CONV /G=old \"a][say run]%File.txt\"");
    EXPECT_EQ(gCurrentDocument->fileName, path(L"a][say run]%File.txt"));
    EXPECT_TRUE(gCurrentDocument->inCommandLine);
    EXPECT_EQ(said(), L"again;");
    EXPECT_EQ(value(L"%NewInstance"), L"0");
    EXPECT_FALSE(gBatchMode || gConvMode);

    hand_over(L"/U=mine");
    EXPECT_EQ(gDocumentCount, 2);
    EXPECT_EQ(gProgramArguments, ProgramArguments{.userProfile = L"mine"});
}

TEST_F(HandOver, WaitsUntilTheRunningCommandIsOver) {
    send(L"a.txt");
    send(L"b.txt");
    run(L"[delay 1]");
    EXPECT_EQ(gDocumentCount, 1);
    pump_messages();
    EXPECT_EQ(gDocumentCount, 3);
    EXPECT_EQ(value(L"%File"), L"b.txt");
}

TEST_F(HandOver, RunsADirectCommandAgainOnceItIsDefined) {
    run(L"[def visitagain=[def later=[say later]]]");
    hand_over(L"/D=[later]");
    hand_over(L"/D=[say once]");
    EXPECT_EQ(said(), L"later;once;");
}

TEST_F(HandOver, GivesTheMarginsOfADirectCommandToEveryDocument) {
    Document& other = *gCurrentDocument;
    hand_over(L"/D=[set margins 3 40 5] a.txt");
    EXPECT_TRUE(other.marginsOn);
    EXPECT_EQ(other.marginsCommand, L"[set margins 3 40 5]");
}

TEST_F(HandOver, ReportsABadLineOrName) {
    expect_box();
    hand_over(L"a.txt /X");
    expect_box();
    hand_over(L"a<b.txt");
    EXPECT_THAT(boxes(), testing::ElementsAre(L"Argument Error", get_message_text(L"File/NameError")));
    EXPECT_EQ(value(L"%File"), L"NONAME");
}

using Placement = EditorTest;

TEST_F(Placement, IsKeptForTheNextStart) {
    EXPECT_TRUE(stored_window_place().maximised);

    MoveWindow(gMainWindow, -8, 50, 500, 300, TRUE);
    EXPECT_EQ(value(L"%WindowY") + L" " + value(L"%WindowW"), L"50 501");
    save_window_placement();
    EXPECT_EQ(ini_get_int({L"SET", L"ScreenW"}, 0), gScreenCols);
    gInstanceNdx = 2;
    const WindowPlace second = stored_window_place();
    const RECT cascaded{30, 80, 530, 380};
    EXPECT_FALSE(second.maximised);
    EXPECT_TRUE(EqualRect(&second.rectangle, &cascaded));

    MoveWindow(gMainWindow, 0, 0, 200, 300, TRUE);
    save_window_placement();
    EXPECT_TRUE(stored_window_place().maximised);
    EXPECT_EQ(ini_get_int({L"SET", L"WindowW"}, 0), 500);
}

} // namespace
