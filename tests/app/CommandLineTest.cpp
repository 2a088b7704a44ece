// The command line: --help and --version answered and every other argument
// ignored, both by the function and by the built program.
#include "TestEnvironment.h"
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string usage = "usage: wMorv [--help | --version]\n";

struct Case {
    const char* what;
    std::vector<const char*> args; // after the program's name
    std::optional<int> exitCode;
    std::string outStarts; // what the standard output starts with
};

TEST(CommandLine, AnswersHelpAndVersionAndIgnoresTheRest)
{
    const Case cases[] = {
        {"no argument: the program starts", {}, std::nullopt, ""},
        {"version", {"--version"}, 0, "wMorv 1.0.0.0\n"},
        {"help", {"--help"}, 0, usage + "\n"},
        {"an unknown option: ignored", {"--verbose"}, std::nullopt, ""},
        {"a file name: ignored", {"sheet.xlsx"}, std::nullopt, ""},
        {"Qt's own option: ignored", {"-platform", "offscreen"}, std::nullopt, ""},
        {"version among others", {"-x", "--version", "y"}, 0, "wMorv 1.0.0.0\n"},
        {"the first answer counts", {"--help", "--version"}, 0, usage + "\n"},
        {"an empty argument: ignored", {""}, std::nullopt, ""},
        {"almost an option: ignored", {"--versions", "-version", "--HELP"}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<const char*> argv{"wMorv"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::ostringstream out, err;
        EXPECT_EQ(app::answerCommandLine(int(argv.size()), argv.data(), out, err), c.exitCode);
        EXPECT_EQ(out.str().substr(0, c.outStarts.size()), c.outStarts);
        if (c.outStarts.empty()) {
            EXPECT_EQ(out.str(), "");
        }
        EXPECT_EQ(err.str(), "");
    }
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The built program, with no display and no platform chosen: it answers and
// ends instead of failing to start a window system.
TEST(CommandLine, TheProgramAnswersWithoutADisplay)
{
    const std::string program = testsupport::requiredEnvironment("WMORV_TEST_EXECUTABLE");
    char folder[] = "/tmp/wmorv-cmdline.XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string out = std::string(folder) + "/out", err = std::string(folder) + "/err";
    const auto run = [&](const std::string& args) {
        const std::string command = "env -i PATH=/usr/bin:/bin HOME=" + std::string(folder) + " '" + program
                                    + "' " + args + " >" + out + " 2>" + err;
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("--version"), 0);
    EXPECT_EQ(fileText(out), "wMorv 1.0.0.0\n");
    EXPECT_EQ(fileText(err), "");
    EXPECT_EQ(run("--help"), 0);
    EXPECT_NE(fileText(out).find("--version  show the version and exit"), std::string::npos);
    // Other arguments, Qt's own among them, are ignored: the program starts
    // and runs (offscreen) until it is ended; a platform taken from the
    // arguments would not exist and end it at once.
    const auto runFor3Seconds = [&](const std::string& args) {
        const std::string command = "env -i PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen HOME=" + std::string(folder)
                                    + " timeout -s KILL 3 '" + program + "' " + args + " >" + out + " 2>" + err;
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(runFor3Seconds("--no-such-option -platform no-such-platform sheet.xlsx"), 137) << fileText(err);
    EXPECT_EQ(fileText(out), "");
    std::remove(out.c_str());
    std::remove(err.c_str());
    ::rmdir(folder);
}

} // namespace
