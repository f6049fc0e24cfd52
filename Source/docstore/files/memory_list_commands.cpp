// Acting on a line of the list of open documents: going to that document, or closing it. In a directory listing the
// same commands open an entry and delete the marked ones.
#include "docstore/files/memory_list.h"

#include "StdLib/format.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/browse/listing.h"
#include "docstore/browse/marks.h"
#include "docstore/browse/navigation.h"
#include "docstore/files/close.h"
#include "docstore/files/open.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/message_row.h"
#include "docstore/settings/messages.h"
#include "edit/services.h"
#include "macro/services.h"

namespace {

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
    if (is_listing_document())
        return open_listing_entry();
    if (const std::wstring name = name_at_cursor(); !name.empty())
        open_document(name);
}

void cmd_dir_delete() {
    if (is_listing_document())
        return delete_marked_entries();
    Document* document = find_document(name_at_cursor());
    if (!document || document == gCurrentDocument || !close_other_document_asking(*document))
        return;
    gLineBuf += L" <<=== QUIT";
    store_line();
}

void cmd_mdir() {
    if (reload_document(kMemoryListName))
        show_hint(get_message_text(L"File/MdirMsg"));
}

constexpr CommandEntry kListCommands[] = {
    {L"dir.load", cmd_dir_load}, {L"dir.delete", cmd_dir_delete}, {L"mdir", cmd_mdir}};
const Registration kCommandsRegistered(kListCommands);

} // namespace

void list_open_documents(Document& list) {
    int nameColumns = 0;
    Document* document = &list;
    do {
        nameColumns = std::max(nameColumns, display_width(document->fileName));
        document = document->next;
    } while (document != &list);
    const ScopedValue unrecorded(gUndoEnabled, false);
    replace_line_at(list, 0,
                    concat(padded_to_width(get_message_text(L"String/MdirFname"), nameColumns + 1),
                           get_message_text(L"String/MdirSize")));
    append_line(list, concat(std::wstring(nameColumns + 2, L'='), L" ============ =========="));
    for (Document* entry = list.next; entry != &list; entry = entry->next)
        append_line(list,
                    trim_end(concat(padded_to_width(entry->fileName, nameColumns + 1), entry->modified ? L"*" : L" ",
                                    formatted(L" %-12I64d %-10I64d", document_char_count(*entry), entry->totalLines))));
    list.modified = false;
    if (list.totalLines > 2 && &list == gCurrentDocument)
        cursor_to_line(2);
}
