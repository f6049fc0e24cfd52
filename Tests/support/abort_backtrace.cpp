// A failed library assertion or an uncaught exception ends in abort(), which says nothing about where. A trap does.
#include <csignal>

namespace {

[[maybe_unused]] const auto kPreviousHandler = std::signal(SIGABRT, [](int) { __builtin_trap(); });

} // namespace
