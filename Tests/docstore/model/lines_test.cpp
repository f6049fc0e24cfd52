#include "StdLib/text.h"
#include "docstore/model/line_store.h"
#include "support/editor_test.h"

#include <numeric>
#include <random>

namespace {

using testing::ElementsAre;
using Lines = EditorTest;

std::vector<int> line_lengths(const Document& document) {
    std::vector<int> lengths;
    for (const TextLine* line = document.firstLine; line; line = line->next)
        lengths.push_back(line->length);
    return lengths;
}

std::wstring letters_with(int length, int index, std::wstring_view inserted) {
    return std::wstring(length, L'a').replace(index, inserted.size(), inserted);
}

// What a document should hold after the same operations.
struct PlainLines {
    std::vector<std::wstring> lines{L""};
    LineNo current = 0;

    LineNo count() const { return std::ssize(lines); }

    void insert(LineNo lineNo, const std::wstring& text) {
        const std::size_t cut = text.find(L'<');
        if (cut != text.npos)
            lines.insert(lines.begin() + lineNo, text.substr(cut));
        lines.insert(lines.begin() + lineNo, text.substr(0, cut));
    }

    void replace(LineNo lineNo, const std::wstring& text) {
        lines.erase(lines.begin() + lineNo);
        insert(lineNo, text);
    }

