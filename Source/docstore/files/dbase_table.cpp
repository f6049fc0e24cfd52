#include "docstore/files/dbase_table.h"

#include "StdLib/text.h"

#include <algorithm>
#include <set>

namespace {

constexpr int kTableHeaderBytes = 32;
constexpr int kFieldDescriptorBytes = 32;
constexpr int kFieldNameBytes = 11;
constexpr int kNdxBlockBytes = 512;
constexpr int kNtxHeaderBytes = 279;
constexpr int kNtxPageBytes = 1024;
constexpr int kNdxKeyNameOffset = 24;
constexpr int kNtxKeyNameOffset = 22;
constexpr int kIndexEntryHead = 8; // child and record number, before the key
constexpr int kDateBytes = 8;
constexpr int kDateColumns = 10;
constexpr std::string_view kMemoText = "MEMO";
// In file order, records are read this many at a time.
constexpr std::int64_t kRecordsPerRead = 256;
// A table of more than this many hundreds of records shows progress at every hundredth of it.
constexpr std::int64_t kProgressAboveHundreds = 1000;

unsigned byte_at(std::string_view bytes, std::size_t offset) {
    return offset < bytes.size() ? static_cast<unsigned char>(bytes[offset]) : 0;
}

unsigned u16_at(std::string_view bytes, std::size_t offset) {
    return byte_at(bytes, offset) | byte_at(bytes, offset + 1) << 8;
}

std::uint32_t u32_at(std::string_view bytes, std::size_t offset) {
    return u16_at(bytes, offset) | static_cast<std::uint32_t>(u16_at(bytes, offset + 2)) << 16;
}

// Up to the first NUL within `length` bytes.
std::string c_string_at(std::string_view bytes, std::size_t offset, std::size_t length) {
    const std::string_view field = bytes.substr(std::min(offset, bytes.size()), length);
    return std::string(field.substr(0, field.find('\0')));
}

std::string upper_ascii(std::string text) {
    std::ranges::transform(text, text.begin(), [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
    return text;
}

std::string padded_right(std::string_view text, int width) {
    std::string out(text);
    out.resize(std::max(out.size(), static_cast<std::size_t>(std::max(width, 0))), ' ');
    return out;
}

std::string padded_left(std::string_view text, int width) {
    const auto missing = static_cast<std::size_t>(std::max(width, 0));
    return missing > text.size() ? std::string(missing - text.size(), ' ') + std::string(text) : std::string(text);
}

std::string number(std::int64_t value) {
    return std::to_string(value);
}

int digit_count(std::int64_t value) {
    return static_cast<int>(number(std::max<std::int64_t>(value, 0)).size());
}

std::string_view field_bytes(std::string_view record, const DbfField& field) {
    return record.substr(std::min<std::size_t>(1 + field.offset, record.size()), field.length);
}

// "YYYYMMDD" as "YYYY/MM/DD".
std::string date_text(std::string_view bytes) {
    const std::string date = padded_right(bytes.substr(0, kDateBytes), kDateBytes);
    return date.substr(0, 4) + "/" + date.substr(4, 2) + "/" + date.substr(6, 2);
}

std::string value_text(std::string_view record, const DbfField& field) {
    if (field.type == 'D')
        return date_text(field_bytes(record, field));
    if (field.type == 'M')
        return std::string(kMemoText);
    return std::string(field_bytes(record, field));
}

int value_width(const DbfField& field) {
    return field.type == 'D' ? kDateColumns : field.type == 'M' ? static_cast<int>(kMemoText.size()) : field.length;
}

std::string field_line(int fieldNo, const DbfField& field) {
    const std::string head = "Field " + padded_right(number(fieldNo), 2) + " : ";
    if (field.length == 0)
        return head + "Length = 0\n";
    std::string line = head + "Name = " + padded_right(field.name, kFieldNameBytes) +
                       "  Length = " + padded_right(number(field.length), 3) +
                       "  Type = " + (field.type ? field.type : ' ');
    if (field.type == 'N')
        line += "  Dec = " + number(field.decimals);
    return line + "\n";
}

std::string two_digits(int value) {
    return padded_left(number(value), 2);
}

// Most writers count the year from 1900; some keep only its last two digits, and no table is older than 1980.
int update_year(int stored) {
    return stored < 80 ? 2000 + stored : 1900 + stored;
}

std::string header_text(const DbfTable& table, const DbfIndex& index, const DbfReportNames& names) {
    std::string text = "DataBase      = " + names.table + "\n";
    text += "Last Update   = " + two_digits(update_year(table.year)) + "/" + two_digits(table.month) + "/" +
            two_digits(table.day) + "\n";
    text += "Record count  = " + number(table.recordCount) + "\n";
    text += "Record Length = " + number(table.recordLength) + "\n\n";
    if (index.kind != DbfIndexKind::None)
        text += "Index File = " + names.index + "\nKey Name   = " + index.keyName + "\n\n";
    for (std::size_t fieldNo = 0; fieldNo < table.fields.size(); ++fieldNo)
        text += field_line(static_cast<int>(fieldNo), table.fields[fieldNo]);
    return text + "\n";
}

std::string heading_text(const DbfTable& table, int numberWidth) {
    std::string heading = "#" + std::string(numberWidth, ' ');
    std::string rule = std::string(numberWidth, '=') + " ";
    for (std::size_t fieldNo = 0; fieldNo < table.fields.size(); ++fieldNo) {
        const DbfField& field = table.fields[fieldNo];
        const bool last = fieldNo + 1 == table.fields.size();
        heading += last ? field.name : padded_right(field.name, field.columnWidth) + " ";
        rule += padded_left(std::string(value_width(field), '='), field.columnWidth) + (last ? "" : " ");
    }
    return heading + "\n" + rule + "\n";
}

class ReportWriter {
public:
    ReportWriter(InputFile& table, const DbfTable& header)
        : table_(table), header_(header), numberWidth_(digit_count(header.recordCount)),
          record_(header.recordLength, '\0') {}

    int number_width() const { return numberWidth_; }

    // A record that the file does not hold whole is left out.
    void write_record(std::int64_t recordNo, std::string& out) {
        if (recordNo < 1 || recordNo > header_.wholeRecords) {
            missing_ = true;
            return;
        }
        table_.seek(header_.headerLength + (recordNo - 1) * header_.recordLength);
        if (table_.read(record_) != record_.size()) {
            missing_ = true;
            return;
        }
        write_line(recordNo, record_, out);
    }

    void write_line(std::int64_t recordNo, std::string_view record, std::string& out) const {
        out += padded_right(number(recordNo), numberWidth_);
        out += record.empty() ? ' ' : record[0];
        for (std::size_t fieldNo = 0; fieldNo < header_.fields.size(); ++fieldNo) {
            const DbfField& field = header_.fields[fieldNo];
            if (fieldNo > 0)
                out += ' ';
            out += padded_left(value_text(record, field), field.columnWidth);
        }
        out += '\n';
    }

    bool missing() const { return missing_; }

private:
    InputFile& table_;
    const DbfTable& header_;
    int numberWidth_;
    std::string record_;
    bool missing_ = false;
};

void write_in_file_order(InputFile& table, const DbfTable& header, ReportWriter& writer, std::string& out,
                         void (*progress)(int percent)) {
    const std::int64_t hundredth = header.recordCount / 100;
    const std::int64_t step = hundredth > kProgressAboveHundreds ? hundredth : 0;
    table.seek(header.headerLength);
    for (std::int64_t first = 1; first <= header.wholeRecords; first += kRecordsPerRead) {
        const std::int64_t count = std::min(kRecordsPerRead, header.wholeRecords - first + 1);
        const std::string records = table.read(static_cast<std::size_t>(count * header.recordLength));
        for (std::int64_t k = 0; k * header.recordLength + header.recordLength <= std::ssize(records); ++k) {
            const std::int64_t recordNo = first + k;
            writer.write_line(recordNo, std::string_view(records).substr(k * header.recordLength, header.recordLength),
                              out);
            if (step && progress && recordNo % step == 0)
                progress(static_cast<int>(recordNo * 100 / header.recordCount + 1));
        }
    }
}

// The walks keep their own stack, so that a deep or looping index cannot exhaust the program's.
class IndexWalk {
public:
    IndexWalk(InputFile& file, ReportWriter& writer, std::string& out) : file_(file), writer_(writer), out_(out) {}

    MessageKey problem() const { return problem_; }

    // Records stand in the leaves, children in the inner blocks, so this gives the records in key order.
    void walk_ndx(std::int64_t rootBlock, int entryLength) {
        std::vector<std::vector<std::int64_t>> pending{{rootBlock}};
        while (!pending.empty()) {
            if (pending.back().empty()) {
                pending.pop_back();
                continue;
            }
            const std::int64_t block = pending.back().front();
            pending.back().erase(pending.back().begin());
            const std::string page = read_page(block * kNdxBlockBytes, kNdxBlockBytes);
            if (page.empty())
                continue;
            const auto keyCount = static_cast<std::int32_t>(u32_at(page, 0));
            if (keyCount < 0)
                continue;
            if (entryLength < kIndexEntryHead || keyCount > (kNdxBlockBytes - 4) / entryLength) {
                problem_ = L"File/DbfOversized";
                continue;
            }
            std::vector<std::int64_t> children;
            for (std::int32_t k = 0; k <= keyCount; ++k) {
                const std::size_t entry = 4 + static_cast<std::size_t>(k) * entryLength;
                if (entry + kIndexEntryHead > page.size())
                    break;
                if (const std::uint32_t recordNo = u32_at(page, entry + 4); k < keyCount && recordNo != 0)
                    writer_.write_record(recordNo, out_);
                if (const std::uint32_t child = u32_at(page, entry); child != 0)
                    children.push_back(child);
            }
            pending.push_back(std::move(children));
        }
    }

    // An entry's subtree comes before its record, and the last entry carries only the rightmost child.
    void walk_ntx(std::int64_t rootOffset) {
        struct Frame {
            std::string page;
            int entryCount = 0;
            int next = 0;
            bool childDone = false;
        };
        std::vector<Frame> stack;
        const auto enter = [&](std::int64_t offset) {
            std::string page = read_page(offset, kNtxPageBytes);
            if (page.empty())
                return;
            const int entryCount = static_cast<int>(u16_at(page, 0));
            if (2 + 2 * (entryCount + 1) > kNtxPageBytes) {
                problem_ = L"File/DbfOversized";
                return;
            }
            stack.push_back({std::move(page), entryCount});
        };
        enter(rootOffset);
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next > frame.entryCount) {
                stack.pop_back();
                continue;
            }
            const std::size_t entry = u16_at(frame.page, 2 + 2 * frame.next);
            if (entry + kIndexEntryHead > frame.page.size()) {
                problem_ = L"File/DbfOversized";
                stack.pop_back();
                continue;
            }
            if (!frame.childDone) {
                frame.childDone = true;
                if (const std::uint32_t child = u32_at(frame.page, entry); child != 0) {
                    enter(child); // may move `frame`
                    continue;
                }
            }
            if (const std::uint32_t recordNo = u32_at(frame.page, entry + 4); frame.next < frame.entryCount && recordNo)
                writer_.write_record(recordNo, out_);
            ++frame.next;
            frame.childDone = false;
        }
    }

private:
    // Empty when the page was seen before, or the file ends within it.
    std::string read_page(std::int64_t offset, int length) {
        if (!visited_.insert(offset).second) {
            problem_ = L"File/DbfIndexCycle";
            return {};
        }
        if (offset <= 0 || offset + length > file_.size())
            return {};
        file_.seek(offset);
        std::string page = file_.read(static_cast<std::size_t>(length));
        return std::ssize(page) == length ? page : std::string();
    }

    InputFile& file_;
    ReportWriter& writer_;
    std::string& out_;
    std::set<std::int64_t> visited_;
    MessageKey problem_;
};

} // namespace

