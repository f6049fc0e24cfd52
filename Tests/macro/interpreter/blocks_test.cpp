#include "support/macro_test.h"

namespace {

using Blocks = MacroTest;

TEST_F(Blocks, ExactlyOneBranchRuns) {
    run(L"[def pick=[if %1d==1][say one][elseif %1d<3][say two][elseif %1d<4][say three][else][say many][end]]");
    check_said({
        {L"[pick 1][pick 2][pick 3][pick 4]", L"one;two;three;many;"},
        {L"[if 0][if 1][say no][else][say no][end][repeat 2][say no][end][else][say a][end]", L"a;"},
        {L"[if 0][if 1/0][elseif 1][say no][end][do nonsense][end][end][say a]", L"a;"},
        {L"[%n=1][if 0][%n=2][def say=][xdef say=][nonsense][end line][end][say %n]", L"1;"},
    });
}

TEST_F(Blocks, LoopsCount) {
    check_said({
        {L"[repeat 1+2][say a][end]", L"a;a;a;"},
        {L"[repeat 0][say no][else][say no][end][say a]", L"a;"},
        {L"[do %i=1;%i<=2; %i=%i+1][do %j=%i;%j<3;%j=%j+1][say %i-%j][end][end]", L"1-1;1-2;2-2;"},
        {L"[do %i=5;%i<5;%i=%i+1][say no][end][say %i]", L"5;"},
    });
}

TEST_F(Blocks, BreakContinueAndEnddefLeaveNoBlockBehind) {
    run(L"[def first=[repeat *][if 1][say a][enddef][end][end][say no]][def leave=[break][say no]]");
    check_said({
        {L"[%i=0][repeat *][%i=%i+1][if %i==3][break][else][say %i][end][end][say out]", L"1;2;out;"},
        {L"[repeat 2][repeat 5][say in][break][say no][end][say out][end]", L"in;out;in;out;"},
        {L"[do %i=1;%i<=4;%i=%i+1][if %i==2][continue][elseif %i==4][continue][end][say %i][end][say %i]", L"1;3;5;"},
        {L"[repeat 2][say a][continue][say no][end][say out]", L"a;a;out;"},
        {L"[repeat 2][first][end]", L"a;a;"},
        {L"[repeat 2][leave][say no][end][say out]", L"out;"},
    });
}

TEST_F(Blocks, AFaultyStatementEndsTheTextAtOnce) {
    run(L"[def next=[continue]][def close=[end]][def open=[if 1]]");
    check_said({
        {L"[if 1/0][say no][end]", L"", L"Process/IfError"},
        {L"[if][say no][end]", L"", L"Process/IfError"},
        {L"[if 0][elseif 1/0][say no][end]", L"", L"Process/ExpDivideByZero"},
        {L"[repeat 0-1][say no][end]", L"", L"Process/RepeatTimeError"},
        {L"[repeat][say no][end]", L"", L"Process/RepeatTimeError"},
        {L"[do %i=1;%i<2][say no][end]", L"", L"Process/SyntaxError"},
        {L"[do %i=1;1/0;%i=2][say no][end]", L"", L"Process/ExpDivideByZero"},
        {L"[do %i=1;%i<3;i=2][say a][end][say no]", L"a;", L"Process/SyntaxError"},
        {L"[if 1][say a]", L"a;", L"Process/NotMatchEnd"},
        {L"[end][say no]", L"", L"Process/NotMatchEnd"},
        {L"[continue]", L"", L"Process/NotMatchEnd"},
        {L"[if 1][continue][end]", L"", L"Process/ContinueError"},
        {L"[if 1][break][end]", L"", L"Process/SyntaxError"},
        {L"[else][say no]", L"", L"Process/SyntaxError"},
        {L"[repeat 2][next][end]", L"", L"Process/ContinueError"},
        {L"[repeat 2][say a][close]", L"a;", L"Process/NotMatchEnd"},
        {L"[open][say no][end]", L"", L"Process/NotMatchEnd"},
    });
}

TEST_F(Blocks, NestAtMostThirtyTwoDeep) {
    const auto nested = [](const std::wstring& opening, int depth) {
        std::wstring text = L"[say a]";
        for (int level = 0; level < depth; ++level)
            text = opening + text + L"[end]";
        return text;
    };
    check_said({
        {nested(L"[if 1]", 32), L"a;"},
        {nested(L"[repeat 1]", 33), L"", L"Process/TooManyBlock"},
        {nested(L"[if 0]", 33), L"", L"Process/TooManyBlock"},
    });
}

} // namespace
