// Acting on a line of the list of open documents: going to that document, or closing it.
#include "StdLib/text.h"
#include "docstore/files/close.h"
#include "docstore/files/open.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "macro/services.h"

namespace {

constexpr std::wstring_view kMemoryListName = L".MEMORY_DIR";
constexpr LineNo kRuleLineNo = 1;

// The rule under the heading has its first gap where the names end, behind the "*" of a modified document.
// Empty when the cursor is not on an entry of the list.
std::wstring name_at_cursor() {
    Document& list = *gCurrentDocument;
    if (list.fileName != kMemoryListName || list.currentLineNo <= kRuleLineNo)
        return {};
    const std::wstring_view rule = line_text(list, kRuleLineNo);
    const int nameColumns = length_of(rule.substr(0, rule.find(L' ')));
    const std::wstring_view field = slice(gLineBuf, 0, index_of_column(gLineBuf, nameColumns).units);
    return std::wstring(trim_blanks(field, L" *"));
}

void cmd_dir_load() {
    // TODO(wire): open_listing_entry in a directory listing
    if (const std::wstring name = name_at_cursor(); !name.empty())
        open_document(name);
}

void cmd_dir_delete() {
    // TODO(wire): in a directory listing, the marked entries go to the recycle bin
    Document* document = find_document(name_at_cursor());
    if (!document || document == gCurrentDocument)
        return;
    close_other_document(*document);
    gLineBuf += L" <<=== QUIT";
    store_line();
}

constexpr CommandEntry kListCommands[] = {{L"dir.load", cmd_dir_load}, {L"dir.delete", cmd_dir_delete}};
const Registration kCommandsRegistered(kListCommands);

} // namespace
