// Telling lines of running text from rules, print codes and protected lines.
#pragma once

#include "docstore/model/document.h"

bool is_text_line(Document& document, LineNo lineNo);
