// Every writer of a file reports a failure in one form, with the path the
// operator can find the folder by.
#include "storage/CannotCreate.h"
#include "storage/PathText.h"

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
        // UTF-8 in, UTF-8 out, whatever the system's narrow encoding.
        {"/tmp/Fi\xc8\x99" "e/../\xc8\x98tefan/fi\xc8\x99\xc4\x83.xlsx", "/tmp/\xc8\x98tefan/fi\xc8\x99\xc4\x83.xlsx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(storage::cannotCreateMessage(storage::pathFromUtf8(c.given), "No such file or directory"),
                  "Cannot create file \"" + c.shown + "\". No such file or directory");
    }
}

} // namespace
