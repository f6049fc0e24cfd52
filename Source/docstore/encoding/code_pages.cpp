#include "docstore/encoding/code_pages.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/encoding/big5_table.h"
#include "docstore/encoding/system_codec.h"
#include "docstore/encoding/unicode_forms.h"
#include "docstore/settings/messages.h"

#include <windows.h>

#include <tuple>
#include <vector>

namespace {

struct NamedCodePage {
    int codePage;
    std::wstring name;
};

// The texts read "950,Big5", and are numbered from 1 without a gap.
std::vector<NamedCodePage> named_code_pages() {
    std::vector<NamedCodePage> named;
    if (gMessageFile.empty())
        return named;
    for (int number = 1;; ++number) {
        const std::wstring text = get_message_text(formatted(L"CodePage/Encoding%d", number));
        if (text == L"NULL")
            return named;
        if (const auto fields = split(text, L','); fields.size() >= 2)
            named.push_back({to_int(fields[0]), std::wstring(trim_blanks(fields[1]))});
    }
}

bool uses_big5_table(int actualCodePage) {
    return actualCodePage == kCodePageBig5 && gBig5TableEnabled;
}

} // namespace

int actual_code_page(int codePage) {
    return codePage == kCodePageAnsi ? static_cast<int>(GetACP()) : codePage;
}

std::optional<int> code_page_by_name(std::wstring_view name) {
    for (const NamedCodePage& named : named_code_pages())
        if (equals_ignoring_case(named.name, name))
            return named.codePage;
    return std::nullopt;
}

std::optional<std::wstring> code_page_name(int codePage) {
    for (const NamedCodePage& named : named_code_pages())
        if (named.codePage == actual_code_page(codePage))
            return named.name;
    return std::nullopt;
}

bool is_usable_code_page(int codePage) {
    return is_utf16(codePage) || IsValidCodePage(actual_code_page(codePage));
}

std::string_view byte_order_mark(int codePage) {
    switch (actual_code_page(codePage)) {
    case kCodePageUtf16Le: return "\xFF\xFE";
    case kCodePageUtf16Be: return "\xFE\xFF";
    case kCodePageUtf8: return "\xEF\xBB\xBF";
    default: return {};
    }
}

bool decode_into(std::wstring& out, std::string_view bytes, int codePage) {
    switch (const int actual = actual_code_page(codePage)) {
    case kCodePageUtf16Le: return decode_utf16(out, bytes, std::endian::little);
    case kCodePageUtf16Be: return decode_utf16(out, bytes, std::endian::big);
    case kCodePageUtf8: return decode_utf8(out, bytes);
    default: return uses_big5_table(actual) ? big5_to_unicode(out, bytes) : system_codec(actual).decode(out, bytes);
    }
}

bool encode_into(std::string& out, std::wstring_view text, int codePage) {
    const int actual = actual_code_page(codePage);
    if (is_utf16(actual))
        encode_utf16(out, text, actual == kCodePageUtf16Le ? std::endian::little : std::endian::big);
    else if (actual == kCodePageUtf8)
        encode_utf8(out, text);
    else if (uses_big5_table(actual))
        return unicode_to_big5(out, text);
    else
        return system_codec(actual).encode(out, text);
    return true;
}

std::wstring decode(std::string_view bytes, int codePage) {
    std::wstring text;
    std::ignore = decode_into(text, bytes, codePage);
    return text;
}

std::string encode(std::wstring_view text, int codePage) {
    const ScopedValue noWarning(gUnmappedMet, false);
    std::string bytes;
    std::ignore = encode_into(bytes, text, codePage);
    return bytes;
}
