#include "CommandLine.h"

#include <string_view>

namespace app {

namespace {

constexpr std::string_view usage = "usage: wMorv [--help | --version]";

} // namespace

std::optional<int> answerCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream&)
{
    // The answers come before Qt starts, so that they need no display; they
    // are therefore in English, before any translation is loaded.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--version") {
            out << "wMorv " << WMORV_VERSION << '\n';
            return 0;
        }
        if (argument == "--help") {
            out << usage << "\n\n"
                << "The analytic account sheet of a company's accounts kept on PostgreSQL: sign in with a\n"
                   "company, a user name and a password, then search, sort, filter, group, export to an\n"
                   ".xlsx workbook and print.\n\n"
                   "  --help     show this text and exit\n"
                   "  --version  show the version and exit\n\n"
                   "wMorv takes no other argument (any other is ignored) and reads no environment\n"
                   "variable; see wMorv(1).\n";
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace app
