// What the folders to the left of edit/ may use of it.
#pragma once

#include "edit/cursor/caret.h"
#include "edit/cursor/cursor.h"
#include "edit/cursor/entry_markers.h"
#include "edit/cursor/scroll.h"
#include "edit/cursor/tab_stops.h"
#include "edit/drawing/box_chars.h"
#include "edit/marks/mark.h"
#include "edit/marks/selection.h"
#include "edit/reflow/margins.h"
#include "edit/reflow/paragraph.h"
#include "edit/reflow/reflow_rules.h"
#include "edit/reflow/soft_wrap.h"
#include "edit/typing/line_editing.h"
#include "edit/typing/typing.h"
#include "edit/undo/undo.h"