DbfIndexKind index_kind_of(std::wstring_view name) {
    const std::wstring upper = to_upper(name);
    if (upper.find(L".NDX") != std::wstring::npos)
        return DbfIndexKind::Dbase;
    if (upper.find(L".NTX") != std::wstring::npos)
        return DbfIndexKind::Clipper;
    return DbfIndexKind::None;
}

std::optional<DbfTable> read_dbf_table(InputFile& file, MessageKey& problem) {
    problem = L"File/DbfCut";
    file.seek(0);
    const std::string head = file.read(kTableHeaderBytes);
    if (head.size() != kTableHeaderBytes)
        return std::nullopt;
    DbfTable table{.year = static_cast<int>(byte_at(head, 1)),
                   .month = static_cast<int>(byte_at(head, 2)),
                   .day = static_cast<int>(byte_at(head, 3)),
                   .recordCount = static_cast<std::int32_t>(u32_at(head, 4)),
                   .headerLength = static_cast<int>(u16_at(head, 8)),
                   .recordLength = static_cast<int>(u16_at(head, 10))};
    if (table.headerLength > file.size())
        return std::nullopt;
    problem = L"File/DbfOversized";
    if (table.headerLength < kTableHeaderBytes + 1 || table.recordLength < 1 || table.recordCount < 0)
        return std::nullopt;
    const int fieldCount = (table.headerLength - 17) / kFieldDescriptorBytes;
    problem = L"File/DbfCut";
    const std::string descriptors = file.read(static_cast<std::size_t>(table.headerLength - kTableHeaderBytes));
    if (std::ssize(descriptors) != table.headerLength - kTableHeaderBytes)
        return std::nullopt;
    problem = L"File/DbfOversized";
    int offset = 0;
    for (int k = 0; k < fieldCount; ++k) {
        const std::size_t at = static_cast<std::size_t>(k) * kFieldDescriptorBytes;
        if (at + kFieldDescriptorBytes > descriptors.size())
            break;
        DbfField field{.name = c_string_at(descriptors, at, kFieldNameBytes),
                       .type = descriptors[at + 11],
                       .length = static_cast<int>(byte_at(descriptors, at + 16)),
                       .decimals = static_cast<int>(byte_at(descriptors, at + 17)),
                       .offset = offset};
        field.columnWidth = std::max(value_width(field), static_cast<int>(field.name.size()));
        offset += field.length;
        table.fields.push_back(std::move(field));
    }
    if (1 + offset > table.recordLength)
        return std::nullopt;
    table.wholeRecords =
        std::min<std::int64_t>(table.recordCount, (file.size() - table.headerLength) / table.recordLength);
    problem = {};
    return table;
}

