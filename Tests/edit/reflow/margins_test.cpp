#include "StdLib/scope.h"
#include "edit/services.h"
#include "support/editor_test.h"

namespace {

const KeptGlobals kDefaults(gDefaultLeftMargin, gDefaultRightMargin, gDefaultParaMargin);

class Margins : public EditorTest {
protected:
    static std::wstring margins() {
        return gMarginsOn ? value(L"%Lmargin") + L' ' + value(L"%Rmargin") + L' ' + value(L"%Pmargin") : L"off";
    }
};

TEST_F(Margins, AreSetKeptAndSwitched) {
    struct Case {
        std::wstring_view macro, after, error = {};
    };
    const Case cases[] = {
        {L"[set margins 5 60]", L"5 60 5"},
        {L"[set margins * 70 2+1]", L"5 70 3"},
        {L"[set margins off]", L"off"},
        {L"[set margins on]", L"5 70 3"},
        {L"[e other.txt]", L"off"},
        {L"[set margins 1 20][e]", L"5 70 3"},
        {L"[set margins 60 10]", L"off", L"Edit/MarginError"},
        {L"[set margins 0 10]", L"off", L"Edit/MarginError"},
        {L"[set margins 5]", L"off", L"Edit/MarginError"},
        {L"[set margins on]", L"5 70 3"},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(printable(step.macro));
        EXPECT_EQ(run(step.macro), step.error);
        EXPECT_EQ(margins(), step.after);
    }
}

// The document keeps them as they were written, which the status bar shows; a margin kept with "*" keeps its number,
// whatever the margins of the document that was current before.
TEST_F(Margins, GivenInMoreThanThreeWordsAreKeptAsWritten) {
    run(L"[set margins 5 70 5]");
    EXPECT_EQ(run(L"[set margins * 2+58 3 9]"), L"");
    EXPECT_EQ(gCurrentDocument->marginsCommand, L"[set margins 5 2+58 3 9]");
    EXPECT_EQ(run(L"[e other.txt][set margins 10 80 10][e]"), L"");
    EXPECT_EQ(margins(), L"5 60 3");
}

TEST_F(Margins, SetBeforeAnyDocumentIsOpenAreTheDefaultsOfTheDocumentsToCome) {
    run(L"[set margins off]");
    {
        // As while the start-up profile runs: a stand-in document is current, none is in the ring.
        const ScopedValue noDocuments(gDocumentCount, 0);
        EXPECT_EQ(run(L"[set margins 1 60 5][set margins on]"), L"");
    }
    EXPECT_EQ(margins(), L"off");
    EXPECT_EQ(std::tuple(gDefaultLeftMargin, gDefaultRightMargin, gDefaultParaMargin), std::tuple(0, 59, 4));
    write_file(L"prose.txt", "text");
    run(L"[e prose.txt]");
    EXPECT_EQ(margins(), L"1 60 5");
}

} // namespace
