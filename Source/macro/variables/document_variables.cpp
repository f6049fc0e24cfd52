// The system variables that describe the current document: its file, its cursor and the character there.
#include "StdLib/format.h"
#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "macro/variables/clock.h"
#include "macro/variables/system_variable.h"
#include "screen/services.h"

namespace {

// Hooks also run while no document is open.
const Document& document() {
    static const Document kNoDocument;
    return gCurrentDocument ? *gCurrentDocument : kNoDocument;
}

// The file

std::wstring var_FullName() {
    return document().fileName;
}

// Empty for a pseudo-document.
std::wstring_view file_path() {
    return is_pseudo_document(document()) ? std::wstring_view() : document().fileName;
}

std::wstring var_File() {
    return is_pseudo_document(document()) ? document().fileName : std::wstring(file_name_of(file_path()));
}

std::wstring var_FilePath() {
    return std::wstring(trim_end(folder_of(file_path()), L"\\"));
}

// A name such as ".profile" has neither a stem nor an extension.
std::wstring_view divisible_file_name() {
    const std::wstring_view name = file_name_of(file_path());
    return name.starts_with(L'.') ? std::wstring_view() : name;
}

std::wstring var_FileName() {
    return std::wstring(stem_of(divisible_file_name()));
}

std::wstring var_FileExt() {
    return std::wstring(extension_of(divisible_file_name()));
}

template <std::wstring (*Spell)(const SYSTEMTIME&)>
std::wstring write_time() {
    const auto status = file_path().empty() ? std::nullopt : file_status(file_path());
    return status ? Spell(to_local_time(status->writeTime)) : std::wstring();
}

// The cursor and its line

std::wstring var_CmdLine() {
    const std::wstring_view text = trim_end(document().commandLine);
    return std::wstring(text.empty() ? L"NULL" : text);
}

// Past the end of a text the cursor stands on a blank.
char32_t character_at(std::wstring_view text, int index) {
    return index < length_of(text) ? code_point_at(text, char_start(text, index)).value : U' ';
}

std::wstring var_Char() {
    return to_utf16(character_at(gLineBuf, document().charIndex));
}

// Of a surrogate pair, the second unit.
int var_Ascii() {
    return var_Char().back();
}

std::wstring var_Hex() {
    std::wstring hex;
    for (const wchar_t unit : var_Char())
        hex += formatted(unit <= UINT8_MAX ? L"%02X" : L"%04X", unit);
    return hex;
}

// Unlike %Char, the character classes follow the cursor into the command line.
char32_t character_under_cursor() {
    const Document& current = document();
    return current.inCommandLine ? character_at(current.commandLine, current.cmdIndex)
                                 : character_at(gLineBuf, current.charIndex);
}

template <char32_t First, char32_t Last>
bool cursor_on_range() {
    const char32_t character = character_under_cursor();
    return character >= First && character <= Last;
}

constexpr auto var_IsUpper = cursor_on_range<U'A', U'Z'>;
constexpr auto var_IsLower = cursor_on_range<U'a', U'z'>;
constexpr auto var_IsDigit = cursor_on_range<U'0', U'9'>;

bool var_IsAlpha() {
    return var_IsUpper() || var_IsLower();
}

bool var_IsAlnum() {
    return var_IsAlpha() || var_IsDigit();
}

bool var_IsPunct() {
    return cursor_on_range<U'!', U'~'>() && !var_IsAlnum();
}

bool var_IsCJK() {
    constexpr char32_t kFirstSupplementaryIdeograph = 0x20000;
    const char32_t character = character_under_cursor();
    return character >= kFirstSupplementaryIdeograph || is_wide(character);
}

int var_Column() {
    return document().column + 1;
}

constexpr SysVarEntry kDocumentVariables[] = {
    {L"FileNo", &gDocumentCount},
    {L"IsReadOnly", &gReadOnlyOption},
    {L"FullName", var_FullName, kHoldsPath},
    {L"File", var_File, kHoldsPath},
    {L"SourceFile", var_File, kHoldsPath},
    {L"FilePath", var_FilePath, kHoldsPath},
    {L"FileName", var_FileName, kHoldsPath},
    {L"SourceName", var_FileName, kHoldsPath},
    {L"FileExt", var_FileExt, kHoldsPath},
    {L"SourceExt", var_FileExt, kHoldsPath},
    {L"FileDate", write_time<date_text>},
    {L"FileTime", write_time<time_text>},
    {L"FileDateTime", write_time<date_time_text>},
    {L"FileCodepage", +[] { return document().codePage; }},
    {L"IsFileReadOnly", +[] { return document().readOnly; }},
    {L"FileUpdate", +[] { return document().modified; }},

    {L"Lines", +[] { return document().totalLines; }},
    {L"Line", +[] { return document().currentLineNo + 1; }},
    {L"Row", +[] { return document().row + 1; }},
    {L"CharNdx", +[] { return document().charIndex + 1; }},
    {L"Column", var_Column},
    {L"Col", var_Column},
    {L"IsTop", +[] { return document().currentLineNo == 0; }},
    {L"IsBottom", +[] { return document().currentLineNo >= last_line_no(document()); }},
    {L"IsLeft", +[] { return document().column == 0; }},
    {L"InCommand", +[] { return document().inCommandLine; }},
    {L"InRange", +[] { return document().formMode && !document().inCommandLine; }},
    {L"CmdLine", var_CmdLine},
    {L"LineBuf", &gLineBuf},
    {L"LineLen", +[] { return length_of(gLineBuf); }},

    {L"Char", var_Char},
    {L"Ascii", var_Ascii},
    {L"Hex", var_Hex},
    {L"IsUpper", var_IsUpper},
    {L"IsLower", var_IsLower},
    {L"IsDigit", var_IsDigit},
    {L"IsAlpha", var_IsAlpha},
    {L"IsAlnum", var_IsAlnum},
    {L"IsPunct", var_IsPunct},
    {L"IsChinese", var_IsCJK},
    {L"IsCJK", var_IsCJK},
};
const Registration kVariablesRegistered(kDocumentVariables);

} // namespace
