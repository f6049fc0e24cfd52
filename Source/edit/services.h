// What the folders to the left of edit/ may use of it.
#pragma once

#include "edit/typing/typing.h"
#include "edit/undo/undo.h"
