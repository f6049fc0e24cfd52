#include "docstore/files/files_test.h"

#include "docstore/files/dbase_table.h"
#include "docstore/settings/folders.h"

#include <sstream>

using namespace std::literals;

namespace {

// The tables and indexes are written, and read back, by an independent dBASE reader at build time.
std::wstring fixture(std::wstring_view name) {
    return program_path(concat(L"dbase\\", name));
}

class DbaseImport : public FilesTest {
protected:
    // What the independent reader found: "ndx" and "ntx" with the record numbers in index order, then per record its
    // number, deletion mark and values, separated by tabs.
    static std::map<std::string, std::vector<std::string>> expected() {
        std::map<std::string, std::vector<std::string>> rows;
        std::istringstream lines(read_file(fixture(L"expected.txt")));
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> fields;
            std::istringstream cells(line);
            for (std::string cell; std::getline(cells, cell, '\t');)
                fields.push_back(cell);
            rows[fields.at(0)] = fields;
        }
        return rows;
    }

    // The record numbers of the report's record lines, in their order: the lines after the rule.
    static std::vector<std::string> listed_records() {
        std::vector<std::string> numbers;
        bool afterRule = false;
        for (LineNo lineNo = 0; lineNo < gCurrentDocument->totalLines; ++lineNo) {
            const std::wstring_view line = line_text(*gCurrentDocument, lineNo);
            const auto digits = std::ranges::find_if_not(line, is_digit) - line.begin();
            if (afterRule && digits > 0)
                numbers.push_back(encode(line.substr(0, digits), kCodePageUtf8));
            afterRule = afterRule || line.starts_with(L"=");
        }
        return numbers;
    }

    static std::vector<std::string> split(const std::string& text) {
        std::vector<std::string> words;
        std::istringstream in(text);
        for (std::string word; in >> word;)
            words.push_back(word);
        return words;
    }

    // A copy of the table with some bytes changed, or cut after `length` bytes.
    std::wstring damaged(std::size_t offset, std::string_view bytes, std::size_t length = std::string::npos) {
        std::string table = read_file(fixture(L"t.dbf"));
        table.replace(offset, bytes.size(), bytes);
        const std::wstring name = concat(L"bad", std::to_wstring(++damagedCount_), L".dbf");
        write_file(name, table.substr(0, length));
        return path(name);
    }

private:
    int damagedCount_ = 0;
};

TEST_F(DbaseImport, ListsABig5TableInTheOrderOfEitherIndex) {
    const auto rows = expected();
    for (const auto* index : {L"t.ntx", L"t.ndx"}) {
        ASSERT_TRUE(call_command(L"loaddbf", {fixture(L"t.dbf"), fixture(index)})) << printable(index);
        EXPECT_EQ(gInfoKey, L"File/LoadOK");
        EXPECT_EQ(current_name(), L"t.big5");
        EXPECT_EQ(listed_records(), split(rows.at(index == L"t.ntx"sv ? "ntx" : "ndx").at(1))) << printable(index);
        EXPECT_THAT(text(), testing::HasSubstr(L"Key Name   = NAME\n"));
    }
}

