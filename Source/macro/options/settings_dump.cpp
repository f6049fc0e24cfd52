#include "macro/options/settings_dump.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/lines.h"
#include "edit/services.h"
#include "macro/interpreter/definitions.h"
#include "macro/keys/key_table.h"
#include "macro/options/option_table.h"
#include "macro/variables/variables.h"

std::vector<std::wstring> settings_dump_lines() {
    std::vector<std::wstring> lines;
    for (const SettingEntry& setting : gSettingTable) {
        if (!setting.value.empty())
            lines.push_back(concat(L"set ", to_upper(setting.name), L" ", setting.value));
    }
    lines.emplace_back();
    for (const KeyDefEntry& key : gKeyTable)
        lines.push_back(concat(L"def ", key.name, L"=", key.text.view()));
    lines.emplace_back();
    for (const DefMacro& macro : gDefMacros.all()) {
        if (!macro.body.empty())
            lines.push_back(concat(L"def ", macro.name, L"=", macro.body.view()));
    }
    lines.emplace_back();
    for (const std::wstring& name : user_variable_names()) {
        const std::optional<VarCell> value = user_variable(name);
        if (!value)
            continue;
        const bool isText = std::holds_alternative<std::wstring>(*value);
        lines.push_back(concat(L"%", name, L"=", isText ? L"\"" : L"", to_text(*value), isText ? L"\"" : L""));
    }
    return lines;
}

void dump_settings_and_keys() {
    Document* const document = gCurrentDocument;
    if (!document)
        return;
    const ScopedValue noUndo(gUndoEnabled, false);
    const std::vector<std::wstring> lines = settings_dump_lines();
    // A body read from several lines of a profile is shown as those lines.
    for (const std::wstring& text : lines) {
        for (const std::wstring_view line : split(text, L'\n'))
            insert_line_at(*document, document->totalLines, trim_end(line, L"\r"));
    }
    // The new document's own empty line goes.
    if (document->totalLines > static_cast<LineNo>(lines.size()))
        delete_lines(*document, 0, 1);
    document->modified = false;
    cursor_to_bottom();
}
