// What the folders to the left of screen/ may use of it.
#pragma once

#include "screen/app/environment.h"
#include "screen/app/ime_messages.h"
#include "screen/app/lifetime.h"
#include "screen/app/main_window.h"
#include "screen/app/message_loop.h"
#include "screen/app/placement.h"
#include "screen/app/progress.h"
#include "screen/bars/status_bar.h"
#include "screen/cells/cell_metrics.h"
#include "screen/cells/font_list.h"
#include "screen/cells/grid.h"
#include "screen/cells/width_classes.h"
#include "screen/paint/display.h"
#include "screen/paint/refresh.h"
#include "screen/panes/mouse.h"
#include "screen/panes/pane.h"
