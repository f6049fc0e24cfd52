// Prints each of its ASCII arguments in angle brackets, and exits with their number.
#include <cstdio>

int wmain(int argumentCount, wchar_t** arguments) {
    for (int i = 1; i < argumentCount; ++i)
        std::printf("<%ls>", arguments[i]);
    return argumentCount - 1;
}
