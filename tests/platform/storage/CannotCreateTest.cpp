// Every writer of a file reports a failure in one form, with the path the
// operator can find the folder by.
#include "storage/CannotCreate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(CannotCreate, MessageNamesTheFullCleanPathAndTheReason)
{
    const std::string cwd = fs::current_path().string();
    struct Case { const char* given; std::string shown; };
    const Case cases[] = {
        {"/tmp/books/fisa.xlsx", "/tmp/books/fisa.xlsx"},
        {"/tmp/books/../other/./fisa.pdf", "/tmp/other/fisa.pdf"},
        {"fisa.xlsx", cwd + "/fisa.xlsx"},
        {"sub/../fisa.xlsx", cwd + "/fisa.xlsx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(storage::cannotCreateMessage(c.given, "No such file or directory"),
                  "Cannot create file \"" + c.shown + "\". No such file or directory");
    }
}

} // namespace
