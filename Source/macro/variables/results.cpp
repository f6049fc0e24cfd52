#include "macro/variables/results.h"

#include "StdLib/text.h"
#include "macro/variables/system_variable.h"

std::wstring gString;
int gLen = 0;
int gResult = 0;
bool gSearchFound = false;
int gError = 0;
int gCount = 0;
int gPushButton = kNoButton;
std::wstring gWaitKey;
std::wstring gInputChar;

void set_string_result(std::wstring_view text) {
    gString = truncated(text, kMaxStringUnits);
}

namespace {

constexpr SysVarEntry kResultVariables[] = {
    {L"String", &gString},   {L"Len", &gLen},
    {L"Result", &gResult},   {L"Found", &gSearchFound},
    {L"Error", &gError},     {L"PushButton", &gPushButton},
    {L"WaitKey", &gWaitKey}, {L"InputChar", &gInputChar},
    {L"Count", &gCount},
};
const Registration kVariablesRegistered(kResultVariables);

} // namespace
