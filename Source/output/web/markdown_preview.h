// The Markdown preview: the current document rendered in a tab of the side show, rendered again about once a second
// after a change, and scrolled along with the editor's window. Also the export of a Markdown file as HTML.
#pragma once

#include <string>
#include <string_view>

// %IsMarkdownOpen.
bool markdown_preview_open();
// What `markdown.hide` does: the panel goes and the editor has its whole area again. The Markdown tab stays.
void close_markdown_preview();
// A tab of that title was closed while other pages stay: when it was the Markdown tab, the preview ends, so that the
// toggle opens it again; the panel stays as it is.
void markdown_tab_closed(std::wstring_view title);
// Renders the current document into the page.
void render_markdown_view();
// After a move that may have changed the first line shown: the page scrolls to the block where that line begins.
void sync_markdown_scroll();
// After a key that made another document current: while the preview is shown, it is opened again for that one,
// on the Markdown tab.
void preview_new_current_document();
// For the preview timer: renders and loads the page when the document has changed since the last render.
void refresh_markdown_preview();
