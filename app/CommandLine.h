#pragma once

#include <optional>
#include <ostream>

namespace app {

// The program's command line, read before any window system is touched:
// "--help" and "--version" are answered on `out` and end the program (exit
// code 0); the first of them among the arguments answers. The program takes
// no other argument: any other is ignored (nothing), and the program starts.
// `err` is not written to; it stays for the callers.
std::optional<int> answerCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace app
