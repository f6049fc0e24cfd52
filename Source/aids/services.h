// What the folders to the left of aids/ may use of it.
#pragma once

#include "aids/phrases/number_spelling.h"
