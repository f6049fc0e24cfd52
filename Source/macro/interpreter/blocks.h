// The control statements, and the stack of the blocks that they open. A block belongs to the text that opened it: only
// that text can end it or go back to its start.
#pragma once

#include "macro/interpreter/command.h"

#include <optional>

// One running text, or one profile with all its lines. Blocks that it leaves open end with it.
class [[nodiscard]] RunLevel {
public:
    RunLevel();
    ~RunLevel();
    RunLevel(const RunLevel&) = delete;
    RunLevel& operator=(const RunLevel&) = delete;

    // Texts have called one another so deeply that it must be a runaway. Leaves "Process/TooManyBlock" pending if so.
    [[nodiscard]] bool refuse_if_too_deep() const;

    // Leaves "Process/NotMatchEnd" pending when a block is still open.
    void check_blocks_closed() const;

private:
    int level_;
};

// The blocks open now. A profile's line that fails is passed over with the blocks that it opened.
std::size_t open_block_count();
void close_blocks_above(std::size_t count);

// False while commands are being passed over: in a branch not taken, or after `break`.
bool in_active_branch();

// They count even where commands are passed over, get no substitution, and cannot be overridden.
void cmd_if(const CommandArgs& args);
void cmd_elseif(const CommandArgs& args);
void cmd_else();
void cmd_repeat(const CommandArgs& args);
void cmd_do(const CommandArgs& args);
void cmd_end();

// What a control statement asks of the scanner, which takes it after each command.
struct FlowRequest {
    std::optional<int> loopBackOffset; // in the source of the running text
    bool endRun = false;
};

FlowRequest take_flow_request();
