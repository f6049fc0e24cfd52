#include "docstore/files/open.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/browse/listing.h"
#include "docstore/files/close.h"
#include "docstore/files/file_names.h"
#include "docstore/files/file_options.h"
#include "docstore/files/load.h"
#include "docstore/files/memory_list.h"
#include "docstore/files/save.h"
#include "docstore/model/line_store.h"
#include "edit/services.h"
#include "macro/services.h"

namespace {

constexpr std::wstring_view kUndoListName = L".UNDO";
constexpr std::wstring_view kSettingsDumpName = L".KEYDEFS";

bool asks_for_listing(std::wstring_view name) {
    return has_wildcard(name) || name.ends_with(L':') || name == L"." || name == L".." ||
           (!is_pseudo_name(name) && is_existing_folder(name));
}

Document* load_with_hook(std::wstring_view name, const std::optional<FileFormat>& format) {
    // An existing file that cannot be read has a good name: loading it tells what is wrong.
    if ((is_forbidden_name(name) || !path_exists(name)) && !check_file_name(name))
        return nullptr;
    // Lines of a fixed length are shown wrapped at it.
    if (format && format->fixedLength)
        gScreenReflow = *format->fixedLength + 1;
    Document* document = load_document(name, format);
    if (document && document->aborted) {
        close_document(*document);
        gErrorKey = L"BigFile/LoadAbort";
        return nullptr;
    }
    if (document && equals_ignoring_case(name, kUndoListName))
        list_undo_history(*document);
    else if (document && name == kMemoryListName)
        list_open_documents(*document);
    else if (document && equals_ignoring_case(name, kSettingsDumpName))
        dump_settings_and_keys();
    else if (document) {
        write_forced_codepage_copy(*document, name);
        run_macro_quiet(L"[OnOpen]");
    }
    return is_open(document) ? document : nullptr;
}

void edit_next_document() {
    gLastDocument = gCurrentDocument;
    if (gDocumentCount > 1 && gCurrentDocument->next->fileName == kMemoryListName)
        call_command(L"mdir");
    else if (gDocumentCount > 1)
        activate_document(*gCurrentDocument->next);
}

// Without option words the name is all the text, so it needs no quotes around its blanks.
void cmd_edit(const CommandArgs& args) {
    if (args.argument_count() == 0)
        return edit_next_document();
    const bool hasOptions = unquoted(args.token(2)).starts_with(L'/');
    const auto name = get_command_argument(args, hasOptions || args.argument_count() == 1 ? 1 : kAllArguments);
    open_document(name.value_or(L""), hasOptions ? parse_format_options(args, 2) : std::nullopt);
}

void cmd_n(const CommandArgs& args) {
    rename_document(get_command_argument(args, kAllArguments).value_or(L""));
}

constexpr CommandEntry kOpenCommands[] = {
    {L"e", cmd_edit}, {L"E", cmd_edit}, {L"edit", cmd_edit}, {L"EDIT", cmd_edit},
    {L"n", cmd_n},    {L"N", cmd_n},    {L"name", cmd_n},
};
const Registration kCommandsRegistered(kOpenCommands);

} // namespace

Document* open_document(std::wstring_view name, const std::optional<FileFormat>& format) {
    gLastDocument = gCurrentDocument;
    if (asks_for_listing(name)) {
        call_command(L"dir", {name});
        return nullptr;
    }
    gLoadTabWidth = format ? std::optional(format->tabWidth.value_or(kDefaultTabWidth)) : std::nullopt;
    // The width is for this load alone, but a text that kept its tabs goes on keeping them while it is edited.
    const ScopeExit usualWidth([] {
        if (gLoadTabWidth > 0)
            gLoadTabWidth = kDefaultTabWidth;
    });
    const std::wstring fullName = document_name(name);
    Document* document = find_document(fullName);
    if (!document)
        return load_with_hook(fullName, format);
    activate_document(*document);
    return document;
}

Document* reload_document(std::wstring_view name) {
    const std::wstring fullName = document_name(name);
    if (Document* old = find_document(fullName)) {
        make_current(*old); // so that the new one takes its place in the ring
        free_document(*old);
    }
    Document* document = open_document(fullName);
    if (document)
        document->inCommandLine = false;
    else if (gCurrentDocument)
        activate_document(*gCurrentDocument);
    return document;
}

bool rename_document(std::wstring_view name) {
    if (equals_ignoring_case(name, kUndoListName)) {
        gErrorKey = L"File/NameError";
        return false;
    }
    const auto fullName = check_file_name(name);
    if (!fullName)
        return false;
    if (find_document(*fullName)) {
        gErrorKey = L"File/NameDuplicate";
        return false;
    }
    Document& document = *gCurrentDocument;
    document.fileName = *fullName;
    document.modified = !is_pseudo_document(document);
    document.binary = false;
    adopt_listing_layout(document);
    return true;
}
