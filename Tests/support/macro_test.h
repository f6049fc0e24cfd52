// A fixture for following a macro's course: `[say words]` adds its arguments and a ";" to what said() returns.
#pragma once

#include "support/editor_test.h"

struct SayCase {
    std::wstring macro;
    std::wstring said;
    std::wstring error = {}; // the key that the macro fails with
};

class MacroTest : public EditorTest {
public:
    // Since it was last asked.
    static std::wstring said() {
        const std::wstring words = value(L"%said");
        run(L"[%said='']");
        return words;
    }

    static void check_said(std::initializer_list<SayCase> cases) {
        for (const SayCase& expected : cases) {
            SCOPED_TRACE(printable(expected.macro));
            EXPECT_EQ(printable(run(expected.macro)), printable(expected.error));
            EXPECT_EQ(printable(said()), printable(expected.said));
        }
    }

protected:
    MacroTest() { run(L"[def say=[%said='%said%*;']][%said='']"); }
};
