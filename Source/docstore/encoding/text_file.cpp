#include "docstore/encoding/text_file.h"

#include "StdLib/text.h"
#include "docstore/encoding/detect.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr std::size_t kLineEndSampleUnits = 4096;
constexpr std::size_t kReadSize = 64 * 1024;
// Room for the longest character of any code page.
constexpr std::size_t kShortestPieceUnits = 4;

std::size_t unit_size(int codePage) {
    return is_utf16(codePage) ? sizeof(wchar_t) : 1;
}

// In UTF-16 the same two bytes can also be the halves of two neighbouring units.
std::size_t find_unit(std::string_view bytes, std::string_view unit, std::size_t from = 0) {
    std::size_t found = bytes.find(unit, from);
    while (found != bytes.npos && found % unit.size() != 0)
        found = bytes.find(unit, found + 1);
    return found;
}

bool is_utf16_high_surrogate(std::string_view unit, int codePage) {
    const auto byte = static_cast<unsigned char>(codePage == kCodePageUtf16Le ? unit[1] : unit[0]);
    return (byte & 0xFC) == 0xD8;
}

// UTF-7 can be cut only where no run of base64 is open.
std::size_t utf7_cut(std::string_view bytes, std::size_t longest) {
    constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t cut = 0;
    bool inRun = false;
    for (std::size_t index = 0; index < longest; ++index) {
        const char byte = bytes[index];
        if (inRun)
            inRun = kBase64.find(byte) != kBase64.npos;
        else if (byte == '+')
            inRun = true;
        if (!inRun)
            cut = index + 1;
    }
    return cut != 0 ? cut : longest;
}

// The bytes of the lead byte's character: two, or four in GB18030 when a digit follows.
std::size_t multibyte_length(std::string_view bytes, std::size_t index, int codePage) {
    if (!IsDBCSLeadByteEx(static_cast<UINT>(codePage), static_cast<BYTE>(bytes[index])))
        return 1;
    const bool fourBytes =
        codePage == 54936 && index + 1 < bytes.size() && bytes[index + 1] >= '0' && bytes[index + 1] <= '9';
    return fourBytes ? 4 : 2;
}

// The most bytes, up to `longest`, that hold whole characters. `bytes` is longer than that.
std::size_t whole_characters(std::string_view bytes, std::size_t longest, int codePage) {
    if (is_utf16(codePage)) {
        const std::size_t cut = longest - longest % 2;
        return cut > 2 && is_utf16_high_surrogate(bytes.substr(cut - 2, 2), codePage) ? cut - 2 : cut;
    }
    if (codePage == kCodePageUtf8) {
        std::size_t cut = longest;
        for (int back = 0; back < 3 && cut > 1 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80; ++back)
            --cut;
        return cut;
    }
    if (codePage == kCodePageUtf7)
        return utf7_cut(bytes, longest);
    CPINFO info{};
    if (!GetCPInfo(static_cast<UINT>(codePage), &info) || info.MaxCharSize == 1)
        return longest;
    std::size_t cut = 0;
    for (std::size_t next = 0; next <= longest; next += multibyte_length(bytes, next, codePage))
        cut = next;
    return cut != 0 ? cut : longest;
}

// No unit takes less than a byte.
std::size_t longest_bytes(std::size_t longestUnits, int actualCodePage) {
    return std::max(longestUnits, kShortestPieceUnits) * unit_size(actualCodePage);
}

} // namespace

std::vector<std::string_view> line_pieces(std::string_view text, int codePage, std::size_t longestUnits) {
    const int actual = actual_code_page(codePage);
    const std::size_t longest = longest_bytes(longestUnits, actual);
    std::vector<std::string_view> pieces;
    while (text.size() > longest) {
        pieces.push_back(text.substr(0, whole_characters(text, longest, actual)));
        text.remove_prefix(pieces.back().size());
    }
    pieces.push_back(text);
    return pieces;
}

std::string line_end_bytes(LineEnd lineEnd, int codePage) {
    const std::wstring_view text = lineEnd == LineEnd::CrLf ? L"\r\n" : lineEnd == LineEnd::Lf ? L"\n" : L"\r";
    return is_utf16(codePage) ? encode(text, codePage) : std::string(text.begin(), text.end());
}

LineEnd detect_line_end(InputFile& file, int codePage) {
    const std::size_t unitSize = unit_size(codePage);
    const std::size_t limit = kLineEndSampleUnits * unitSize;
    const std::int64_t start = file.position();
    const std::string sample = file.read(limit + unitSize); // one more, to see what follows a CR in the last place
    file.seek(start);

    const std::size_t cr = find_unit(sample, line_end_bytes(LineEnd::Cr, codePage));
    const std::size_t lf = find_unit(sample, line_end_bytes(LineEnd::Lf, codePage));
    if (std::min(cr, lf) >= limit)
        return LineEnd::CrLf;
    if (lf < cr)
        return LineEnd::Lf;
    return lf == cr + unitSize ? LineEnd::CrLf : LineEnd::Cr;
}

