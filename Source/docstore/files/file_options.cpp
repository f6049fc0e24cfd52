#include "docstore/files/file_options.h"

#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/model/line_store.h"
#include "macro/services.h"

#include <algorithm>

Encoding gDefaultEncoding;
std::vector<std::wstring> gAnsiExtensions;
bool gAutoConvert = false;
bool gSaveWithoutCr = false;

namespace {

constexpr std::size_t kMaxAnsiExtensions = 50;

std::optional<int> number_in(std::wstring_view value) {
    return is_digit(unit_at(value, 0)) ? std::optional(to_int(value)) : std::nullopt;
}

std::optional<int> if_usable(std::optional<int> codePage) {
    if (!codePage || !is_usable_code_page(actual_code_page(*codePage)))
        return std::nullopt;
    return actual_code_page(*codePage);
}

std::optional<int> code_page_in(std::wstring_view numberOrName) {
    if (numberOrName.empty())
        return std::nullopt;
    const auto number = number_in(numberOrName);
    return if_usable(number ? number : code_page_by_name(numberOrName));
}

// The first character, usually "/", is not part of the word. A digit there makes "0=80" another way to fix the length.
void apply_option_word(FileFormat& format, std::wstring_view argument) {
    const int equals = static_cast<int>(std::min(argument.find(L'='), argument.size()));
    const std::wstring word = to_upper(slice(argument, 1, equals));
    const std::wstring_view value = slice(argument, equals + 1);
    const auto number = number_in(value);

    if (word == L"CP" || word == L"CODEPAGE" || word == L"CODEDEC")
        format.codePage = code_page_in(value);
    else if (word == L"BOM" || word == L"NOBOM")
        format.bom = word == L"BOM";
    else if (word == L"READONLY")
        format.readOnly = true;
    else if (word == L"FIXLEN" || is_digit(unit_at(argument, 0)))
        format.fixedLength = number ? number : format.fixedLength;
    else if (word == L"TABS" || word == L"TAB")
        format.tabWidth = number.value_or(kDefaultTabWidth);
    else if (word == L"NOTABS" || word == L"NOTAB")
        format.tabWidth = 0;
    else if (word == L"CR" || word == L"NOCR")
        format.crOn = word == L"CR";
}

void set_default_code_page(const OptionValue& value) {
    const std::wstring_view text = unquoted(value.text);
    const auto codePage = is_digit(unit_at(text, 0)) ? if_usable(eval_number(text)) : code_page_in(text);
    if (codePage)
        gDefaultEncoding.codePage = *codePage;
    else
        reject_option_value();
}

void add_ansi_extensions(const OptionValue& value) {
    for (const std::wstring_view piece : split(value.text, L';')) {
        const std::wstring_view extension = trim_blanks(piece, L" *.");
        if (!extension.empty() && gAnsiExtensions.size() < kMaxAnsiExtensions)
            gAnsiExtensions.emplace_back(extension);
    }
}

// "UTF8", "UTF8+bom" or "UTF8-bom".
void set_file_code_page(const OptionValue& value) {
    constexpr std::wstring_view kWithMark = L"+bom";
    constexpr std::wstring_view kWithoutMark = L"-bom";
    std::wstring_view name = unquoted(value.text);
    const bool withoutMark = ends_with_ignoring_case(name, kWithoutMark);
    if (withoutMark || ends_with_ignoring_case(name, kWithMark))
        name.remove_suffix(kWithMark.size());

    const auto codePage = code_page_in(trim_blanks(name));
    if (!codePage || !gCurrentDocument)
        return;
    gCurrentDocument->codePage = *codePage;
    gCurrentDocument->bom = !withoutMark && !byte_order_mark(*codePage).empty();
    mark_modified(*gCurrentDocument);
}

void set_line_end(const OptionValue& value) {
    constexpr std::pair<std::wstring_view, LineEnd> kNames[] = {
        {L"CRLF", LineEnd::CrLf}, {L"LF", LineEnd::Lf}, {L"CR", LineEnd::Cr}};
    for (const auto& [name, lineEnd] : kNames) {
        if (gCurrentDocument && starts_with_ignoring_case(value.text, name)) {
            gCurrentDocument->lineEnd = lineEnd;
            return;
        }
    }
}

constexpr OptionAction kFileOptions[] = {
    {L"CODEPAGE", set_default_code_page}, {L"BOM", &gDefaultEncoding.bom},
    {L"ANSIFILE", add_ansi_extensions},   {L"AUTOCONVERT", &gAutoConvert},
    {L"SAVEWITHOUTCR", &gSaveWithoutCr},  {L"FILECODEPAGE", set_file_code_page},
    {L"FILECODEDEC", set_file_code_page}, {L"EOL", set_line_end},
};
const Registration kOptionsRegistered(kFileOptions);

} // namespace

Encoding default_encoding() {
    return {actual_code_page(gDefaultEncoding.codePage), gDefaultEncoding.bom};
}

bool is_ansi_file(std::wstring_view path) {
    return std::ranges::any_of(gAnsiExtensions, [extension = extension_of(path)](const std::wstring& listed) {
        return equals_ignoring_case(listed, extension);
    });
}

std::optional<FileFormat> parse_format_options(const CommandArgs& args, int first) {
    if (first > args.argument_count())
        return std::nullopt;
    FileFormat format;
    for (int n = first; n <= args.argument_count(); ++n)
        apply_option_word(format, unquoted(args.token(n)));
    return format;
}
