#include "macro/interpreter/macro_text.h"

#include <algorithm>

MacroText::MacroText(std::wstring_view text, std::wstring_view fileName)
    : source_(std::make_shared<MacroSource>(std::wstring(text), std::wstring(fileName))), view_(source_->text) {}

MacroText MacroText::part(std::wstring_view piece) const {
    MacroText part = *this;
    // An empty view need not point anywhere.
    part.view_ = piece.empty() ? view_.substr(0, 0) : piece;
    return part;
}

int MacroText::offset() const {
    return source_ ? static_cast<int>(view_.data() - source_->text.data()) : 0;
}

int MacroText::line_number() const {
    return 1 + static_cast<int>(std::count(view_.data() - offset(), view_.data(), L'\n'));
}
