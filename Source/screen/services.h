// What the folders to the left of screen/ may use of it.
#pragma once

#include "screen/cells/width_classes.h"
