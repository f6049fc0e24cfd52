// What the folders to the left of output/ may use of it.
#pragma once

#include "output/print/print_settings.h"
#include "output/print/spooler.h"
#include "output/web/markdown_preview.h"
#include "output/web/news.h"
#include "output/web/side_show.h"
