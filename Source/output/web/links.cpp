#include "output/web/links.h"

#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/model/document.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "edit/cursor/cursor.h"
#include "edit/cursor/positions.h"
#include "macro/builtins/outside_programs.h"
#include "macro/interpreter/command.h"
#include "macro/interpreter/run.h"
#include "macro/variables/results.h"
#include "macro/variables/system_variable.h"
#include "macro/variables/variables.h"
#include "screen/app/main_window.h"
#include "screen/cells/width_classes.h"
#include "screen/paint/refresh.h"

#include <array>

namespace {

struct Prefix {
    std::wstring_view text;
    LinkKind kind;
};
constexpr std::array kPrefixes = {Prefix{L"http://", LinkKind::Web}, Prefix{L"https://", LinkKind::Web},
                                  Prefix{L"file://", LinkKind::File}, Prefix{L"mailto://", LinkKind::Mail}};
// Where the search for a link's end begins, behind its start.
constexpr int kShortestPrefix = 7;
constexpr std::wstring_view kEndChars = L" '\";[]{},";
constexpr std::wstring_view kLineAnchor = L"line ";
constexpr std::wstring_view kKeptPosition = L"tmp";
// The anchor reaches the search through a variable, so that no character of it ends the search or means anything.
constexpr std::wstring_view kAnchorVariable = L"linkanchor";

std::optional<LinkKind> prefix_at(std::wstring_view line, int index) {
    for (const Prefix& prefix : kPrefixes)
        if (starts_with_ignoring_case(line.substr(index), prefix.text))
            return prefix.kind;
    return std::nullopt;
}

bool ends_bare_link(std::wstring_view line, int index) {
    return contains(kEndChars, line[index]) || is_wide(code_point_at(line, index).value);
}

// The index of the character that ends the link; the line's length when a bare link runs to its end.
std::optional<int> link_end(std::wstring_view line, int start) {
    const bool bracketed = start > 0 && line[start - 1] == L'<';
    for (int index = start + kShortestPrefix; index < length_of(line); ++index) {
        if (bracketed ? line[index] == L'>' : ends_bare_link(line, index))
            return index;
    }
    return bracketed ? std::nullopt : std::optional<int>(length_of(line));
}

FoundLink find_url_at_cursor() {
    if (!gCurrentDocument)
        return {};
    const Document& document = *gCurrentDocument;
    return find_link_at(line_text(*gCurrentDocument, document.currentLineNo), document.charIndex);
}

void open_in_shell(const std::wstring& address) {
    gShellExecuteCall(gMainWindow, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// A search takes "^" at the start and "$" at the end of its pattern for the line's edges; a backslash makes them plain.
std::wstring plain_search_text(std::wstring_view text) {
    std::wstring plain(text);
    if (plain.ends_with(L'$'))
        plain.insert(plain.size() - 1, 1, L'\\');
    if (plain.starts_with(L'^'))
        plain.insert(0, 1, L'\\');
    return plain;
}

bool anchor_search_found() {
    gSearchFound = false;
    (void)run_text(MacroText(format_message(L"Mail/PositionMsg", concat(L"%", kAnchorVariable))));
    return gSearchFound;
}

bool preceded_by_hash() {
    Document& document = *gCurrentDocument;
    return document.charIndex > 0 && line_text(document, document.currentLineNo)[document.charIndex - 1] == L'#';
}

// From the top, skipping the link's own anchor where the file holds the link itself.
void find_anchor(std::wstring_view anchor, bool openedByLink) {
    set_user_variable(kAnchorVariable, plain_search_text(trim_start(anchor)));
    cursor_to_top();
    cursor_to_index(0);
    while (anchor_search_found()) {
        if (!preceded_by_hash())
            return;
    }
    if (openedByLink)
        (void)run_text(MacroText(L"[q]"));
    else
        return_to_named_position(kKeptPosition);
    run_macro(get_message_text(L"Mail/PositionNotFound"));
}

void follow_file_link(std::wstring_view link) {
    const FileLink target = split_file_link(link);
    const bool wasOpen = find_document(full_path(target.path)) != nullptr;
    remember_position(kKeptPosition);
    if (!call_command(L"e", {target.path}))
        return;
    if (!target.hasAnchor)
        return;
    if (const std::size_t line = target.anchor.find(kLineAnchor); line != std::wstring::npos)
        cursor_to_line(to_int64(std::wstring_view(target.anchor).substr(line + kLineAnchor.size())) + 1);
    else
        find_anchor(target.anchor, !wasOpen);
}

void cmd_hyperlink() {
    const FoundLink link = find_url_at_cursor();
    switch (link.kind) {
    case LinkKind::None: return;
    case LinkKind::Web:
    case LinkKind::Mail: return open_in_shell(link.text);
    case LinkKind::File: break;
    }
    follow_file_link(link.text);
    refresh_screen();
}

void cmd_gotourl(const CommandArgs& args) {
    const std::wstring_view address = args.rest(1);
    if (!address.empty())
        open_in_shell(std::wstring(address));
}

bool var_IsHyperLink() {
    return find_url_at_cursor().kind != LinkKind::None;
}

bool var_IsURLAddr() {
    return find_url_at_cursor().kind == LinkKind::Web;
}

bool var_IsMailAddr() {
    return find_url_at_cursor().kind == LinkKind::Mail;
}

bool var_IsFileAddr() {
    return find_url_at_cursor().kind == LinkKind::File;
}

constexpr CommandEntry kLinkCommands[] = {
    {L"hyperlink", cmd_hyperlink},
    {L"gotourl", cmd_gotourl},
};
const Registration kCommandsRegistered(kLinkCommands);

constexpr SysVarEntry kLinkVariables[] = {
    {L"IsHyperLink", var_IsHyperLink},
    {L"IsURLAddr", var_IsURLAddr},
    {L"IsMailAddr", var_IsMailAddr},
    {L"IsFileAddr", var_IsFileAddr},
};
const Registration kVariablesRegistered(kLinkVariables);

} // namespace

FoundLink find_link_at(std::wstring_view line, int index) {
    for (int start = std::min(index, length_of(line) - 1); start >= 0; --start) {
        if (line[start] == L'>')
            return {};
        const std::optional<LinkKind> kind = prefix_at(line, start);
        if (!kind)
            continue;
        const std::optional<int> end = link_end(line, start);
        if (!end || *end - 1 < index)
            return {};
        return {*kind, std::wstring(line.substr(start, *end - start))};
    }
    return {};
}

FileLink split_file_link(std::wstring_view link) {
    const std::wstring_view rest = link.substr(std::min(link.find(L"://") + 3, link.size()));
    const std::size_t hash = rest.find(L'#');
    if (hash == std::wstring_view::npos)
        return {.path = std::wstring(rest)};
    return {
        .path = std::wstring(rest.substr(0, hash)), .anchor = std::wstring(rest.substr(hash + 1)), .hasAnchor = true};
}
