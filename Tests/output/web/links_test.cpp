#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/document.h"
#include "docstore/model/lines.h"
#include "macro/builtins/outside_programs.h"
#include "output/web/links.h"
#include "support/editor_test.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace {

TEST(Links, AreFoundAroundTheCursor) {
    const struct {
        std::wstring_view line;
        int index;
        LinkKind kind;
        std::wstring_view text;
    } cases[] = {
        {L"see Https://x/a;b", 6, LinkKind::Web, L"Https://x/a"},
        {L"see Https://x/a;b", 4, LinkKind::Web, L"Https://x/a"},
        {L"see Https://x/a;b", 14, LinkKind::Web, L"Https://x/a"},
        {L"see Https://x/a;b", 15, LinkKind::None, L""},
        {L"<file://c:\\my docs\\a.txt#line 9> x", 12, LinkKind::File, L"file://c:\\my docs\\a.txt#line 9"},
        {L"<file://c:\\my docs\\a.txt#line 9", 12, LinkKind::None, L""},
        {L"mailto:someone", 3, LinkKind::None, L""},
        {L"mailto://someone", 3, LinkKind::Mail, L"mailto://someone"},
        {L"http://a.b/c，下一句", 3, LinkKind::Web, L"http://a.b/c"},
        {L"http://a.b/c", 40, LinkKind::None, L""},
        {L"http://a.b/ > c", 13, LinkKind::None, L""},
        {L"x [http://a.b] y", 5, LinkKind::Web, L"http://a.b"},
        {L"", 0, LinkKind::None, L""},
    };
    for (const auto& [line, index, kind, text] : cases) {
        SCOPED_TRACE(printable(line));
        EXPECT_EQ(find_link_at(line, index), (FoundLink{kind, std::wstring(text)})) << index;
    }
}

class Hyperlink : public EditorTest {
protected:
    Hyperlink() {
        write_file(L"b.txt", "first\r\n#target is here\r\nsecond\r\nthe 目標 line\r\na/b%c^d$ too\r\nx\r\nx\r\nx\r\n"
                             "x\r\nx\r\nline ten\r\nat c:\\x] end\r\n");
    }
    static std::wstring current_line() {
        return std::wstring(line_text(*gCurrentDocument, gCurrentDocument->currentLineNo));
    }
    static std::wstring current_file() { return std::wstring(file_name_of(gCurrentDocument->fileName)); }
};

TEST_F(Hyperlink, OpensAFileAtItsAnchor) {
    const struct {
        std::wstring link;
        std::wstring line;
        int charIndex;
    } cases[] = {
        {L"<file://b.txt#目標>", L"the 目標 line", 4},     {L"<file://b.txt#line 9>", L"line ten", 0},
        {L"<file://b.txt# a/b%c^d$>", L"a/b%c^d$ too", 0}, {L"<file://b.txt#^d$ too>", L"a/b%c^d$ too", 5},
        {L"<file://b.txt#c:\\x]>", L"at c:\\x] end", 3},   {L"<file://b.txt>", L"first", 0},
    };
    for (const auto& [link, line, charIndex] : cases) {
        SCOPED_TRACE(printable(link));
        reset_documents();
        set_text(concat(L"    ", link));
        EXPECT_EQ(run(L"[right 8][hyperlink]"), L"");
        EXPECT_EQ(current_file(), L"b.txt");
        EXPECT_EQ(printable(current_line()), printable(line));
        EXPECT_EQ(gCurrentDocument->charIndex, charIndex);
    }
}

// A miss goes back to where the link was, and closes only what the link itself opened.
TEST_F(Hyperlink, AMissGoesBack) {
    set_text(L"file://b.txt#nowhere");
    gCurrentDocument->currentLineNo = 0;
    EXPECT_EQ(run(L"[right 3][hyperlink]"), L"");
    EXPECT_EQ(current_file(), L"NONAME");
    EXPECT_EQ(gDocumentCount, 1);

    EXPECT_EQ(run(L"[e b.txt][down 2][right 3][e NONAME]"), L"");
    EXPECT_EQ(run(L"[hyperlink]"), L"");
    EXPECT_EQ(current_file(), L"NONAME");
    EXPECT_EQ(gDocumentCount, 2) << "b.txt was open before";
    EXPECT_EQ(gCurrentDocument->charIndex, 3);
}

std::vector<std::wstring> gOpened;

HINSTANCE WINAPI note_open(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
    gOpened.push_back(concat(verb, L" ", file));
    return reinterpret_cast<HINSTANCE>(33);
}

TEST_F(Hyperlink, WebAndMailGoToTheShell) {
    const ScopedValue standIn(gShellExecuteCall, note_open);
    gOpened.clear();
    set_text(L"寫信 mailto://a@b.c 或看 <http://x.y/a b>");
    EXPECT_EQ(run(L"[right 6][hyperlink][end line][left 3][hyperlink][begin line][hyperlink]"), L"");
    EXPECT_EQ(run(L"[gotourl https://z.w/?q=1 2][gotourl]"), L"");
    EXPECT_EQ(gOpened,
              (std::vector<std::wstring>{L"open mailto://a@b.c", L"open http://x.y/a b", L"open https://z.w/?q=1 2"}));
    EXPECT_EQ(run(L"[begin line][right 6]"), L"");
    EXPECT_EQ(value(L"%IsHyperLink") + value(L"%IsMailAddr") + value(L"%IsURLAddr") + value(L"%IsFileAddr"), L"1100");
}

std::wstring shortcut_target(const std::wstring& linkFile) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return L"(no shell link)";
    IPersistFile* file = nullptr;
    std::wstring target = L"(unreadable)";
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(linkFile.c_str(), STGM_READ))) {
        wchar_t path[MAX_PATH] = {};
        if (SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0)))
            target = path;
    }
    if (file)
        file->Release();
    link->Release();
    return target;
}

using Shortcut = EditorTest;

TEST_F(Shortcut, WritesALinkThatTheShellReads) {
    write_file(L"a.exe", "MZ");
    write_file(L"我的 文件.txt", "x");
    EXPECT_EQ(run(L"[shortcut.create a.exe .]"), L"");
    EXPECT_EQ(value(L"%Error"), L"0");
    EXPECT_EQ(shortcut_target(path(L"a.exe.lnk")), path(L"a.exe"));
    EXPECT_EQ(run(L"[shortcut.create \"我的 文件.txt\" \"到 文件\" 說明]"), L"");
    EXPECT_EQ(value(L"%Error"), L"0");
    EXPECT_EQ(shortcut_target(path(L"到 文件.lnk")), path(L"我的 文件.txt"));
    EXPECT_EQ(run(L"[shortcut.create a.exe]"), L"");
    EXPECT_EQ(value(L"%Error"), L"1");
    EXPECT_EQ(run(L"[ttstest \"你好\"][ttstest]"), L"") << "without a Chinese voice, nothing is said";
}

} // namespace
