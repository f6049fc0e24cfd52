// Macro text that outlives the command that defined it. Bindings, definitions and running texts share ownership of
// their source, so reloading a profile frees nothing that is in use, and an error can name its file and line.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct MacroSource {
    std::wstring text;
    std::wstring fileName; // empty unless it is a profile
};

class MacroText {
public:
    MacroText() = default;
    explicit MacroText(std::wstring_view text, std::wstring_view fileName = {});

    std::wstring_view view() const { return view_; }
    bool empty() const { return view_.empty(); }
    const MacroSource* source() const { return source_.get(); }

    // A part of the same source; `piece` is a view into it.
    MacroText part(std::wstring_view piece) const;

    // Where it begins in its source: the index, and the line counted from 1.
    int offset() const;
    int line_number() const;

private:
    std::shared_ptr<const MacroSource> source_;
    std::wstring_view view_;
};
