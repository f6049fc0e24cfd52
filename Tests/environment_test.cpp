// What all other tests take for granted about the place they run in.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring language_of(const wchar_t* messageFile) {
    wchar_t language[8];
    GetPrivateProfileStringW(L"System", L"Language", L"", language, std::size(language), messageFile);
    return language;
}

TEST(Environment, IsATraditionalChineseDesktop) {
    EXPECT_EQ(GetACP(), 950u);
    const HWND window = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(DestroyWindow(window));
}

TEST(Environment, HasTheMessagesOfBothEditions) {
    EXPECT_EQ(language_of(L".\\message.ini"), L"CHT");
    EXPECT_EQ(language_of(L".\\chs\\message.ini"), L"CHS");
}

} // namespace
