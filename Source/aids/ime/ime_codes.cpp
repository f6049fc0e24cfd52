#include "aids/ime/ime_codes.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "edit/services.h"
#include "macro/interpreter/command.h"
#include "macro/ui/menus.h"
#include "macro/ui/message_windows.h"
#include "screen/services.h"

#include <sqlite3.h>

#include <array>

namespace {

constexpr std::array<std::wstring_view, 5> kTableNames = {L"array", L"bopomo", L"cj", L"pinyin_CJK", L"dayi3"};
// Bopomofo first, the array codes last.
constexpr std::array kShownOrder = {ImeTable::Bopomofo, ImeTable::Cangjie, ImeTable::Pinyin, ImeTable::Dayi,
                                    ImeTable::Array};
constexpr int kMostLookedUpUnits = 31;

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) { sqlite3_prepare_v2(db, sql.c_str(), -1, &statement_, nullptr); }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return statement_ != nullptr; }

    // The looked-up text is always a bound parameter, never part of the SQL.
    void bind(std::wstring_view text) {
        sqlite3_reset(statement_);
        bound_ = encode(text, kCodePageUtf8);
        sqlite3_bind_text(statement_, 1, bound_.c_str(), static_cast<int>(bound_.size()), SQLITE_STATIC);
    }

    std::optional<std::wstring> next_text() {
        if (sqlite3_step(statement_) != SQLITE_ROW)
            return std::nullopt;
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, 0));
        return decode(std::string_view(bytes ? bytes : "", sqlite3_column_bytes(statement_, 0)), kCodePageUtf8);
    }

private:
    sqlite3_stmt* statement_ = nullptr;
    std::string bound_;
};

std::string quoted_table(ImeTable table) {
    return "\"" + encode(kTableNames[static_cast<int>(table)], kCodePageUtf8) + "\"";
}

void report_missing_table(ImeTable table) {
    refresh_screen();
    show_message_box(formatted(get_message_text(L"QxIme/TableNotFound"), kTableNames[static_cast<int>(table)]));
}

// The character under the cursor when it is a wide one, a pair taken whole.
std::wstring wide_character_at_cursor() {
    if (gCurrentDocument->inCommandLine)
        return {};
    const CodePoint character = code_point_at(gLineBuf, gCurrentDocument->charIndex);
    if (character.units == 0 || !is_wide(character.value))
        return {};
    return gLineBuf.substr(gCurrentDocument->charIndex, character.units);
}

std::wstring text_to_look_up(const CommandArgs& args) {
    if (const std::wstring_view given = trim_blanks(args.rest(1)); !given.empty())
        return std::wstring(given);
    if (const std::optional<std::wstring> marked = get_marked_text())
        return std::wstring(truncated(*marked, kMostLookedUpUnits));
    return wide_character_at_cursor();
}

void cmd_immdic(const CommandArgs& args) {
    const std::wstring text = text_to_look_up(args);
    if (text.empty())
        return;
    free_popup_menu();
    gPopupMenu = CreatePopupMenu();
    if (std::optional<ImeDatabase> database = ImeDatabase::open(program_path(L"ime.dbl"))) {
        for (const ImeTable table : kShownOrder) {
            const std::optional<std::wstring> codes = database->lookup_ime_codes(text, table);
            if (!codes || std::ssize(gPopupItems) >= kPopupCapacity)
                continue;
            const std::wstring label =
                formatted(get_message_text(formatted(L"QxIme/IME_%d", static_cast<int>(table))), *codes);
            const UINT id = kFirstPopupId + static_cast<UINT>(gPopupItems.size());
            AppendMenuW(gPopupMenu, MF_STRING, id, label.c_str());
            gPopupItems.push_back({.menu = gPopupMenu, .macro = MacroText(L"[null]"), .label = label, .id = id});
        }
    }
    if (gBatchMode)
        return;
    const POINT point = caret_screen_point();
    const ScopedValue tracking(gPopupTracking, true);
    gTrackPopupMenuCall(gPopupMenu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, point.x, point.y, 0, gMainWindow,
                        nullptr);
}

constexpr CommandEntry kImeCodeCommands[] = {{L"immdic", cmd_immdic}};
const Registration kCommandsRegistered(kImeCodeCommands);

} // namespace

void ImeDatabase::Close::operator()(sqlite3* handle) const {
    sqlite3_close(handle);
}

// Read-only, so that a missing file is never made; the name goes as UTF-8, which SQLite expects on every system.
std::optional<ImeDatabase> ImeDatabase::open(std::wstring_view path) {
    sqlite3* handle = nullptr;
    const int opened = sqlite3_open_v2(encode(path, kCodePageUtf8).c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
    if (opened != SQLITE_OK) {
        sqlite3_close(handle);
        refresh_screen();
        show_message_box(L"QxIme/OpenError");
        return std::nullopt;
    }
    return ImeDatabase(handle);
}

ImeDatabase::~ImeDatabase() = default;

std::optional<std::wstring> ImeDatabase::lookup_ime_codes(std::wstring_view text, ImeTable table) {
    const std::string name = quoted_table(table);
    Statement codes(handle_.get(), "SELECT code FROM " + name + " WHERE char = ? ORDER BY rowid");
    if (!codes) {
        report_missing_table(table);
        return std::nullopt;
    }
    Statement keys(handle_.get(), "SELECT char FROM " + name + " WHERE code = ? ORDER BY rowid LIMIT 1");
    codes.bind(text);
    std::wstring shown;
    while (const std::optional<std::wstring> code = codes.next_text()) {
        if (!shown.empty())
            shown += L"、";
        if (table == ImeTable::Pinyin) {
            shown += *code;
            continue;
        }
        std::wstring spelled;
        for (int index = 0; index < length_of(*code); index += std::max(1, code_point_at(*code, index).units)) {
            keys.bind(std::wstring_view(*code).substr(index, std::max(1, code_point_at(*code, index).units)));
            spelled += keys.next_text().value_or(L"");
        }
        shown += concat(spelled, L"(", *code, L")");
    }
    if (shown.empty())
        return std::nullopt;
    return shown;
}
