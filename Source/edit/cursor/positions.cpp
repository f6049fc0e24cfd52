#include "edit/cursor/positions.h"

#include "StdLib/text.h"
#include "docstore/files/open.h"
#include "edit/cursor/cursor.h"
#include "edit/cursor/entry_markers.h"
#include "macro/options/option.h"
#include "macro/ui/command_line.h"

#include <map>

namespace {

std::map<std::wstring, Position, std::less<>> gPositionList;

void cmd_position(const CommandArgs& args) {
    if (const auto name = get_command_argument(args, 1))
        return_to_named_position(*name);
}

void set_position(const OptionValue& value) {
    if (const auto name = get_command_argument(value.args, 2))
        remember_position(*name);
}

constexpr CommandEntry kPositionCommands[] = {{L"position", cmd_position}};
const Registration kCommandsRegistered(kPositionCommands);

constexpr OptionAction kPositionOptions[] = {{L"POSITION", set_position}};
const Registration kOptionsRegistered(kPositionOptions);

} // namespace

Position current_position() {
    const Document& document = *gCurrentDocument;
    return {document.fileName, document.currentLineNo, document.column, document.inCommandLine};
}

void return_to_position(const Position& position) {
    if (position.fileName != gCurrentDocument->fileName && !open_document(position.fileName))
        return;
    leave_command_line();
    cursor_to_line(position.lineNo);
    cursor_to_column(position.column);
    snap_to_char_start();
    if (position.inCommandLine)
        enter_command_line();
    run_entry_macro();
}

void remember_position(std::wstring_view name) {
    if (gCurrentDocument)
        gPositionList[std::wstring(name)] = current_position();
}

void return_to_named_position(std::wstring_view name) {
    // A copy, as opening a file runs macros that may give the name another place.
    if (const auto found = gPositionList.find(name); found != gPositionList.end())
        return_to_position(Position(found->second));
}
