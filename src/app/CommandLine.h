#pragma once

#include <optional>

// The program's only options, --help and --version: answered on standard
// output before any application object exists, so they need no display.
// Returns the exit code when one of them was given; otherwise nullopt, and the
// program starts as always (Qt's own options still apply, anything else is
// ignored as before).
std::optional<int> answerCommandLine(int argc, const char *const *argv);