    void erase(LineNo first, LineNo howMany) {
        lines.erase(lines.begin() + first, lines.begin() + std::min(first + howMany, count()));
        if (lines.empty())
            lines.emplace_back();
        current = std::min(current, count() - 1);
    }
};

TEST_F(Lines, AnySequenceOfChangesAgreesWithAPlainList) {
    Document& document = *gCurrentDocument;
    PlainLines plain;
    std::mt19937 random(1);
    for (int round = 0; round < 4000; ++round) {
        const LineNo at = random() % plain.count();
        const LineNo span = random() % 8;
        const std::wstring line = random() % 12 ? std::to_wstring(round) : letters_with(17000, 9000, L"<");
        switch (random() % 9) {
        case 0: append_line(document, line), plain.insert(plain.count(), line); break;
        case 1: insert_line_after(document, line), plain.insert(plain.current + 1, line); break;
        case 2: insert_line_before(document, line), plain.insert(plain.current, line); break;
        case 3: insert_line_at(document, at, line), plain.insert(at, line); break;
        case 4: replace_line_text(document, line), plain.replace(plain.current, line); break;
        case 5: replace_line_at(document, at, line), plain.replace(at, line); break;
        case 6: delete_current_line(document), plain.erase(plain.current, 1); break;
        case 7: delete_lines(document, at, span), plain.erase(at, span); break;
        default: select_line(at), plain.current = at;
        }
        ASSERT_EQ(document.totalLines, plain.count()) << round;
        ASSERT_EQ(document.currentLineNo, plain.current) << round;
        ASSERT_EQ(gLineBuf, plain.lines[plain.current]) << round;
        const LineNo probe = random() % plain.count();
        ASSERT_EQ(line_text(document, probe), plain.lines[probe]) << round;
    }
    const std::vector<int> lengths = line_lengths(document);
    EXPECT_EQ(std::ssize(lengths), plain.count());
    EXPECT_EQ(document_char_count(document), std::reduce(lengths.begin(), lengths.end()));
}

TEST_F(Lines, MovingStopsAtTheEdges) {
    set_text(L"a\nb\nc");
    const struct {
        LineNo from, count, to;
        bool edge;
    } moves[] = {{0, 2, 2, false}, {0, 3, 2, true}, {2, -5, 0, false},       {0, -5, 0, true},
                 {2, 0, 2, false}, {2, 1, 2, true}, {1, INT64_MAX, 2, true}, {1, INT64_MIN, 0, false}};
    for (const auto& move : moves) {
        select_line(move.from);
        EXPECT_EQ(move_lines(*gCurrentDocument, move.count), move.edge) << move.from << " by " << move.count;
        EXPECT_EQ(gCurrentDocument->currentLineNo, move.to);
    }
    select_line(1);
    EXPECT_FALSE(select_line(3));
    EXPECT_EQ(find_line(*gCurrentDocument, -1), nullptr);
    EXPECT_EQ(gLineBuf, L"b");
    EXPECT_TRUE(select_line(-7));
    EXPECT_EQ(gLineBuf, L"a");
    EXPECT_FALSE(gCurrentDocument->modified);
}

TEST_F(Lines, ATextMayBeAViewOfTheLineItReplaces) {
    set_text(L"one two\nlast");
    replace_line_text(*gCurrentDocument, line_text(*gCurrentDocument, 0).substr(4));
    insert_line_before(*gCurrentDocument, gLineBuf);
    gLineBuf += L"\t!";
    store_line();
    EXPECT_EQ(text(), L"two     !\ntwo\nlast");
    EXPECT_EQ(gLineBuf, L"two     !");
    EXPECT_TRUE(gCurrentDocument->modified);
}

TEST_F(Lines, StoringDropsTheLineEndAndCountsTheIndent) {
    Document scratch;
    for (const auto ended : {L"abc\r\n", L"abc\n", L"abc\r", L"abc\r\r\n"})
        EXPECT_EQ(append_line(scratch, ended)->view(), L"abc");
    EXPECT_EQ(append_line(scratch, L"   ")->indent, 0);
    EXPECT_EQ(append_line(scratch, L"  a")->indent, 2);
    EXPECT_EQ(gLineBuf, L"");
}

TEST_F(Lines, TabsFollowTheLoadWidthOrElseTheOption) {
    Document scratch;
    const auto stored = [&] { return append_line(scratch, L"a\t中\tb")->view(); };
    EXPECT_EQ(stored(), L"a       中      b");
    gLoadTabWidth = 0;
    EXPECT_EQ(stored(), L"a\t中\tb");
    gTabExpand = TabExpand::Off;
    gLoadTabWidth = 4;
    EXPECT_EQ(stored(), L"a   中  b");
    gLoadTabWidth.reset();
    EXPECT_EQ(stored(), L"a\t中\tb");
}

TEST_F(Lines, ALongTextIsCutWithoutLosingAnything) {
    const struct {
        std::wstring text;
        std::vector<int> lengths;
    } cases[] = {
        {letters_with(16383, 0, L"") + L"\r\n", {16383}},   {letters_with(16384, 0, L""), {1000, 15384}},
        {letters_with(20000, 16000, L" "), {16001, 3999}},  {letters_with(17000, 15000, L"<"), {15000, 2000}},
        {letters_with(17000, 16284, L","), {1000, 16000}},  {letters_with(16384, 999, L"𠀀"), {999, 15385}},
        {std::wstring(2100, L'\t') + L"end", {16284, 519}},
    };
    for (const auto& [longText, lengths] : cases) {
        Document scratch;
        gLongLineMet = false;
        append_line(scratch, longText);
        EXPECT_EQ(line_lengths(scratch), lengths);
        EXPECT_EQ(gLongLineMet, lengths.size() > 1);
        EXPECT_TRUE(replace_all(text_of(scratch), L"\n", L"") == expand_tabs(trim_end(longText, L"\r\n")));
    }
}

using DocumentRing = EditorTest;

Document& add_document(std::wstring_view name) {
    Document& document = document_construct(name);
    append_line(document, name);
    return document;
}

TEST_F(DocumentRing, FreeingADocumentLeavesNoPointerToIt) {
    Document& first = *gCurrentDocument;
    Document& last = add_document(L"C:\\last");
    Document& middle = add_document(L"C:\\middle");
    EXPECT_THAT(open_documents(), ElementsAre(&first, &middle, &last));
    EXPECT_EQ(find_document(L"c:\\MIDDLE"), &middle);

    gLastDocument = &first;
    free_document(first);
    EXPECT_THAT(open_documents(), ElementsAre(&middle, &last));
    EXPECT_FALSE(is_open(&first));
    EXPECT_EQ(gLastDocument, nullptr);
    EXPECT_EQ(gLineBuf, L"C:\\last");

    free_document(middle);
    free_document(last);
    EXPECT_EQ(gCurrentDocument, nullptr);
    EXPECT_THAT(open_documents(), ElementsAre());
}

TEST_F(DocumentRing, OnlyDocumentsWithAFileBecomeModified) {
    EXPECT_FALSE(add_document(L".DIR").modified);
    for (const auto name : {L".\\a.txt", L"..\\a.txt", L"./a.txt", L"a.txt"})
        EXPECT_TRUE(add_document(name).modified) << printable(name);
}

} // namespace
