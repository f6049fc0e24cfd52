// `loaddbf`: a dBASE table as a report in a document of its own, in the temporary folder.
#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/files/dbase_table.h"
#include "docstore/files/open.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "macro/services.h"

namespace {

constexpr std::wstring_view kReportExtension = L".big5";

void show_progress(int percent) {
    show_status_text(concat(get_message_text(L"String/ReadingDBF"), std::to_wstring(percent), L"%"));
}

std::string with_crlf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// "#" and the record's number: digits only, since it becomes part of the report's name.
std::optional<std::int64_t> record_number(std::wstring_view recordText) {
    const std::wstring_view digits = recordText.substr(1);
    if (digits.empty() || digits.size() > 9 || !std::ranges::all_of(digits, is_digit) || to_int(digits) < 1)
        return std::nullopt;
    return to_int(digits);
}

void open_report(const std::wstring& reportName, std::string_view text, MessageKey problem) {
    if (!replace_file(reportName, with_crlf(text))) {
        gErrorKey = L"File/SaveError";
        return;
    }
    if (!reload_document(reportName))
        return;
    call_command(L"top");
    gInfoKey = problem.empty() ? MessageKey(L"File/LoadOK") : problem;
}

// Writes the report and opens it. A record text is "#" and a number; beyond the table it gives nothing.
bool convert_dbf(const std::wstring& tableName, const std::wstring& indexName, std::wstring_view recordText) {
    std::optional<InputFile> table = tableName.empty() ? std::nullopt : InputFile::open(tableName);
    if (!table) {
        gErrorKey = L"File/NameError";
        return false;
    }
    MessageKey problem;
    const std::optional<DbfTable> header = read_dbf_table(*table, problem);
    if (!header) {
        gErrorKey = problem;
        return false;
    }
    std::wstring reportName = temp_path(concat(stem_of(tableName), kReportExtension, recordText));
    if (!recordText.empty()) {
        const std::optional<std::int64_t> recordNo = record_number(recordText);
        if (!recordNo) {
            fail_syntax(L"[loaddbf]");
            return false;
        }
        const std::optional<std::string> report = dbf_record_report(*table, *header, *recordNo);
        if (report)
            open_report(reportName, *report, {});
        return report && !error_pending();
    }
    const DbfIndexKind kind = indexName.empty() ? DbfIndexKind::None : index_kind_of(indexName);
    std::optional<InputFile> indexFile;
    DbfIndex index;
    if (kind != DbfIndexKind::None) {
        indexFile = InputFile::open(indexName);
        const std::optional<DbfIndex> read = indexFile ? read_dbf_index(*indexFile, kind) : std::nullopt;
        if (!read) {
            gErrorKey = L"File/OpenError";
            return false;
        }
        index = *read;
    }
    show_status_text(get_message_text(L"String/ReadingDBF"));
    const DbfReportNames names{encode(tableName, kCodePageAnsi), encode(indexName, kCodePageAnsi)};
    const DbfReport report =
        dbf_report(*table, *header, indexFile ? &*indexFile : nullptr, index, names, show_progress);
    open_report(reportName, report.text, report.problem);
    return !error_pending();
}

void cmd_loaddbf(const CommandArgs& args) {
    if (args.argument_count() == 0)
        return fail_syntax(L"[loaddbf]");
    if (args.argument_count() > 2)
        return;
    const std::wstring tableName = get_command_argument(args, 1).value_or(L"");
    // The raw word: a "#" in front of an argument would otherwise stand for the Documents folder.
    const std::wstring_view second = args.token(2);
    if (second.starts_with(L'#') && !args.holds_data(second)) {
        const std::wstring_view recordText = second.ends_with(L'"') ? second.substr(0, second.size() - 1) : second;
        convert_dbf(tableName, {}, recordText);
    } else {
        convert_dbf(tableName, get_command_argument(args, 2).value_or(L""), {});
    }
}

constexpr CommandEntry kDbaseCommands[] = {{L"loaddbf", cmd_loaddbf}};
const Registration kCommandsRegistered(kDbaseCommands);

} // namespace
