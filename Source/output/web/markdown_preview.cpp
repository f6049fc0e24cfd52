#include "output/web/markdown_preview.h"

#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/files/write.h"
#include "docstore/model/document.h"
#include "docstore/settings/messages.h"
#include "macro/interpreter/command.h"
#include "macro/interpreter/run.h"
#include "macro/variables/system_variable.h"
#include "output/web/markdown_render.h"
#include "output/web/side_show.h"

#include <cstdint>

namespace {

bool gMarkdownOpen = false;
std::wstring gMarkdownTitle;
// The document's lines as last rendered, in UTF-8.
std::vector<std::string> gMarkdownLines;
std::wstring gMarkdownPage;
// The block index last sent to the page, which a new render scrolls to once loaded.
int gMarkdownBlockIndex = 0;
// Render at the next tick.
bool gPreviewRefresh = false;

// What was rendered last, so that the timer renders only what changed.
struct RenderedFrom {
    const Document* document = nullptr;
    std::uint64_t revision = 0;
    std::uint64_t generation = 0; // grows with every render
};
RenderedFrom gRendered;

// The block count of the lines above the window, kept until the first shown line or the render changes: a cursor
// step that does not scroll only sends the page the index again, which brings it back if the user scrolled it.
struct ScrollKey {
    LineNo firstShownLine = -1;
    std::uint64_t generation = 0;
    bool operator==(const ScrollKey&) const = default;
};
ScrollKey gCountedFor;
// The cursor line of the last index sent: a frame in which the cursor did not move sends nothing.
LineNo gSentForLine = -1;

SideShowPage* markdown_page_on_show() {
    if (!gSideShowExists || !gMarkdownOpen || !gCurrentSideShowPage || gCurrentSideShowPage->title != gMarkdownTitle)
        return nullptr;
    return gCurrentSideShowPage;
}

void load_markdown_page(SideShowPage& page) {
    page.browser->load_text(gMarkdownPage, side_show_zoom_percent());
}

void cmd_markdown_show() {
    if (!gSideShowExists)
        return;
    gMarkdownTitle = get_message_text(L"Markdown/Title");
    gMarkdownOpen = gSideShowOpen = true;
    (void)call_command(L"split screen");
    show_side_show_window();
    (void)open_side_show_tab(gMarkdownTitle);
    gPreviewRefresh = true;
}

void cmd_markdown_hide() {
    close_markdown_preview();
}

void cmd_markdown_update() {
    if (SideShowPage* const page = markdown_page_on_show()) {
        render_markdown_view();
        load_markdown_page(*page);
    }
}

bool has_extension(std::wstring_view name, std::initializer_list<std::wstring_view> extensions) {
    const std::size_t dot = name.rfind(L'.');
    if (dot == std::wstring_view::npos)
        return false;
    const std::wstring_view extension = name.substr(dot + 1);
    return std::ranges::any_of(extensions,
                               [&](std::wstring_view wanted) { return equals_ignoring_case(extension, wanted); });
}

bool is_markdown_name(std::wstring_view name) {
    return !name.starts_with(L'.') && has_extension(name, {L"md"});
}

bool is_html_name(std::wstring_view name) {
    return !name.starts_with(L'.') && has_extension(name, {L"html", L"htm"});
}

std::wstring as_html_name(std::wstring_view name) {
    return concat(name.substr(0, name.rfind(L'.') + 1), L"html");
}

MessageKey export_failure(ExportResult result) {
    switch (result) {
    case ExportResult::Written: return {};
    case ExportResult::SourceUnreadable: return L"Markdown/ErrorOpen1";
    case ExportResult::TargetUnwritable: return L"Markdown/ErrorOpen2";
    }
    return {};
}

// The current document goes in as its text, modified or not, so no copy of it is saved anywhere.
void export_current_document(std::wstring_view target) {
    const std::string page = exported_page(render_commonmark(document_as_utf8(*gCurrentDocument)));
    gErrorKey = export_failure(replace_file(target, page) ? ExportResult::Written : ExportResult::TargetUnwritable);
}

void export_file(std::wstring_view source, std::wstring_view target) {
    gErrorKey = export_failure(markdown_file_to_html(source, target));
}

void cmd_markdown_savetohtml(const CommandArgs& args) {
    const int count = std::min(args.argument_count(), 2);
    if (count == 0) {
        const std::wstring_view name = file_name_of(gCurrentDocument->fileName);
        if (is_pseudo_document(*gCurrentDocument) || !is_markdown_name(name)) {
            gErrorKey = L"Markdown/MustMD";
            return;
        }
        return export_current_document(as_html_name(gCurrentDocument->fileName));
    }
    const std::wstring first = get_command_argument(args, 1).value_or(L"");
    if (count == 1) {
        if (is_markdown_name(first))
            return export_file(first, as_html_name(first));
        if (is_html_name(first))
            return export_current_document(first);
        gErrorKey = L"Markdown/ErrorExt";
        return;
    }
    const std::wstring second = get_command_argument(args, 2).value_or(L"");
    if (!is_markdown_name(first) || !is_html_name(second)) {
        gErrorKey = L"Markdown/ErrorExt2";
        return;
    }
    export_file(first, second);
}

constexpr CommandEntry kMarkdownCommands[] = {
    {L"markdown.show", cmd_markdown_show},
    {L"markdown.hide", cmd_markdown_hide},
    {L"markdown.update", cmd_markdown_update},
    {L"markdown.savetohtml", cmd_markdown_savetohtml},
};
const Registration kCommandsRegistered(kMarkdownCommands);

constexpr SysVarEntry kMarkdownVariables[] = {{L"IsMarkdownOpen", &gMarkdownOpen}};
const Registration kVariablesRegistered(kMarkdownVariables);

} // namespace

