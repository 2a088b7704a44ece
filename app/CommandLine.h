#pragma once

#include <optional>
#include <ostream>

namespace app {

// The program's command line, read before any window system is touched:
// "--help" and "--version" are answered on `out` and end the program (exit
// code 0); any other argument is refused with a one-line usage on `err`
// (exit code 2). No argument: nothing, the program starts.
std::optional<int> answerCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace app
