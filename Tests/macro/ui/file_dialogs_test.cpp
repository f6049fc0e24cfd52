#include "macro/ui/file_dialogs.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "support/editor_test.h"

namespace {

// What the dialog was shown with, and what the user chooses: texts separated by "|", or nothing for a cancel.
struct FakeDialog {
    std::wstring folder, file, title, filter, extension;
    DWORD filterIndex = 0;
    DWORD flags = 0;
    std::wstring choice;
    DWORD chosenFilter = 1;
};

FakeDialog gFake;

BOOL WINAPI fake_dialog(OPENFILENAMEW* dialog) {
    gFake.folder = dialog->lpstrInitialDir;
    gFake.file = dialog->lpstrFile;
    gFake.title = dialog->lpstrTitle;
    const wchar_t* end = dialog->lpstrFilter;
    while (*end || end[1])
        ++end;
    gFake.filter.assign(dialog->lpstrFilter, end + 1);
    std::ranges::replace(gFake.filter, L'\0', L'|');
    gFake.extension = dialog->lpstrDefExt ? dialog->lpstrDefExt : L"";
    gFake.filterIndex = dialog->nFilterIndex;
    gFake.flags = dialog->Flags;
    if (gFake.choice.empty())
        return FALSE;
    std::wstring buffer = gFake.choice;
    std::ranges::replace(buffer, L'|', L'\0');
    buffer += L'\0';
    std::ranges::copy(buffer, dialog->lpstrFile);
    dialog->nFilterIndex = gFake.chosenFilter;
    return TRUE;
}

class FileDialogsTest : public EditorTest {
protected:
    FileDialogsTest() { gFake = {}; }
    const ScopedValue<decltype(gGetOpenFileNameCall)> open_{gGetOpenFileNameCall, fake_dialog};
    const ScopedValue<decltype(gGetSaveFileNameCall)> save_{gGetSaveFileNameCall, fake_dialog};
};

TEST_F(FileDialogsTest, EachTitleRemembersItsOwnFolderAndTheFilter) {
    run(L"[filedlg]");
    EXPECT_EQ(gFake.folder, gDocumentsDir);
    EXPECT_EQ(gFake.title, get_message_text(L"Dialog/OpenFileTitle"));
    EXPECT_EQ(gFake.filter, get_message_text(L"Dialog/OpenFileFilter"));
    EXPECT_EQ(gFake.extension, L"txt");
    EXPECT_TRUE(gFake.flags & OFN_FILEMUSTEXIST);
    EXPECT_EQ(value(L"%Exist") + L"|" + value(L"%String"), L"0|");

    gFake.choice = L"C:\\one\\a.txt";
    gFake.chosenFilter = 2;
    run(L"[filedlg . NULL 甲]");
    EXPECT_EQ(value(L"%Exist") + L"|" + value(L"%String"), L"1|C:\\one\\a.txt");
    gFake.choice = L"C:\\two\\b.txt";
    run(L"[filedlg . b.txt 乙 \"Text (*.text)|*.text|\"]");
    EXPECT_EQ(gFake.file, L"b.txt");
    EXPECT_EQ(gFake.filterIndex, 2u);
    EXPECT_EQ(gFake.extension, L"text");

    run(L"[filedlg . . 甲]");
    EXPECT_EQ(gFake.folder, L"C:\\one\\");
    run(L"[filedlg . . 乙]");
    EXPECT_EQ(gFake.folder, L"C:\\two\\");
    run(L"[filedlg D:\\given . 乙]");
    EXPECT_EQ(gFake.folder, L"D:\\given");
}

TEST_F(FileDialogsTest, SeveralFilesComeAsAList) {
    run(L"[strupr x]");
    gFake.choice = L"C:\\docs|a.txt|b.txt|c.txt";
    run(L"[filesdlg]");
    EXPECT_TRUE(gFake.flags & OFN_ALLOWMULTISELECT);
    EXPECT_EQ(value(L"%Count"), L"3");
    EXPECT_EQ(value(L"%Strings0") + L";" + value(L"%Strings3") + L";" + value(L"%Strings4"),
              L"C:\\docs\\a.txt;C:\\docs\\c.txt;");
    EXPECT_EQ(value(L"%String"), L"X"); // left as it was
    EXPECT_EQ(ini_get_string({L"FileDlg", get_message_text(L"Dialog/OpenFileTitle")}), L"C:\\docs");

    gFake.choice = L"C:\\docs\\one.txt";
    run(L"[filesdlg]");
    EXPECT_EQ(value(L"%Count") + value(L"%Strings1") + value(L"%String"), L"1C:\\docs\\one.txtC:\\docs\\one.txt");
    gFake.choice.clear();
    run(L"[filesdlg]");
    EXPECT_EQ(value(L"%Count") + value(L"%Exist"), L"00");
}

TEST_F(FileDialogsTest, SavingOffersTheNameUnderThePairForItsExtension) {
    const struct {
        std::wstring_view file;
        std::wstring_view offered;
        DWORD index;
        std::wstring_view filterEnd;
    } cases[] = {
        {L"notes.md", L"notes", 3, L"md file (*.md)|*.md|"},
        {L"notes.txt", L"notes", 1, L"(*.*)|*.*|"},
        {L".md", L"md", 1, L"(*.*)|*.*|"},
        {L"NULL", L"", 1, L"(*.*)|*.*|"},
    };
    for (const auto& [file, offered, index, filterEnd] : cases) {
        SCOPED_TRACE(printable(file));
        run(concat(L"[savedlg . ", file, L"]"));
        EXPECT_EQ(gFake.file, offered);
        EXPECT_EQ(gFake.filterIndex, index);
        EXPECT_TRUE(gFake.filter.ends_with(filterEnd)) << printable(gFake.filter);
        EXPECT_TRUE(gFake.flags & OFN_OVERWRITEPROMPT);
    }
    gFake.choice = L"C:\\out\\new.md";
    gFake.chosenFilter = 3;
    run(L"[savedlg . notes.md]");
    EXPECT_EQ(value(L"%String") + L"|" + value(L"%SaveExt") + L"|" + value(L"%Exist"), L"C:\\out\\new.md|md|1");
    EXPECT_EQ(ini_get_int({L"FileDlg", L"SaveFilter"}, 0), 3);
    gFake.choice = L"C:\\out\\plain";
    run(L"[savedlg]");
    EXPECT_EQ(gFake.folder, L"C:\\out\\");
    EXPECT_EQ(value(L"%SaveExt"), L"NULL");
}

} // namespace
