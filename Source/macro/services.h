// What docstore/ may use of the command language.
#pragma once

#include "macro/interpreter/arguments.h"
#include "macro/interpreter/command.h"
#include "macro/interpreter/definitions.h"
#include "macro/interpreter/profile.h"
#include "macro/interpreter/run.h"
#include "macro/interpreter/run_command.h"
#include "macro/keys/key_table.h"
#include "macro/options/option.h"
#include "macro/options/settings_dump.h"
#include "macro/ui/command_line.h"
#include "macro/ui/message_windows.h"
#include "macro/variables/expression.h"
#include "macro/variables/results.h"
#include "macro/variables/system_variable.h"
