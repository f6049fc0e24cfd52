// The examples of the guide to the command language, run as the guide says.
#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/settings/folders.h"
#include "support/editor_test.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct GuideExample {
    int lineNo = 0; // of its opening fence
    std::wstring before;
    std::wstring macro;
    std::wstring after;
};

void append_line(std::wstring& text, std::wstring_view line) {
    text.append(text.empty() ? L"" : L"\n").append(line);
}

// Between "```example" and "```": lines of "before:", "macro:" and "after:", each label followed by blanks.
std::vector<GuideExample> guide_examples(std::wstring_view guide) {
    std::vector<GuideExample> examples;
    bool inExample = false;
    int lineNo = 0;
    for (const std::wstring_view line : split(guide, L'\n')) {
        ++lineNo;
        if (!inExample) {
            inExample = line == L"```example";
            if (inExample)
                examples.push_back({.lineNo = lineNo});
            continue;
        }
        if (line == L"```") {
            inExample = false;
            continue;
        }
        const std::size_t colon = line.find(L':');
        const std::wstring_view label = line.substr(0, colon);
        const std::wstring_view content = colon == line.npos ? L"" : trim_start(line.substr(colon + 1), L" ");
        GuideExample& example = examples.back();
        if (label == L"before")
            append_line(example.before, content);
        else if (label == L"macro")
            append_line(example.macro, content);
        else if (label == L"after")
            append_line(example.after, content);
        else
            ADD_FAILURE() << "line " << lineNo << " of the guide has no label";
    }
    return examples;
}

std::wstring read_guide() {
    std::ifstream file(std::filesystem::path(join_path(gProgramDir, L"command-language.md")), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return decode(bytes.str(), kCodePageUtf8);
}

using LanguageGuide = EditorTest;

TEST_F(LanguageGuide, EveryExampleDoesWhatItShows) {
    const std::vector<GuideExample> examples = guide_examples(read_guide());
    ASSERT_GE(examples.size(), 8u);
    for (const GuideExample& example : examples) {
        SCOPED_TRACE(testing::Message() << "the example at line " << example.lineNo);
        reset_documents();
        set_text(example.before);
        EXPECT_EQ(run(example.macro), L"");
        EXPECT_EQ(printable(text()), printable(example.after));
    }
}

} // namespace