bool markdown_preview_open() {
    return gMarkdownOpen;
}

namespace {

void end_preview() {
    gMarkdownOpen = false;
    gMarkdownLines.clear();
    gMarkdownPage.clear();
    gCountedFor = {};
    gSentForLine = -1;
}

} // namespace

void close_markdown_preview() {
    if (!gSideShowExists || !gMarkdownOpen || !gSideShowOpen)
        return;
    hide_side_show_panel();
    end_preview();
}

void markdown_tab_closed(std::wstring_view title) {
    if (gMarkdownOpen && title == gMarkdownTitle)
        end_preview();
}

// The page is UTF-8 whatever the document's code page, which is what cmark reads.
void render_markdown_view() {
    if (!gCurrentDocument)
        return;
    const std::string text = document_as_utf8(*gCurrentDocument);
    gMarkdownPage = decode(preview_page(render_commonmark(text), gMarkdownBlockIndex), kCodePageUtf8);
    gMarkdownLines = split_document_lines(text);
    gRendered = {gCurrentDocument, gCurrentDocument->revision, gRendered.generation + 1};
}

void preview_new_current_document() {
    if (gSideShowExists && gMarkdownOpen && gSideShowOpen)
        cmd_markdown_show();
}

void refresh_markdown_preview() {
    SideShowPage* const page = markdown_page_on_show();
    if (!page || !gCurrentDocument)
        return;
    const bool changed = gRendered.document != gCurrentDocument || gRendered.revision != gCurrentDocument->revision;
    if (!gPreviewRefresh && !changed)
        return;
    render_markdown_view();
    load_markdown_page(*page);
    gPreviewRefresh = false;
}

void sync_markdown_scroll() {
    SideShowPage* const page = markdown_page_on_show();
    if (!page || !gSideShowOpen || !gCurrentDocument)
        return;
    const ScrollKey key{gCurrentDocument->currentLineNo - gCurrentDocument->row, gRendered.generation};
    if (key == gCountedFor && gCurrentDocument->currentLineNo == gSentForLine)
        return;
    if (key != gCountedFor) {
        gCountedFor = key;
        gMarkdownBlockIndex = count_blocks_before_line(key.firstShownLine, gMarkdownLines);
    }
    gSentForLine = gCurrentDocument->currentLineNo;
    (void)page->browser->call_gotoline(gMarkdownBlockIndex);
}