TEST_F(DbaseImport, WritesTheHeaderHeadingAndRecordsInFileOrder) {
    ASSERT_EQ(run(concat(L"[loaddbf ", fixture(L"t.dbf"), L"]")), L"");
    const std::wstring report = text();
    for (const auto* line : {
             L"Last Update   = ",
             L"Record count  = 7\nRecord Length = 26\n\n",
             L"Field 0  : Name = NAME         Length = 10   Type = C\n",
             L"Field 2  : Name = SCORE        Length = 5    Type = N  Dec = 1\n",
             L"# NAME       BIRTH      SCORE CITYNAME\n"
             L"= ========== ========== =====       ==\n"
             L"1 王小明     1980/01/31  12.5       TP\n",
             L"4*陳大文     1965/07/04   0.5       TP\n",
         })
        EXPECT_THAT(report, testing::HasSubstr(line)) << printable(line);
    EXPECT_THAT(listed_records(), testing::ElementsAre("1", "2", "3", "4", "5", "6", "7"));
    EXPECT_THAT(report, testing::Not(testing::HasSubstr(L"Index File")));

    // Each record holds what the independent reader found in it.
    for (const auto& [key, fields] : expected()) {
        if (key == "ndx" || key == "ntx")
            continue;
        const std::string& birth = fields.at(3);
        const std::wstring line = concat(L"\n", decode(fields.at(0) + fields.at(1), 950), decode(fields.at(2), 950));
        EXPECT_THAT(report, testing::HasSubstr(line)) << key;
        EXPECT_THAT(report,
                    testing::HasSubstr(decode(birth.substr(0, 4) + "/" + birth.substr(4, 2) + "/" + birth.substr(6, 2),
                                              kCodePageUtf8)))
            << key;
    }

    // Another kind of index is no index.
    write_file(L"t.idx", read_file(fixture(L"t.ntx")));
    ASSERT_EQ(run(concat(L"[loaddbf ", fixture(L"t.dbf"), L" ", path(L"t.idx"), L"]")), L"");
    EXPECT_EQ(listed_records().size(), 7u);
    EXPECT_EQ(listed_records().front(), "1");
}

TEST_F(DbaseImport, TheYearOfTheLastUpdateIsWhole) {
    for (const auto& [stored, shown] :
         {std::pair{"\x7e", L"2026/12/31"}, {"\x1a", L"2026/12/31"}, {"\x55", L"1985/12/31"}}) {
        ASSERT_EQ(run(concat(L"[loaddbf ", damaged(1, std::string(stored) + "\x0c\x1f"), L"]")), L"");
        EXPECT_THAT(text(), testing::HasSubstr(concat(L"Last Update   = ", shown, L"\n"))) << printable(shown);
    }
}

TEST_F(DbaseImport, ReportsOneRecordFieldByField) {
    ASSERT_EQ(run(concat(L"[loaddbf ", fixture(L"t.dbf"), L" #2]")), L"");
    EXPECT_EQ(current_name(), L"t.big5#2");
    EXPECT_EQ(text(), L"NAME : 李四\nBIRTH : 1975/12/24\nSCORE :   3.0\nCITYNAME : TP");

    const int before = gDocumentCount;
    EXPECT_EQ(run(concat(L"[loaddbf ", fixture(L"t.dbf"), L" #8]")), L"");
    EXPECT_EQ(gDocumentCount, before);
    for (const auto* record : {L"#", L"#0", L"#2x", L"#..\\..\\x", L"#1234567890"})
        EXPECT_EQ(run(concat(L"[loaddbf ", fixture(L"t.dbf"), L" ", record, L"]")), L"Process/SyntaxError")
            << printable(record);
}

TEST_F(DbaseImport, ANameIsOnlyAName) {
    const std::wstring name = path(L"a][x %Line.dbf");
    write_file(name, read_file(fixture(L"t.dbf")));
    ASSERT_TRUE(call_command(L"loaddbf", {name}));
    EXPECT_EQ(current_name(), L"a][x %Line.big5");
    EXPECT_THAT(text(), testing::HasSubstr(concat(L"DataBase      = ", name, L"\n")));
}

