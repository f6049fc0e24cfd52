// What the folders to the left of aids/ may use of it.
#pragma once

#include "aids/ime/native_mode.h"
#include "aids/phrases/number_spelling.h"
#include "aids/search/brackets.h"
#include "aids/search/search_expressions.h"
#include "aids/search/search_state.h"
#include "aids/suggest/suggest_check.h"
