#include "StdLib/text.h"
#include "support/console_run.h"

#include <gmock/gmock.h>

#include <chrono>

namespace {

using namespace std::literals;
using testing::EndsWith;
using testing::StartsWith;

// What the tool printed, read as Big5.
std::wstring brimlet(const std::vector<std::wstring>& arguments) {
    const ConsoleRun run = run_console_program(L"brimlet.exe", arguments);
    EXPECT_EQ(run.exitCode, 0u);
    std::wstring text(run.output.size(), L'\0');
    text.resize(MultiByteToWideChar(950, 0, run.output.data(), length_of(text), text.data(), length_of(text)));
    return replace_all(text, L"\r\n", L"\n");
}

TEST(Brimlet, AnswersEachCommandLine) {
    const std::pair<std::vector<std::wstring>, std::wstring> cases[] = {
        {{L"/other"}, L""},
        {{L"/sleep", L"-5"}, L""},
        {{L"/SLEEP", L"1", L"2"}, L"語法錯誤：brimlet /sleep 千分秒數\n"},
        {{L"/playwav"}, L"語法錯誤：brimlet /playwav 聲音檔名\n"},
        {{L"/playwav", L"c:\\missing.wav"}, L"播放聲音失敗\n"},
        {{L"/playwav", beside_test_program(L"QX.PRO")}, L"播放聲音失敗\n"},
        {{L"/PlayWav", beside_test_program(L"ca.wav")}, L""},
        {{L"/merge", L"功*.txt", L"c:\\missing\\all.txt"}, L"必須使用全路徑檔名\n"},
        {{L"/merge", L"c:\\*.txt", L"c:\\missing\\all.txt"}, L"目的檔檔名錯誤\n"},
    };
    for (const auto& [arguments, expected] : cases)
        EXPECT_EQ(brimlet(arguments), expected);
    EXPECT_THAT(brimlet({}), StartsWith(L"求助：\n   brimlet /help\n合併：\n"));
    EXPECT_THAT(brimlet({L"/Help"}), EndsWith(L"brimlet /playwav wav檔名\n"));
}

TEST(Brimlet, SleepsAtLeastTheTime) {
    const auto start = std::chrono::steady_clock::now();
    brimlet({L"/sleep", L"600ms"});
    EXPECT_GE(std::chrono::steady_clock::now() - start, 600ms);
}

TEST(Brimlet, MergesAsTextAndNeverFeedsOnItsOutput) {
    const ScratchDirectory folder;
    const std::wstring first = folder.write(L"a.txt", "one\ntw\0o\r\n"s + std::string(9000, 'x'));
    const std::wstring second = folder.write(L"b功.txt", "three\x1Anot text");
    folder.write(L"folder.txt\\inner.txt", "skipped");
    const std::wstring output = folder.path(L".\\Z.TXT");
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(brimlet({L"/merge", folder.path(L"*.txt"), output}),
                  concat(L"正在合併 ", first, L" ...\n正在合併 ", second, L" ...\n合併完成，產生 ", output, L"。\n"));
        EXPECT_EQ(folder.read(L"z.txt"), "one\r\ntw\0o\r\n"s + std::string(9000, 'x') + "three");
    }
}

TEST(Brimlet, ReportsAMergeThatFindsNothingOrFails) {
    const ScratchDirectory folder;
    const std::wstring pattern = folder.path(L"*.txt");
    const std::wstring output = folder.write(L"all", "earlier");
    EXPECT_EQ(brimlet({L"/merge", pattern, output}), L"找不到指定檔案 " + pattern + L"\n");
    EXPECT_EQ(folder.read(L"all"), "");

    folder.write(L"a.txt", "one");
    const std::wstring fullDisk = L"Z:\\dev\\full";
    EXPECT_THAT(brimlet({L"/merge", pattern, fullDisk}), EndsWith(L"合併失敗，" + fullDisk + L" 不完整！\n"));

    const std::wstring held = folder.write(L"b.txt", "two");
    folder.write(L"c.txt", "three");
    const KernelHandle holder(CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_THAT(brimlet({L"/merge", pattern, output}),
                EndsWith(held + L" 無法開啟\n合併失敗，" + output + L" 不完整！\n"));
    EXPECT_EQ(folder.read(L"all"), "one");
}

} // namespace
