#include "docstore/encoding/text_file.h"

#include "StdLib/text.h"
#include "docstore/encoding/detect.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr std::size_t kLineEndSampleUnits = 4096;
constexpr std::size_t kReadSize = 64 * 1024;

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

} // namespace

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

LineReader::LineReader(InputFile& file, int codePage, LineEnd lineEnd)
    : file_(file), codePage_(actual_code_page(codePage)), endsAtCr_(lineEnd == LineEnd::Cr),
      cr_(line_end_bytes(LineEnd::Cr, codePage)), lf_(line_end_bytes(LineEnd::Lf, codePage)),
      position_(file.position()) {}

std::optional<std::wstring_view> LineReader::read_text_line() {
    bytes_ = take_line_bytes();
    position_ += std::ssize(bytes_);
    if (bytes_.empty() || (endsAtCr_ && bytes_ == lf_))
        return std::nullopt;

    text_.clear();
    bool exact = decode_into(text_, without_line_end(bytes_), codePage_);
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

std::string_view LineReader::take_line_bytes() {
    const std::string_view terminator = endsAtCr_ ? cr_ : lf_;
    std::size_t found = find_unit(unread_, terminator);
    while (found == unread_.npos) {
        const std::size_t searched = unread_.size() - unread_.size() % terminator.size();
        if (!read_more())
            return std::exchange(unread_, {});
        found = find_unit(unread_, terminator, searched);
    }
    const std::string_view line = unread_.substr(0, found + terminator.size());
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
