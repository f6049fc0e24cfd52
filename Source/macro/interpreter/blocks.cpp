#include "macro/interpreter/blocks.h"

#include "StdLib/text.h"
#include "docstore/settings/messages.h"
#include "macro/interpreter/syntax.h"
#include "macro/variables/expression.h"
#include "macro/variables/variables.h"

#include <algorithm>
#include <deque>
#include <utility>

namespace {

constexpr std::size_t kMaxBlocks = 32;
constexpr int kMaxRunLevels = 200;
constexpr int kEndless = -1;

int gRunLevel = 0;
FlowRequest gFlowRequest;

enum class BlockKind { If, Repeat, Do };

struct BlockFrame {
    BlockKind kind = BlockKind::If;
    bool active = false;
    bool branchTaken = true; // no later `elseif` or `else` may run
    int resumeOffset = 0;
    int passesLeft = 0;
    MacroText condition = {};
    MacroText step = {};
    int runLevel = gRunLevel;
};

// A deque, so that a frame stays in place while evaluating its condition lets a timed macro open blocks.
std::deque<BlockFrame> gBlockStack;

void open_block(BlockFrame frame) {
    if (gBlockStack.size() == kMaxBlocks)
        gErrorKey = L"Process/TooManyBlock";
    else
        gBlockStack.push_back(std::move(frame));
}

// Where commands are passed over, a block is opened only to be matched with its `end`.
bool skip_in_false_branch() {
    if (in_active_branch())
        return false;
    open_block({});
    return true;
}

bool is_own(const BlockFrame& frame) {
    return frame.runLevel == gRunLevel;
}

BlockFrame* innermost_own_block() {
    return !gBlockStack.empty() && is_own(gBlockStack.back()) ? &gBlockStack.back() : nullptr;
}

BlockFrame* innermost_loop() {
    const auto loop = std::find_if(gBlockStack.rbegin(), gBlockStack.rend(),
                                   [](const BlockFrame& frame) { return frame.kind != BlockKind::If; });
    return loop != gBlockStack.rend() ? &*loop : nullptr;
}

// False too on an error, which is then pending.
bool holds(std::wstring_view condition) {
    const std::optional<bool> result = eval_condition(condition);
    if (!result && !error_pending())
        gErrorKey = L"Process/IfError";
    return result.value_or(false);
}

void start_branch(std::wstring_view usage, const auto& isChosen) {
    BlockFrame* frame = innermost_own_block();
    if (frame && frame->kind == BlockKind::If) {
        frame->active = !frame->branchTaken && isChosen();
        frame->branchTaken |= frame->active;
    } else if (in_active_branch()) {
        fail_syntax(usage);
    }
}

int offset_after_bracket(const CommandArgs& args) {
    return args.written.offset() + length_of(args.written.view()) + 1;
}

bool run_loop_assignment(std::wstring_view text) {
    const std::wstring_view assignment = trim_blanks(text, L" \t\r\n");
    if (assignment.starts_with(L'%') && contains(assignment, L'=') && define_variable(assignment))
        return true;
    fail_syntax(L"[do]");
    return false;
}

// Counts down or steps. False when the loop is over, or has failed.
bool begin_next_pass(BlockFrame& loop) {
    const bool again = loop.kind == BlockKind::Repeat
                           ? loop.passesLeft == kEndless || --loop.passesLeft > 0
                           : run_loop_assignment(loop.step.view()) && holds(loop.condition.view());
    if (again)
        gFlowRequest.loopBackOffset = loop.resumeOffset;
    return again;
}

// The blocks stay open, so that each still meets its own `end`.
void skip_to_end_of(const BlockFrame& loop) {
    for (auto frame = gBlockStack.rbegin(); loop.active; ++frame) {
        frame->active = false;
        frame->branchTaken = true;
    }
}

void cmd_break() {
    if (const BlockFrame* loop = innermost_loop())
        skip_to_end_of(*loop);
    else
        fail_syntax(L"[break]");
}

void cmd_continue() {
    BlockFrame* loop = innermost_loop();
    if (!loop || !is_own(*loop)) {
        gErrorKey = gBlockStack.empty() ? L"Process/NotMatchEnd" : L"Process/ContinueError";
    } else if (begin_next_pass(*loop)) {
        while (&gBlockStack.back() != loop)
            gBlockStack.pop_back();
    } else {
        skip_to_end_of(*loop);
    }
}

void cmd_enddef() {
    gFlowRequest.endRun = true;
}

void cmd_null() {}

constexpr CommandEntry kControlCommands[] = {
    {L"if", cmd_if},       {L"elseif", cmd_elseif},     {L"else", cmd_else},     {L"repeat", cmd_repeat},
    {L"do", cmd_do},       {L"end", cmd_end},           {L"enddef", cmd_enddef}, {L"null", cmd_null},
    {L"break", cmd_break}, {L"continue", cmd_continue},
};
const Registration kCommandsRegistered(kControlCommands);

} // namespace

