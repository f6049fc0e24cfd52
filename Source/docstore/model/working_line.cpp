#include "docstore/model/working_line.h"

#include "docstore/model/lines.h"

#include <algorithm>

std::wstring gLineBuf;

bool select_line(LineNo lineNo) {
    return goto_line(*gCurrentDocument, std::max<LineNo>(lineNo, 0)) != nullptr;
}

void load_working_line() {
    if (gCurrentDocument && gCurrentDocument->currentLine)
        gLineBuf = gCurrentDocument->currentLine->view();
    else
        gLineBuf.clear();
}

void store_line() {
    replace_line_text(*gCurrentDocument, gLineBuf);
}
