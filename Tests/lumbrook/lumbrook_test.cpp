#include "StdLib/text.h"
#include "support/console_run.h"

#include <gtest/gtest.h>

namespace {

constexpr wchar_t kEmulationKey[] =
    L"SOFTWARE\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";

std::optional<DWORD> lumbrook(std::wstring_view commandLine) {
    const std::wstring program = beside_test_program(L"lumbrook.exe");
    return wait_for_exit(start_command_line(program, concat(quote_argument(program), L' ', commandLine)));
}

std::optional<DWORD> mode_of(const wchar_t* name) {
    DWORD mode = 0;
    DWORD size = sizeof mode;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kEmulationKey, name, RRF_RT_REG_DWORD, nullptr, &mode, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return mode;
}

TEST(Lumbrook, SetsTheModeUnderTheProgramsFileNameOnceTheKeyExists) {
    ASSERT_EQ(lumbrook(L"C:\\x\\Tavolex.exe"), DWORD{ERROR_INVALID_HANDLE});

    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, kEmulationKey, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\x\\Tavolex.exe", L"Tavolex.exe"},
        {L"\"C:\\a b\\文 書.exe\" ", L"文 書.exe"},
        {L"bare name.exe", L"bare name.exe"},
    };
    for (const auto& [commandLine, name] : cases) {
        EXPECT_EQ(lumbrook(commandLine), 0u);
        EXPECT_EQ(mode_of(name), 10000u) << name;
    }

    EXPECT_EQ(lumbrook(L""), DWORD{ERROR_INVALID_PARAMETER});
    EXPECT_EQ(lumbrook(L"\"C:\\x\\\""), DWORD{ERROR_INVALID_PARAMETER});
    EXPECT_EQ(mode_of(L""), std::nullopt);
    // The registry refuses a name this long.
    EXPECT_NE(lumbrook(std::wstring(20000, L'n')), 0u);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kEmulationKey);
}

} // namespace