TEST_F(DbaseImport, ADamagedTableOrIndexGivesAMessage) {
    const std::pair<std::wstring, std::wstring_view> refused[] = {
        {L"[loaddbf]", L"Process/SyntaxError"},
        {L"[loaddbf missing.dbf]", L"File/NameError"},
        {concat(L"[loaddbf ", damaged(0, "", 20), L"]"), L"File/DbfCut"},
        {concat(L"[loaddbf ", damaged(0, "", 100), L"]"), L"File/DbfCut"},
        {concat(L"[loaddbf ", damaged(8, "\xff\xff"), L"]"), L"File/DbfCut"},
        {concat(L"[loaddbf ", damaged(8, "\x20\x00"sv), L"]"), L"File/DbfOversized"},
        {concat(L"[loaddbf ", damaged(10, "\x00\x00"sv), L"]"), L"File/DbfOversized"},
        {concat(L"[loaddbf ", damaged(10, "\x05\x00"sv), L"]"), L"File/DbfOversized"},
        {concat(L"[loaddbf ", damaged(4, "\xff\xff\xff\xff"), L"]"), L"File/DbfOversized"},
        {concat(L"[loaddbf ", fixture(L"t.dbf"), L" missing.ntx]"), L"File/OpenError"},
    };
    for (const auto& [macro, key] : refused)
        EXPECT_EQ(run(macro), key) << printable(macro);

    // Records beyond the end of the file, or named by an index and missing, are left out.
    const std::pair<std::wstring, std::wstring_view> partial[] = {
        {concat(L"[loaddbf ", damaged(0, "", 0xa1 + 26 * 5 + 3), L"]"), L"File/DbfCut"},
        {concat(L"[loaddbf ", damaged(4, "\x40\x00\x00\x00"sv), L"]"), L"File/DbfCut"},
        {concat(L"[loaddbf ", damaged(0, "", 0xa1 + 26 * 5), L" ", fixture(L"t.ntx"), L"]"), L"File/DbfCut"},
        {concat(L"[loaddbf ", fixture(L"t.dbf"), L" ", fixture(L"cycle.ntx"), L"]"), L"File/DbfIndexCycle"},
        {concat(L"[loaddbf ", fixture(L"t.dbf"), L" ", fixture(L"cycle.ndx"), L"]"), L"File/DbfIndexCycle"},
    };
    for (const auto& [macro, key] : partial) {
        EXPECT_EQ(run(macro), L"") << printable(macro);
        EXPECT_EQ(gInfoKey, key) << printable(macro);
        const std::vector<std::string> listed = listed_records();
        EXPECT_TRUE(!listed.empty() && listed.size() <= 7) << printable(macro);
    }
}

// A table of one one-byte field: the header, the descriptor, its end mark and `count` records.
std::string table_of(std::int32_t count) {
    std::string table(32, '\0');
    table[4] = static_cast<char>(count & 0xff);
    table[5] = static_cast<char>(count >> 8 & 0xff);
    table[6] = static_cast<char>(count >> 16 & 0xff);
    table[8] = 65; // header length
    table[10] = 2; // record length: the deletion mark and the field
    std::string descriptor(32, '\0');
    descriptor.replace(0, 1, "A");
    descriptor[11] = 'C';
    descriptor[16] = 1;
    table += descriptor + "\x0d";
    for (std::int32_t k = 0; k < count; ++k)
        table += " x";
    return table;
}

std::vector<int> gPercentsShown;

TEST_F(DbaseImport, ALongTableShowsProgressAtEveryHundredthOfIt) {
    // Progress begins above 1000 hundreds of records.
    const std::tuple<std::int32_t, std::size_t, int> cases[] = {{100'099, 0, 0}, {100'100, 100, 2}, {200'000, 100, 2}};
    for (const auto& [count, shown, first] : cases) {
        write_file(L"long.dbf", table_of(count));
        std::optional<InputFile> file = InputFile::open(path(L"long.dbf"));
        ASSERT_TRUE(file);
        MessageKey problem;
        const std::optional<DbfTable> header = read_dbf_table(*file, problem);
        ASSERT_TRUE(header) << printable(problem);
        gPercentsShown.clear();
        const DbfReport report =
            dbf_report(*file, *header, nullptr, {}, {}, [](int percent) { gPercentsShown.push_back(percent); });
        EXPECT_TRUE(report.problem.empty()) << count;
        EXPECT_EQ(gPercentsShown.size(), shown) << count;
        if (!gPercentsShown.empty()) {
            EXPECT_EQ(gPercentsShown.front(), first) << count;
        }
    }
}

} // namespace
