// The program's own command line: its switches and the file to open.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct ProgramArguments {
    std::wstring fileName = {}; // the last one named
    std::wstring directCommand = {};
    std::wstring fileGroup = {};
    std::wstring profile = L"QX.PRO";
    std::wstring userProfile = L"NULL";
    bool batch = false;
    bool conversion = false;

    bool operator==(const ProgramArguments&) const = default;
};

// Of the latest command line, this process's own or one that a second start handed over.
extern ProgramArguments gProgramArguments;

struct ScannedArgument {
    std::wstring_view text; // without its quotes
    int consumedUnits = 0;
};

// The argument that the text begins with. A file's full path at the end of the line needs no quotes around its blanks.
ScannedArgument scan_path_argument(std::wstring_view text);

// Empty when a switch is unknown.
std::optional<ProgramArguments> parse_command_switches(std::wstring_view commandLine);

// Sets gProgramArguments, and for the process's own line its modes. False after showing "Argument Error".
[[nodiscard]] bool parse_QX_command(std::wstring_view commandLine);

// Sets gProgramDir from a "/W=" switch, and returns the line without it.
std::wstring take_program_folder(std::wstring_view commandLine);

// The same line as it would have to read in any other current folder.
std::wstring with_full_file_name(std::wstring_view commandLine);
