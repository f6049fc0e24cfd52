#include "StdLib/file.h"
#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/model/document.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "output/web/news.h"
#include "support/editor_test.h"

namespace {

TEST(News, TimeTextsAndFileBytes) {
    const SYSTEMTIME time{
        .wYear = 2026, .wMonth = 12, .wDayOfWeek = 1, .wDay = 7, .wHour = 3, .wMinute = 8, .wSecond = 9};
    EXPECT_EQ(last_run_text(time), L"Mon Dec  7 03:08:09 2026\n");
    EXPECT_EQ(news_form(L"Mon Dec  7 03:08:09 2026\n"), L"tt=\"Quenby\"&dd=Mon Dec  7 03:08:09 2026\n");
    EXPECT_EQ(news_file_name(time), L"20261207-0308.txt");
    const std::pair<std::string, std::size_t> cases[] = {
        {"abc", 8},
        {encode(L"中文𠀀", kCodePageUtf8), 2 + 2 * 4},
        {std::string(70000, 'x'), 2 + 2 * 65535},
    };
    for (const auto& [reply, bytes] : cases) {
        const std::string file = news_file_bytes(reply);
        EXPECT_EQ(file.size(), bytes);
        EXPECT_TRUE(file.starts_with("\xFF\xFE"));
    }
}

std::string gReply;
std::wstring gAskedPath;
std::string gForm;

std::string fake_post(std::wstring_view, std::wstring_view path, std::string_view form) {
    gAskedPath = path;
    gForm = form;
    return gReply;
}

class NewsArrival : public EditorTest {
protected:
    ScopedValue<decltype(gPostFormHttps)> standIn{gPostFormHttps, fake_post};
    NewsArrival() { gNewVersionKnown = false; }
    ~NewsArrival() override { gNewVersionKnown = false; }

    static std::vector<std::wstring> news_files() {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW(join_path(gUserDir, L"news\\*.txt").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do
            names.emplace_back(found.cFileName);
        while (FindNextFileW(search, &found));
        FindClose(search);
        return names;
    }
};

TEST_F(NewsArrival, OpensBehindTheCurrentDocument) {
    Document* const current = gCurrentDocument;
    gReply = encode(L"今天的消息\r\n【新版本】已經推出", kCodePageUtf8);
    fetch_news(L"news.invalid");
    EXPECT_EQ(gDocumentCount, 1) << "no document changes while a command may be running";
    pump_messages();
    EXPECT_EQ(gCurrentDocument, current);
    EXPECT_EQ(gDocumentCount, 2);
    Document* const news = find_document(get_message_text(L"Register/News"));
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(text_of(*news), L"今天的消息\n【新版本】已經推出");
    EXPECT_TRUE(gNewVersionKnown);
    EXPECT_EQ(gAskedPath, L"pell/news.php");
    EXPECT_TRUE(gForm.starts_with("tt=\"Quenby\"&dd=")) << gForm;
    EXPECT_TRUE(gForm.ends_with("\n"));
    EXPECT_EQ(news_files().size(), 1u);
}

TEST_F(NewsArrival, NoReplyOrNoHostOpensNothing) {
    gReply.clear();
    fetch_news(L"news.invalid");
    gReply = "news";
    gForm.clear();
    fetch_news(L"");
    pump_messages();
    EXPECT_EQ(gForm, "") << "no host, no request";
    EXPECT_EQ(gDocumentCount, 1);
    EXPECT_TRUE(news_files().empty());
    EXPECT_FALSE(gNewVersionKnown);
}

// The time of the previous start is sent, and this start's is kept for the next one, under the program's key.
TEST_F(NewsArrival, SendsThePreviousStartAndKeepsThisOne) {
    const std::wstring keyPath = get_message_text(L"System/ProgramKey") + L"\\reg";
    HKEY opened = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr),
        ERROR_SUCCESS);
    const ScopeExit removeKey([&] {
        RegCloseKey(opened);
        RegDeleteKeyW(HKEY_CURRENT_USER, keyPath.c_str());
    });
    const std::wstring previous = L"Tue Dec  1 10:00:00 2026\n";
    ASSERT_EQ(RegSetValueExW(opened, L"LastRun", 0, REG_SZ, reinterpret_cast<const BYTE*>(previous.data()),
                             static_cast<DWORD>(previous.size() * sizeof(wchar_t))),
              ERROR_SUCCESS);
    gReply.clear();
    fetch_news(L"news.invalid");
    EXPECT_EQ(gForm, "tt=\"Quenby\"&dd=Tue Dec  1 10:00:00 2026\n");
    std::array<wchar_t, 40> stored{};
    DWORD size = sizeof(stored) - sizeof(wchar_t);
    ASSERT_EQ(RegQueryValueExW(opened, L"LastRun", nullptr, nullptr, reinterpret_cast<BYTE*>(stored.data()), &size),
              ERROR_SUCCESS);
    EXPECT_NE(std::wstring(stored.data()), previous);
    EXPECT_TRUE(std::wstring(stored.data()).ends_with(L"\n"));
}

} // namespace