RunLevel::RunLevel() : level_(++gRunLevel) {}

RunLevel::~RunLevel() {
    while (innermost_own_block())
        gBlockStack.pop_back();
    gFlowRequest = {};
    --gRunLevel;
}

bool RunLevel::refuse_if_too_deep() const {
    if (level_ > kMaxRunLevels)
        gErrorKey = L"Process/TooManyBlock";
    return level_ > kMaxRunLevels;
}

void RunLevel::check_blocks_closed() const {
    if (!gBlockStack.empty() && gBlockStack.back().runLevel == level_)
        gErrorKey = L"Process/NotMatchEnd";
}

std::size_t open_block_count() {
    return gBlockStack.size();
}

void close_blocks_above(std::size_t count) {
    while (gBlockStack.size() > count)
        gBlockStack.pop_back();
}

bool in_active_branch() {
    return gBlockStack.empty() || gBlockStack.back().active;
}

void cmd_if(const CommandArgs& args) {
    if (skip_in_false_branch())
        return;
    if (const std::optional<bool> result = eval_condition(args.rest()))
        open_block({.kind = BlockKind::If, .active = *result, .branchTaken = *result});
    else
        gErrorKey = L"Process/IfError";
}

void cmd_elseif(const CommandArgs& args) {
    start_branch(L"[elseif]", [&args] { return holds(args.rest()); });
}

void cmd_else() {
    start_branch(L"[else]", [] { return true; });
}

void cmd_repeat(const CommandArgs& args) {
    if (skip_in_false_branch())
        return;
    const bool endless = args.rest().starts_with(L'*');
    const std::optional<int> count = endless ? kEndless : eval_number(args.rest());
    if (!count || (*count < 0 && !endless)) {
        gErrorKey = L"Process/RepeatTimeError";
        return;
    }
    open_block({.kind = BlockKind::Repeat,
                .active = *count != 0,
                .resumeOffset = offset_after_bracket(args),
                .passesLeft = *count});
}

void cmd_do(const CommandArgs& args) {
    if (skip_in_false_branch())
        return;
    const MacroText header(args.rest());
    const std::vector<std::wstring_view> clauses = split(header.view(), L';');
    if (clauses.size() < 3) {
        fail_syntax(L"[do]");
        return;
    }
    if (!run_loop_assignment(clauses[0]))
        return;
    open_block({.kind = BlockKind::Do,
                .active = holds(clauses[1]),
                .resumeOffset = offset_after_bracket(args),
                .condition = header.part(clauses[1]),
                .step = header.part(header.view().substr(clauses[0].size() + clauses[1].size() + 2))});
}

void cmd_end() {
    BlockFrame* frame = innermost_own_block();
    if (!frame)
        gErrorKey = L"Process/NotMatchEnd";
    else if (frame->kind == BlockKind::If || !frame->active || !begin_next_pass(*frame))
        gBlockStack.pop_back();
}

FlowRequest take_flow_request() {
    return std::exchange(gFlowRequest, {});
}
