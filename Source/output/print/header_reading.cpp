#include "output/print/header_reading.h"

#include "StdLib/format.h"
#include "StdLib/text.h"
#include "output/print/print_header.h"

namespace {

// Each code is looked for from where the one before it was found.
class HeaderScan {
public:
    explicit HeaderScan(std::wstring_view line) : line_(line) {}

    // The text after the code, up to its end character, and moves on behind it.
    std::optional<std::wstring_view> find(std::wstring_view code, std::wstring_view ends = L";]}") {
        const std::size_t at = line_.find(code, position_);
        if (at == line_.npos)
            return std::nullopt;
        const std::size_t first = at + code.size();
        const std::size_t last = std::min(line_.find_first_of(ends, first), line_.size());
        position_ = last;
        return line_.substr(first, last - first);
    }

    std::size_t position() const { return position_; }
    void move_to(std::size_t position) { position_ = position; }
    std::wstring_view line() const { return line_; }

private:
    std::wstring_view line_;
    std::size_t position_ = 0;
};

std::wstring mils_to_centimetres(int mils) {
    return formatted(L"%.2f", mils * 2.54 / 1000);
}

void read_paper(std::wstring_view line, HeaderReading& reading) {
    const bool twoMarks = line.starts_with(L"~{??");
    if (!twoMarks && !line.starts_with(L"~{?"))
        return;
    const std::vector<std::wstring_view> numbers =
        split(line.substr(twoMarks ? 4 : 3, line.find(L'}') - (twoMarks ? 4 : 3)), L';');
    const int code = numbers.empty() ? 0 : to_int(numbers[0]);
    if (code != 256 && (twoMarks || code != 100))
        return;
    const int height = numbers.size() > 1 ? to_int(numbers[1]) : 0;
    const int width = numbers.size() > 2 ? to_int(numbers[2]) : 0;
    if (height == 5500 && width == 8500) {
        reading.paper = HeaderReading::Paper::CenterCut;
    } else if (height == 3346 && width == 6898) {
        reading.paper = HeaderReading::Paper::Check;
    } else {
        reading.paper = HeaderReading::Paper::Custom;
        reading.paperHeight = mils_to_centimetres(height);
        reading.paperWidth = mils_to_centimetres(width);
    }
}

void read_orientation(std::wstring_view line, HeaderReading& reading) {
    if (const std::size_t at = line.find(L"~J7"); at != line.npos)
        reading.orient = unit_at(line, static_cast<int>(at) + 3) == L'V' ? L"HH" : L"HV";
    else if (const std::size_t at6 = line.find(L"~J6");
             at6 != line.npos && unit_at(line, static_cast<int>(at6) + 3) == L'V')
        reading.orient = L"VH";
}

void read_title_group(HeaderScan& scan, HeaderReading& reading) {
    const std::wstring_view line = scan.line();
    std::size_t start = std::min(line.find(L"~{UT"), line.find(L"~{DT"));
    if (start == line.npos)
        return;
    const std::size_t end = std::min(line.find(L'}', start + 4), line.size());
    const std::wstring_view group = line.substr(start, end - start);
    const bool bottom = group.starts_with(L"~{DT");
    std::wstring_view body = group.substr(std::min<std::size_t>(5, group.size())); // behind "~{UT;"
    if (!body.starts_with(L"~[G;")) {
        HeaderReading::PageNumber number;
        HeaderScan inner(body);
        if (const auto align = inner.find(L"~[J", L"]"))
            number.position = *align == L"M" ? 1 : *align == L"L" ? 2 : 0;
        if (const std::size_t at = body.find(L"~T"); at != body.npos)
            number.size = std::wstring(body.substr(at + 1, 3));
        if (const auto font = inner.find(L"~[CF;", L"]")) {
            number.font = std::wstring(*font);
            const std::size_t after = inner.position() + 2; // behind "];"
            const std::size_t next = body.find(L'~', std::min(after, body.size()));
            if (after < body.size())
                number.prefix = std::wstring(body.substr(after, std::min(next, body.size()) - after));
        }
        if (const auto type = inner.find(L"~[FPAGE", L"]")) {
            number.type = to_int(*type);
            const std::size_t after = inner.position() + 2;
            if (after < body.size())
                number.postfix = std::wstring(body.substr(after, body.find(L'~', after) - after));
        }
        if (bottom)
            number.position += 3;
        reading.pageNumber = number;
    }
    if (const std::size_t at = body.find(L"~[G;"); at != body.npos) {
        const std::wstring_view rest = body.substr(at + 4);
        reading.picture = std::wstring(rest.substr(0, rest.find(L';')));
    }
    scan.move_to(end);
}

} // namespace

std::optional<HeaderReading> read_print_header(std::wstring_view line) {
    if (!line.starts_with(kHeaderStart))
        return std::nullopt;
    HeaderReading reading;
    read_paper(line, reading);
    read_orientation(line, reading);
    HeaderScan scan(line);
    read_title_group(scan, reading);
    constexpr std::wstring_view kMarginCodes[] = {L"~[MT;", L"~[MD;", L"~[ML;", L"~[MR;"};
    for (int i = 0; i < 4; ++i)
        if (const auto mils = scan.find(kMarginCodes[i]))
            reading.margins[i] = mils_to_centimetres(to_int(*mils));
    const auto text_of = [](std::optional<std::wstring_view> found) {
        return found ? std::optional<std::wstring>(*found) : std::nullopt;
    };
    reading.bodyFont = text_of(scan.find(L"~[CF;"));
    reading.sizeCode = text_of(scan.find(L"~T"));
    if (reading.sizeCode)
        reading.sizeCode = L"T" + *reading.sizeCode;
    reading.lineSpace = text_of(scan.find(L"~L"));
    reading.charSpace = text_of(scan.find(L"~X"));
    reading.source = text_of(scan.find(L"~{SOURCE;"));
    reading.autoTitle = text_of(scan.find(L"~{!AutoTitle;"));
    if (const auto format = scan.find(L"~{!Format;")) {
        reading.format = L"WORD";
        for (std::wstring_view name : {L"WORD", L"DOS", L"PROGRAM", L"USER"})
            if (equals_ignoring_case(*format, name))
                reading.format = name;
    }
    return reading;
}
