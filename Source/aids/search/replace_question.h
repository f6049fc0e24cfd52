// The question asked before each replacement under option Q.
#pragma once

#include "aids/search/replace_loop.h"

// Beside the caret. A question that cannot be shown counts as Cancel.
ReplaceAnswer ask_replace_question();
