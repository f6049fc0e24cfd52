// `txttopdf`: a text as a PDF file, made by the print program from a copy of the text with its print-code header.
#include "StdLib/file.h"
#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/files/open.h"
#include "docstore/files/write.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/builtins/outside_programs.h"
#include "macro/services.h"
#include "macro/ui/message_windows.h"
#include "output/print/print_header.h"
#include "output/print/print_run.h"
#include "output/print/text_copy.h"
#include "screen/services.h"

namespace {

// The open document of that file, by its full path.
Document* open_document_of(std::wstring_view name) {
    if (is_pseudo_name(name))
        return find_document(name);
    const std::wstring path = full_path(name);
    for (Document* document : open_documents())
        if (equals_ignoring_case(document->fileName, path))
            return document;
    return nullptr;
}

std::wstring default_pdf_name(std::wstring_view source) {
    if (is_pseudo_name(source) || source.starts_with(L'.'))
        return temp_path(L"noname.pdf");
    return with_extension(full_path(source), L"pdf");
}

// The copy with its header, in the source's own code page; in UTF-8 with its mark, as a print run writes it, when
// that code page cannot hold the text (an unsaved character, or a font name of the setting). False when it could
// not be read or written.
bool write_pdf_input(std::wstring_view source, Document* open, const std::wstring& path) {
    Document copy;
    Encoding encoding;
    if (open) {
        copy_document_text(*open, copy);
        encoding = {open->codePage, open->bom};
    } else if (const std::optional<Encoding> found = copy_file_text(source, copy)) {
        encoding = *found;
    } else {
        return false;
    }
    {
        const ScopedValue noUndo(gUndoEnabled, false);
        build_print_header(copy, false);
    }
    WriteResult written = write_document_copy(copy, path, encoding);
    if (written == WriteResult::WouldLoseText)
        written = write_document_copy(copy, path, {kCodePageUtf8, true});
    return written == WriteResult::Written;
}

// A target whose name holds "'" cannot stand in the print program's quotes: it is written under another name and
// moved into place.
bool run_print_program(const std::wstring& input, const std::wstring& target) {
    const bool direct = !contains(target, L'\'');
    TemporaryFile standIn(L"_qx");
    if (!direct && !standIn.made())
        return false;
    const std::wstring written = direct ? target : standIn.path() + L".pdf";
    const std::optional<FileStatus> before = file_status(written);
    launch_process(formatted(L"\"%s\" \"%s\" /XP='%s' /Del /I='%s\\corvel.ini'", program_path(kPrintProgram), input,
                             written, gUserDir),
                   ProgramWait::Yes, SW_SHOWNORMAL);
    const std::optional<FileStatus> after = file_status(written);
    const bool newlyWritten = after && after != before;
    if (direct || !after)
        return newlyWritten;
    const bool moved = newlyWritten && MoveFileExW(written.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
    DeleteFileW(written.c_str());
    return moved;
}

void fail_export() {
    gError = 1;
    refresh_screen();
    message_box(get_message_text(L"Word/TextToPDFError"), MB_OK | MB_ICONWARNING);
}

void cmd_txttopdf(const CommandArgs& args) {
    const std::optional<std::wstring> named = get_command_argument(args, 1);
    const std::wstring source = named ? *named : gCurrentDocument->fileName;
    const std::wstring target = full_path(get_command_argument(args, 2).value_or(default_pdf_name(source)));
    const bool mute = equals_ignoring_case(get_command_argument(args, 3).value_or(L""), L"/Mute");
    Document* open = named ? open_document_of(source) : gCurrentDocument;
    // An open source is the one the user sees afterwards, as if it had been opened for the export.
    if (open && open != gCurrentDocument)
        activate_document(*open);
    gError = 1;
    read_current_print_section();
    if (!open && !path_exists(source))
        return fail_export();
    if (!path_exists(program_path(kPrintProgram))) {
        show_message_box(format_message(L"Print/NoEngine", program_path(kPrintProgram)));
        return;
    }
    if (!mute)
        open_message(get_message_text(L"Word/PDFConverting"));
    const ScopeExit closePopup([mute] {
        if (!mute)
            close_message();
    });
    TemporaryFile input(L"_qx");
    if (!input.made() || !write_pdf_input(source, open, input.path()))
        return fail_export();
    update_status_bar();
    gInfoKey = {};
    if (!run_print_program(input.path(), target))
        return fail_export();
    gError = 0;
    show_status_text(get_message_text(L"Word/TextToPDFOK"));
}

constexpr CommandEntry kPdfCommands[] = {{L"txttopdf", cmd_txttopdf}};
const Registration kCommandsRegistered(kPdfCommands);

} // namespace
