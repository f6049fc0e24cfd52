#include "output/print/print_run.h"

#include "StdLib/file.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/files/write.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/builtins/outside_programs.h"
#include "macro/ui/message_windows.h"
#include "output/print/print_header.h"
#include "output/print/spooler.h"
#include "output/print/text_copy.h"
#include "screen/services.h"

namespace {

constexpr int kMaxPageUnits = 9;

bool is_number_above_one(std::wstring_view text) {
    return !text.empty() && std::ranges::all_of(text, is_digit) && to_int(text) > 1;
}

std::wstring without_single_quotes(std::wstring_view text) {
    return replace_all(text, L"'", L"");
}

std::wstring page_part(const PrintRequest& request, const PrintSetting& setting) {
    std::wstring pages = L"1";
    const bool lastGiven = request.range && !trim_blanks(request.lastPage).empty();
    if (request.range) {
        const std::wstring_view first = truncated(trim_blanks(request.firstPage), kMaxPageUnits);
        pages = first.empty() ? std::wstring(L"1") : std::wstring(first);
        if (lastGiven)
            pages += concat(L":", trim_blanks(request.lastPage));
    }
    if (setting.on(L"PageNo") && is_number_above_one(trim_blanks(request.startPage)))
        pages += concat(lastGiven ? L":" : L"::", trim_blanks(request.startPage));
    return pages;
}

} // namespace

std::wstring print_program_file_word(std::wstring_view path) {
    return contains(path, L' ') ? quoted(path) : std::wstring(path);
}

std::wstring print_arguments(const PrintRequest& request, const PrintSetting& setting, std::wstring_view file,
                             std::wstring_view shownName) {
    std::wstring arguments = print_program_file_word(file);
    arguments += formatted(L" /%c%s", request.print ? L'P' : L'G', page_part(request, setting));
    if (const std::wstring_view copies = trim_blanks(request.copies); !copies.empty() && copies != L"1")
        arguments += concat(L" /C", copies);
    if (setting.on(L"DuplexL"))
        arguments += L" /Duplex=H";
    if (setting.on(L"DuplexS"))
        arguments += L" /Duplex=V";
    arguments += formatted(L" /FN='%s' /Del", without_single_quotes(shownName));
    if (!request.printer.empty() && request.printer != gDefaultPrinter)
        arguments += formatted(L" /ZN='%s'", split_printer_text(request.printer).first);
    if (setting.on(L"TableAddLine"))
        arguments += L" /T";
    if (setting.on(L"66LINE"))
        arguments += L" /LL66";
    if (const std::wstring add = setting.get(L"FontSizeAdd"); setting.given(L"FontSizeAdd") && add != L"0")
        arguments += concat(L" /TD", add);
    if (const std::wstring precode = setting.get(L"PRECODE"); setting.given(L"PRECODE") && !precode.empty())
        arguments += concat(precode.starts_with(L'/') ? L" " : L" /", precode);
    arguments += formatted(L" /I='%s\\corvel.ini'", gUserDir);
    return arguments + L"/NOCHECK";
}

std::wstring shown_document_name(std::wstring_view fileName) {
    const auto shorten = [&](const std::wstring& folder, std::wstring_view key) -> std::optional<std::wstring> {
        if (folder.empty() || !starts_with_ignoring_case(fileName, folder))
            return std::nullopt;
        return formatted(L"<%s>%s", get_message_text(key), fileName.substr(folder.size()));
    };
    if (auto name = shorten(gDocumentsDir, L"Hscreen/MyDocument"))
        return *name;
    if (auto name = shorten(gDesktopDir, L"Hscreen/Desktop"))
        return *name;
    return std::wstring(fileName);
}

bool print_with_engine(const PrintRequest& request) {
    const std::wstring program = program_path(kPrintProgram);
    if (!path_exists(program)) {
        show_message_box(format_message(L"Print/NoEngine", program));
        return false;
    }
    TemporaryFile copyFile(L"");
    if (!copyFile.made()) {
        show_system_error();
        return false;
    }
    Document copy;
    Document& source = *gCurrentDocument;
    std::wstring shownName;
    gShownNameLength = 0;
    if (request.markOnly && *gCurrentMark) {
        copy_marked_text(copy);
    } else {
        copy_document_text(source, copy);
        shownName = shown_document_name(source.fileName);
        gShownNameLength = length_of(shownName);
    }
    {
        const ScopedValue noUndo(gUndoEnabled, false);
        build_print_header(copy, false);
    }
    if (write_document_copy(copy, copyFile.path(), Encoding{kCodePageUtf8, true}) != WriteResult::Written) {
        show_message_box(L"File/SaveError");
        return false;
    }
    const std::wstring arguments = print_arguments(request, current_print_setting(), copyFile.path(), shownName);
    const auto started = reinterpret_cast<INT_PTR>(gShellExecuteCall(
        gMainWindow, L"open", program.c_str(), arguments.c_str(), gProgramDir.c_str(), SW_SHOWNORMAL));
    if (started <= 32) {
        show_system_error();
        return false;
    }
    copyFile.keep(); // "/Del": the print program deletes it
    update_status_bar();
    return true;
}