std::optional<DbfIndex> read_dbf_index(InputFile& file, DbfIndexKind kind) {
    const bool dbase = kind == DbfIndexKind::Dbase;
    file.seek(0);
    const std::string head = file.read(dbase ? kNdxBlockBytes : kNtxHeaderBytes);
    if (std::ssize(head) != (dbase ? kNdxBlockBytes : kNtxHeaderBytes))
        return std::nullopt;
    const std::size_t keyAt = dbase ? kNdxKeyNameOffset : kNtxKeyNameOffset;
    return DbfIndex{.kind = kind,
                    .keyName = upper_ascii(c_string_at(head, keyAt, head.size() - keyAt)),
                    .root = dbase ? u32_at(head, 0) : u32_at(head, 4),
                    .entryLength = dbase ? static_cast<int>(u16_at(head, 18)) : 0};
}

DbfReport dbf_report(InputFile& table, const DbfTable& header, InputFile* indexFile, const DbfIndex& index,
                     const DbfReportNames& names, void (*progress)(int percent)) {
    DbfReport report{header_text(header, index, names), {}};
    ReportWriter writer(table, header);
    report.text += heading_text(header, writer.number_width());
    if (indexFile && index.kind != DbfIndexKind::None) {
        IndexWalk walk(*indexFile, writer, report.text);
        if (index.kind == DbfIndexKind::Dbase)
            walk.walk_ndx(index.root, index.entryLength);
        else
            walk.walk_ntx(index.root);
        report.problem = walk.problem();
    } else {
        write_in_file_order(table, header, writer, report.text, progress);
    }
    if (report.problem.empty() && (writer.missing() || header.wholeRecords < header.recordCount))
        report.problem = L"File/DbfCut";
    return report;
}

std::optional<std::string> dbf_record_report(InputFile& table, const DbfTable& header, std::int64_t recordNo) {
    if (recordNo < 1 || recordNo > header.wholeRecords)
        return std::nullopt;
    table.seek(header.headerLength + (recordNo - 1) * header.recordLength);
    const std::string record = table.read(static_cast<std::size_t>(header.recordLength));
    if (std::ssize(record) != header.recordLength)
        return std::nullopt;
    std::string text;
    for (const DbfField& field : header.fields) {
        std::string value = value_text(record, field);
        value.erase(value.find_last_not_of(' ') + 1);
        text += field.name + " : " + value + "\n";
    }
    return text;
}