LineReader::LineReader(InputFile& file, int codePage, LineEnd lineEnd, std::size_t longestUnits)
    : file_(file), codePage_(actual_code_page(codePage)), endsAtCr_(lineEnd == LineEnd::Cr),
      longestBytes_(longest_bytes(longestUnits, codePage_)), cr_(line_end_bytes(LineEnd::Cr, codePage)),
      lf_(line_end_bytes(LineEnd::Lf, codePage)), position_(file.position()) {}

std::optional<std::wstring_view> LineReader::read_text_line() {
    bytes_ = take_line_bytes();
    position_ += std::ssize(bytes_);
    if (bytes_.empty() || (endsAtCr_ && bytes_ == lf_))
        return std::nullopt;

    text_.clear();
    std::string_view content = bytes_;
    if (!pieceCut_)
        content = without_line_end(content);
    else if (endsAtCr_ && content.starts_with(lf_))
        content.remove_prefix(lf_.size());
    bool exact = decode_into(text_, content, codePage_);
    if (endsAtCr_ && std::erase(text_, L'\n') != 0)
        exact = false;
    if (contains(text_, L'\0')) {
        std::ranges::replace(text_, L'\0', L' ');
        exact = false;
    }
    if (!exact)
        ++damagedLines_;
    return text_;
}

// A line end is looked for only as far as the longest line and its line end reach.
std::string_view LineReader::take_line_bytes() {
    const std::string_view terminator = endsAtCr_ ? cr_ : lf_;
    const std::size_t reach = longestBytes_ + cr_.size() + lf_.size();
    pieceCut_ = false;
    std::size_t found = find_unit(unread_.substr(0, reach), terminator);
    while (found == unread_.npos && unread_.size() < reach) {
        const std::size_t searched = unread_.size() - unread_.size() % terminator.size();
        if (!read_more()) {
            if (unread_.size() <= longestBytes_)
                return std::exchange(unread_, {});
            break;
        }
        found = find_unit(unread_.substr(0, reach), terminator, searched);
    }
    std::string_view line;
    if (found != unread_.npos)
        line = unread_.substr(0, found + terminator.size());
    if (line.empty() || without_line_end(line).size() > longestBytes_) {
        line = unread_.substr(0, whole_characters(unread_, longestBytes_, codePage_));
        pieceCut_ = true;
    }
    unread_.remove_prefix(line.size());
    return line;
}

std::string_view LineReader::without_line_end(std::string_view line) const {
    // The LF of a stray CR LF among lone CRs.
    if (endsAtCr_ && line.starts_with(lf_))
        line.remove_prefix(lf_.size());
    if (line.size() % lf_.size() != 0)
        return line;
    if (line.ends_with(lf_))
        line.remove_suffix(lf_.size());
    if (line.ends_with(cr_))
        line.remove_suffix(cr_.size());
    return line;
}

// Moves the unfinished line to the front and reads on behind it. The buffer doubles when a line fills half of it.
bool LineReader::read_more() {
    const std::size_t kept = unread_.size();
    if (kept != 0)
        std::memmove(buffer_.data(), unread_.data(), kept);
    buffer_.resize(std::max({buffer_.size(), kReadSize, 2 * kept}));
    const std::size_t added = file_.read(std::span(buffer_).subspan(kept));
    unread_ = {buffer_.data(), kept + added};
    return added != 0;
}

LineWriter::LineWriter(std::wstring_view path, Encoding encoding, LineEnd lineEnd)
    : file_(path), codePage_(actual_code_page(encoding.codePage)), lineEnd_(line_end_bytes(lineEnd, codePage_)) {
    if (encoding.bom)
        file_.write(byte_order_mark(codePage_));
}

bool LineWriter::write_text_line(std::wstring_view text) {
    bytes_.clear();
    const bool complete = encode_into(bytes_, text, codePage_);
    file_.write(bytes_ += lineEnd_);
    return complete;
}

std::optional<std::wstring> read_text_file(std::wstring_view path) {
    std::optional<InputFile> file = InputFile::open(path);
    if (!file)
        return std::nullopt;
    const Encoding encoding = detect_encoding(*file);
    const std::string bytes = file->read(static_cast<std::size_t>(file->size()));
    if (file->failed())
        return std::nullopt;
    return decode(bytes, encoding.codePage);
}

std::optional<std::vector<std::wstring>> read_text_lines(std::wstring_view path) {
    std::optional<InputFile> file = InputFile::open(path);
    if (!file)
        return std::nullopt;
    const int codePage = detect_encoding(*file).codePage;
    LineReader reader(*file, codePage, detect_line_end(*file, codePage));
    std::vector<std::wstring> lines;
    while (const auto line = reader.read_text_line())
        lines.emplace_back(*line);
    if (file->failed())
        return std::nullopt;
    return lines;
}

bool write_text_lines(std::wstring_view path, std::span<const std::wstring> lines, Encoding encoding) {
    LineWriter writer(path, encoding);
    for (const std::wstring& line : lines)
        writer.write_text_line(line);
    return writer.commit();
}
