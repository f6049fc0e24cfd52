// Appending to a string in a tight loop: the room is made once, and what was not used is given back at the end.
#pragma once

#include <cstddef>
#include <string>

template <class Char>
class Appender {
public:
    // No more than `room` elements may be added.
    Appender(std::basic_string<Char>& text, std::size_t room) : text_(text) {
        const std::size_t used = text.size();
        text.resize(used + room);
        next_ = text.data() + used;
    }
    ~Appender() { text_.resize(next_ - text_.data()); }
    Appender(const Appender&) = delete;
    Appender& operator=(const Appender&) = delete;

    void add(auto element) { *next_++ = static_cast<Char>(element); }

private:
    std::basic_string<Char>& text_;
    Char* next_;
};

// One unit, or a surrogate pair.
inline void add_code_point(Appender<wchar_t>& text, char32_t codePoint) {
    if (codePoint < 0x10000) {
        text.add(codePoint);
        return;
    }
    text.add(0xD800 + ((codePoint - 0x10000) >> 10));
    text.add(0xDC00 + (codePoint & 0x3FF));
}
