// `?`: answers about the program's state. Most answers go to the command line as a command that can be run again.
#include "StdLib/disk.h"
#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/files/open.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/builtins/word_count.h"
#include "macro/interpreter/command.h"
#include "macro/interpreter/definitions.h"
#include "macro/options/option_table.h"
#include "screen/services.h"

#include <array>
#include <vector>

namespace {

constexpr std::wstring_view kWordCountName = L".WORD_COUNT";
constexpr std::int64_t kDiskSpaceInKbUpTo = 28;

// The cursor stays where it is.
void answer_in_command_line(std::wstring_view answer) {
    Document& document = *gCurrentDocument;
    document.commandLine = truncated(answer, kCommandLineUnits);
    document.cmdIndex = document.cmdColumn = document.cmdFirstShownColumn = 0;
    refresh_screen();
}

// Past the line's end the cursor stands on a blank.
void query_char() {
    const Document& document = *gCurrentDocument;
    const std::wstring_view line = line_text(*gCurrentDocument, document.currentLineNo);
    const char32_t character =
        document.charIndex < length_of(line) ? code_point_at(line, document.charIndex).value : U' ';
    answer_in_command_line(formatted(L"[asc %X]", static_cast<unsigned>(character)));
}

void query_dir() {
    const std::wstring folder = current_folder();
    answer_in_command_line(folder.ends_with(L'\\') ? folder : concat(folder, L"\\"));
}

void query_diskspace(const CommandArgs& args) {
    const std::wstring_view drive = args.token(2);
    const std::int64_t freeKb = get_disk_free_kb(drive.empty() ? kCurrentDrive : to_upper(drive[0])).freeKb;
    show_status_text(freeKb <= kDiskSpaceInKbUpTo ? format_message(L"Query/Diskspace1", freeKb)
                                                  : format_message(L"Query/Diskspace2", freeKb / 1024));
}

void query_definition(std::wstring_view name, bool wantsKey) {
    const KeyDefEntry* key = wantsKey ? find_key_by_name(name) : nullptr;
    const DefMacro* macro = wantsKey ? nullptr : gDefMacros.find(name);
    if (key)
        return answer_in_command_line(concat(L"def ", key->name, L"=", key->text.view()));
    if (macro)
        return answer_in_command_line(concat(L"def ", macro->name, L"=", macro->body.view()));
    gErrorKey = wantsKey ? L"Query/NoSuchQueryKey" : L"Query/NoSuchQueryCmd";
}

void query_margins() {
    answer_in_command_line(gMarginsOn
                               ? formatted(L"set margins %d %d %d", gLeftMargin + 1, gRightMargin + 1, gParaMargin + 1)
                               : std::wstring(L"set margins off"));
}

void query_tabs() {
    const SettingEntry* tabs = find_setting(L"TABS");
    answer_in_command_line(concat(L"set tabs ", tabs ? std::wstring_view(tabs->value) : L""));
}

void query_var(const CommandArgs& args) {
    if (args.argument_count() < 2)
        return fail_syntax(get_message_text(L"Query/VariableName"));
    answer_in_command_line(unquoted(args.token(2)));
}

struct CountedRange {
    LineNo firstLineNo = 0;
    LineNo lastLineNo = 0;
    bool isMark = false;
};

CountedRange range_to_count(Document& document) {
    const Mark& mark = *gCurrentMark;
    if (mark.type == MarkType::Line && mark.is_in(&document))
        return {mark.firstLineNo, mark.lastLineNo, true};
    return {0, last_line_no(document), false};
}

std::vector<std::wstring> word_count_report(const Document& document, const WordCounter& counter, bool isMark) {
    const WordTally& total = counter.total();
    std::vector<std::wstring> report = {
        format_message(L"Query/WordFileName", document.fileName),
        isMark ? format_message(L"Query/WordMarkSize", std::int64_t{0})
               : format_message(L"Query/WordFileSize", document_char_count(document)),
        format_message(L"Query/WordLines", document.totalLines),
        format_message(L"Query/WordChiChar", total.chinese),
        format_message(L"Query/WordEngWord", total.englishWords),
        format_message(L"Query/WordEngChar", total.englishChars),
        format_message(L"Query/WordSpace", total.spaces),
    };
    if (counter.table_lines() == 0)
        return report;
    const WordTally& table = counter.table();
    report.insert(report.end(), {
                                    L"",
                                    get_message_text(L"Query/WordTable"),
                                    format_message(L"Query/TableLines", counter.table_lines()),
                                    format_message(L"Query/TableGrid", table.grid),
                                    format_message(L"Query/TableChi", table.chinese),
                                    format_message(L"Query/TableEngWord", table.englishWords),
                                    format_message(L"Query/TableEngChar", table.englishChars),
                                    format_message(L"Query/TableSpace", table.spaces),
                                });
    const std::int64_t all = total.grid + total.spaces + total.chinese + total.englishChars;
    if (all != 0) {
        const std::int64_t inTables = table.grid + table.chinese + table.spaces + table.englishChars;
        report.push_back(format_message(L"Query/TableRatio", L'%', inTables * 100 / all));
    }
    return report;
}

void query_word_count() {
    Document& document = *gCurrentDocument;
    show_status_text(get_message_text(L"String/Waiting"));
    const CountedRange range = range_to_count(document);
    WordCounter counter;
    for (LineNo lineNo = range.firstLineNo; lineNo <= range.lastLineNo; ++lineNo)
        counter.add_line(line_text(document, lineNo));
    const std::vector<std::wstring> lines = word_count_report(document, counter, range.isMark);
    Document* report = reload_document(kWordCountName);
    if (!report)
        return;
    const ScopedValue noUndo(gUndoEnabled, false);
    replace_line_at(*report, 0, lines.front());
    for (std::size_t index = 1; index < lines.size(); ++index)
        append_line(*report, lines[index]);
    report->modified = false;
    cursor_to_top();
}

void cmd_query(const CommandArgs& args) {
    const std::wstring keyword = to_upper(truncated(args.token(1), 79));
    if (keyword == L"CHAR")
        query_char();
    else if (keyword == L"DIR")
        query_dir();
    else if (keyword == L"DISKSPACE")
        query_diskspace(args);
    else if (keyword == L"KEY" || keyword == L"CMD")
        query_definition(args.rest(2), keyword == L"KEY");
    else if (keyword == L"MARGINS")
        query_margins();
    else if (keyword == L"TABS")
        query_tabs();
    else if (keyword == L"WORDS")
        query_word_count();
    else if (keyword == L"VAR")
        query_var(args);
    else if (keyword != L"MEMORY")
        gErrorKey = L"Query/NoSuchQuery";
}

constexpr CommandEntry kQueryCommands[] = {{L"?", cmd_query}};
const Registration kCommandsRegistered(kQueryCommands);

} // namespace
