#include "docstore/encoding/detect.h"

#include "StdLib/file.h"
#include "docstore/encoding/system_codec.h"
#include "docstore/encoding/unicode_forms.h"

#include <algorithm>
#include <bitset>

using namespace std::string_view_literals;

namespace {

constexpr std::size_t kSampleSize = 4096;

// The Russian word "в" between two blanks.
constexpr std::string_view kKoi8Signature = " \xD7 ";

constexpr bool within(unsigned value, unsigned first, unsigned last) {
    return value >= first && value <= last;
}

bool is_ascii(unsigned char byte) {
    return byte < 0x80;
}

bool looks_like_utf8(std::string_view sample) {
    constexpr int kConvincingSequences = 11;
    constexpr std::size_t kLongestSequence = 5;
    int sequences = 0;
    for (std::size_t index = 0; index < sample.size() && sequences < kConvincingSequences;) {
        const std::size_t length = std::countl_one(static_cast<unsigned char>(sample[index++]));
        if (length == 0)
            continue;
        const std::string_view trail = sample.substr(index, length - 1);
        if (length == 1 || length > kLongestSequence || !std::ranges::all_of(trail, is_utf8_trail))
            return false;
        if (trail.size() == length - 1)
            ++sequences;
        index += trail.size();
    }
    return sequences > 0;
}

bool looks_like_utf16le(std::string_view sample) {
    return std::ranges::any_of(std::array{"\r\0"sv, "\n\0"sv, "\f\0"sv},
                               [&](std::string_view unit) { return sample.find(unit) != sample.npos; });
}

// The same bytes also occur across two big-endian units, so there it is the whole units that tell.
bool is_big_endian(std::string_view sample) {
    const auto has_unit = [&](std::string_view unit) {
        for (std::size_t offset = 0; offset < sample.size(); offset += unit.size())
            if (sample.substr(offset).starts_with(unit))
                return true;
        return false;
    };
    return (has_unit("\0\r"sv) || has_unit("\0\n"sv)) && !has_unit("\r\0"sv) && !has_unit("\n\0"sv);
}

bool looks_like_koi8(std::string_view sample) {
    return sample.front() != '\0' && sample.find(kKoi8Signature) != sample.npos;
}

// What a character adds to a score.
enum class Penalty { Common = 0, Rare = 1, Bad = 3 };

Penalty big5_penalty(unsigned lead, unsigned trail) {
    if (!within(trail, 0x40, 0x7E) && !within(trail, 0xA1, 0xFE))
        return Penalty::Bad;
    const unsigned code = lead << 8 | trail;
    const bool symbol = within(code, 0xA140, 0xA3BF);
    const bool frequent = within(code, 0xA440, 0xC67E) || within(code, 0x8B00, 0x8DFF);
    if (symbol || frequent)
        return Penalty::Common;
    const bool reserved = within(code, 0xA3C0, 0xA3FE);
    return reserved ? Penalty::Bad : Penalty::Rare;
}

Penalty gbk_penalty(unsigned lead, unsigned trail) {
    if (!within(trail, 0xA1, 0xFE))
        return lead == 0xA8 && within(trail, 0x54, 0x74) ? Penalty::Common : Penalty::Bad; // box drawing
    const bool firstLevel = within(lead, 0xB0, 0xD7);
    const bool unassigned = within(lead, 0xAA, 0xAF);
    return firstLevel ? Penalty::Common : unassigned ? Penalty::Bad : Penalty::Rare;
}

// The mean penalty in percent. Each two-byte code counts once, and one that the sample's end cuts off not at all.
float score(std::string_view sample, unsigned firstLead, unsigned lastLead, Penalty (*penalty_of)(unsigned, unsigned)) {
    std::bitset<kCharCodeCount> seen;
    int counted = 0;
    int penalties = 0;
    for (std::size_t index = 0; index < sample.size();) {
        const unsigned char byte = sample[index++];
        Penalty penalty = is_ascii(byte) ? Penalty::Common : Penalty::Bad;
        if (within(byte, firstLead, lastLead)) {
            if (index == sample.size())
                break;
            const unsigned char trail = sample[index++];
            if (seen[byte << 8 | trail])
                continue;
            seen[byte << 8 | trail] = true;
            penalty = penalty_of(byte, trail);
        }
        ++counted;
        penalties += static_cast<int>(penalty);
    }
    return counted == 0 ? 0 : 100.0f * static_cast<float>(penalties) / static_cast<float>(counted);
}

int guess_code_page(std::string_view sample) {
    if (looks_like_utf8(sample))
        return kCodePageUtf8;
    if (sample.empty() || looks_like_utf16le(sample))
        return is_big_endian(sample) ? kCodePageUtf16Be : kCodePageUtf16Le;
    if (std::ranges::all_of(sample, is_ascii))
        return actual_code_page(kCodePageAnsi);
    if (looks_like_koi8(sample))
        return kCodePageKoi8U;
    return score_gbk(sample) < score_big5(sample) ? kCodePageGbk : kCodePageBig5;
}

} // namespace

float score_big5(std::string_view sample) {
    return score(sample, 0x81, 0xFE, big5_penalty);
}

float score_gbk(std::string_view sample) {
    return score(sample, 0xA1, 0xF7, gbk_penalty);
}

Encoding detect_encoding(std::string_view sample) {
    for (const int codePage : {kCodePageUtf16Le, kCodePageUtf16Be, kCodePageUtf8})
        if (sample.starts_with(byte_order_mark(codePage)))
            return {codePage, true};
    return {guess_code_page(sample.substr(0, kSampleSize)), false};
}

Encoding detect_encoding(InputFile& file) {
    file.seek(0);
    const Encoding encoding = detect_encoding(file.read(kSampleSize));
    file.seek(encoding.bom ? std::ssize(byte_order_mark(encoding.codePage)) : 0);
    return encoding;
}
