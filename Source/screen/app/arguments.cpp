#include "screen/app/arguments.h"

#include "StdLib/path.h"
#include "StdLib/system_text.h"
#include "StdLib/text.h"
#include "docstore/model/document.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/notices.h"
#include "macro/variables/expression.h"
#include "screen/app/lifetime.h"

ProgramArguments gProgramArguments;

namespace {

struct ParsedLine {
    ProgramArguments arguments;
    std::wstring_view writtenFileName; // a view into the line, quotes and all
};

bool is_path_to_end_of_line(std::wstring_view text) {
    constexpr int kExtensionReach = 5;
    return (has_drive(text) || text.starts_with(L"\\\\")) &&
           contains(slice(text, length_of(text) - kExtensionReach), L'.') && !contains(text, L'/');
}

// It ends with the first "]" that ends a word.
int direct_command_units(std::wstring_view text) {
    const std::size_t end = text.find(L"] ");
    return end == text.npos ? length_of(text) : static_cast<int>(end) + 1;
}

// How many units of the text were the switch; none when it is unknown.
int read_switch(std::wstring_view text, ProgramArguments& arguments) {
    constexpr int kNameUnits = length_of(L"/X=");
    const std::wstring_view value = slice(text, kNameUnits);
    const auto readPath = [value](std::wstring& destination) {
        const ScannedArgument path = scan_path_argument(value);
        destination = path.text;
        return kNameUnits + path.consumedUnits;
    };
    if (text.starts_with(L"/B")) {
        arguments.batch = true;
        return length_of(L"/B");
    }
    if (text.starts_with(L"/C") && starts_with_ignoring_case(text, L"/CONV")) {
        arguments.conversion = true;
        return length_of(L"/CONV");
    }
    if (text.starts_with(L"/D=[")) {
        arguments.directCommand = value.substr(0, direct_command_units(value));
        return kNameUnits + length_of(arguments.directCommand);
    }
    if (text.starts_with(L"/G="))
        return readPath(arguments.fileGroup);
    if (text.starts_with(L"/P="))
        return readPath(arguments.profile);
    if (text.starts_with(L"/U="))
        return readPath(arguments.userProfile);
    return 0;
}

std::wstring long_file_name(const std::wstring& name) {
    if (!contains(name, L'~'))
        return name;
    const std::wstring longName =
        system_text([&](wchar_t* buffer, DWORD size) { return GetLongPathNameW(name.c_str(), buffer, size); });
    return longName.empty() ? name : longName;
}

std::optional<ParsedLine> parse_line(std::wstring_view commandLine) {
    ParsedLine parsed;
    for (std::wstring_view rest = trim_start(commandLine); !rest.empty(); rest = trim_start(rest)) {
        int units = 0;
        if (rest.starts_with(L'/')) {
            units = read_switch(rest, parsed.arguments);
        } else {
            const ScannedArgument file = scan_path_argument(rest);
            units = file.consumedUnits;
            parsed.arguments.fileName = long_file_name(std::wstring(trim_end(file.text, L"\"")));
            parsed.writtenFileName = rest.substr(0, units);
        }
        if (units == 0)
            return std::nullopt;
        rest.remove_prefix(units);
    }
    return parsed;
}

constexpr SysVarEntry kArgumentVariables[] = {{L"UserProfile", &gProgramArguments.userProfile, kHoldsPath}};
const Registration kVariablesRegistered(kArgumentVariables);

} // namespace

ScannedArgument scan_path_argument(std::wstring_view text) {
    if (is_path_to_end_of_line(text)) {
        // A blank before another drive or share begins the next path: "C:\a.txt D:\b.txt" names two files.
        for (std::size_t blank = text.find(L' '); blank != text.npos; blank = text.find(L' ', blank + 1)) {
            const std::wstring_view next = trim_start(text.substr(blank));
            const bool startsPath = next.starts_with(L"\\\\") || (has_drive(next) && unit_at(next, 2) == L'\\');
            if (startsPath && is_path_to_end_of_line(next))
                return {trim_end(text.substr(0, blank)), static_cast<int>(blank)};
        }
        return {text, length_of(text)};
    }
    if (is_quote(unit_at(text, 0))) {
        const std::wstring_view content = quoted_content(text);
        return {content, std::min(length_of(content) + 2, length_of(text))};
    }
    const std::wstring_view word = text.substr(0, text.find(L' '));
    return {word, length_of(word)};
}

std::optional<ProgramArguments> parse_command_switches(std::wstring_view commandLine) {
    const std::optional<ParsedLine> parsed = parse_line(commandLine);
    return parsed ? std::optional(parsed->arguments) : std::nullopt;
}

bool parse_QX_command(std::wstring_view commandLine) {
    debug_trace(L"parse_QX_command\n");
    const std::optional<ProgramArguments> arguments = parse_command_switches(commandLine);
    if (!arguments) {
        message_box(L"Argument Error", MB_ICONINFORMATION, L"");
        return false;
    }
    gProgramArguments = *arguments;
    // A second start must not take the screen, undo and autosave away from someone who is at work here.
    if (gNewInstance) {
        gBatchMode = arguments->batch;
        gConvMode = arguments->conversion;
    }
    return true;
}

std::wstring take_program_folder(std::wstring_view commandLine) {
    constexpr std::wstring_view kSwitch = L"/W=";
    const std::size_t start = commandLine.find(kSwitch);
    if (start == commandLine.npos)
        return std::wstring(commandLine);
    const std::wstring_view value = commandLine.substr(start + kSwitch.size());
    const ScannedArgument folder = scan_path_argument(value);
    // In full, for the current folder will change.
    gProgramDir = folder_of(full_path(join_path(folder.text, L"*")));
    return concat(commandLine.substr(0, start), trim_start(value.substr(folder.consumedUnits)));
}

std::wstring with_full_file_name(std::wstring_view commandLine) {
    std::wstring line(commandLine);
    const std::optional<ParsedLine> parsed = parse_line(commandLine);
    if (!parsed || parsed->arguments.fileName.empty())
        return line;
    const std::wstring& name = parsed->arguments.fileName;
    if (is_pseudo_name(name) && !path_exists(name))
        return line;
    const std::wstring_view written = parsed->writtenFileName;
    return line.replace(written.data() - commandLine.data(), written.size(), quoted(full_path(name)));
}
