// A fixture with a program folder of its own, for the fonts and width classes to be built from.
#pragma once

#include "StdLib/scope.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/settings/folders.h"
#include "screen/cells/fonts.h"
#include "support/editor_test.h"
#include "support/scratch_directory.h"

class FontSetTest : public EditorTest {
protected:
    FontSetTest() { free_font_set(); }
    ~FontSetTest() override { free_font_set(); }

    // The next question is answered from these rules, as after a new start.
    void restart_with_rules(std::wstring_view rules) {
        program.write(L"Unicode.ini", "\xFF\xFE" + encode(rules, kCodePageUtf16Le));
        free_font_set();
    }

    ScratchDirectory program;

private:
    ScopedValue<std::wstring> programDir_{gProgramDir, program.path()};
};
