#include "StdLib/scope.h"
#include "docstore/settings/notices.h"
#include "macro/interpreter/arguments.h"
#include "macro/interpreter/blocks.h"
#include "macro/interpreter/define_key.h"
#include "macro/interpreter/definitions.h"
#include "macro/interpreter/macro_error.h"
#include "macro/interpreter/run.h"
#include "support/editor_test.h"

#include <random>

namespace {

using namespace std::literals;

// None of the commands that these can spell touches a file.
constexpr std::wstring_view kPieces[] = {
    L"[",          L"[",        L"]",        L"]",          L"\"",         L"'",          L"\1",
    L"\0"sv,       L" ",        L"\n",       L"\r\n ",      L"\t",         L";",          L";;",
    L":",          L"=",        L"\\",       L"%",          L"!%",         L"%1",         L"%*",
    L"%v",         L"%v[",      L"%Line",    L"(",          L"-",          L"1",          L"中",
    L"\xD800",     L"if ",      L"do ",      L"def ",       L"xdef ",      L"repeat ",    L"foo",
    L"f1",         L"*T",       L"[if 1]",   L"[if 0]",     L"[else]",     L"[end]",      L"[end]",
    L"[break]",    L"[enddef]", L"[foo %*]", L"[key f1]",   L"[%v=",       L"[debug]",    L"[def foo=",
    L"[xdef foo=", L"def f1=",  L"[elseif ", L"[continue]", L"[repeat *]", L"[repeat 2]", L"[do %v=0;%v<3;%v=%v+1]",
};

std::mt19937 gRandom;
int gStepsLeft = 0;

int WINAPI answer_at_random(HWND, LPCWSTR, LPCWSTR, UINT) {
    return gRandom() % 8 == 0 ? IDNO : IDYES;
}

std::wstring random_text() {
    std::wstring text;
    for (auto count = gRandom() % 24; count > 0; --count)
        text += kPieces[gRandom() % std::size(kPieces)];
    return text;
}

using AnyText = EditorTest;

TEST_F(AnyText, AsAMacroOrAProfileEndsCleanlyOrWithAKnownMessage) {
    gRandom.seed(1);
    const ScopedValue answering(gMessageBoxCall, answer_at_random);
    const ScopedValue userLosesPatience(gBreakKeyTest, [] { return --gStepsLeft < 0; });
    for (int round = 0; round < 20000; ++round) {
        const MacroText text(random_text(), L"random.pro");
        set_text(L"");
        gStepsLeft = 300;
        gDebugStepMode = false;
        free_xdefs(static_cast<int>(gXdefs.size()));
        const bool succeeded = round % 2 == 0 ? run_text(text) : define_key(DefinitionKind::Lasting, text);

        const MessageKey error = std::exchange(gErrorKey, {});
        ASSERT_TRUE(succeeded || get_message_text(error) != L"NULL") << printable(error);
        ASSERT_TRUE(in_active_branch() && !gCurrentArgs) << printable(text.view());
    }
}

} // namespace
