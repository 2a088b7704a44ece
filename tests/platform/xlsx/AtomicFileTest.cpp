// The temporary file of a workbook is written through the descriptor that
// created it: a link swapped in under its name meanwhile receives nothing.
#include "xlsx/AtomicFile.h"
#include "xlsx/ZipPackage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScratchFolder {
public:
    ScratchFolder()
    {
        char name[] = "/tmp/wmorv-atomic.XXXXXX";
        path_ = ::mkdtemp(name);
    }
    ~ScratchFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST(AtomicFile, LinkSwappedInUnderTheTemporaryNameReceivesNothing)
{
    ScratchFolder dir;
    const fs::path victim = dir.path() / "victim";
    std::ofstream(victim) << "precious";
    const fs::path target = dir.path() / "book.xlsx";

    xlsx::AtomicFile file(target);
    // Another user of a shared folder replaces the temporary file by a link.
    ASSERT_EQ(::unlink(file.temporaryPath().c_str()), 0);
    ASSERT_EQ(::symlink(victim.c_str(), file.temporaryPath().c_str()), 0);
    {
        xlsx::ZipPackage package(file.descriptor());
        package.addPart("a.xml", "<a/>");
        package.close();
    }
    EXPECT_EQ(contents(victim), "precious");
    // The swapped-in link is what the rename then moves; the package itself
    // never reached the victim.
    ::unlink(file.temporaryPath().c_str());
}

TEST(AtomicFile, OwnerOnlyIgnoresAWideUmaskAndDefaultFollowsIt)
{
    ScratchFolder dir;
    const mode_t oldMask = ::umask(0);
    struct Case { xlsx::FileAccess access; mode_t mode; };
    for (const Case c : {Case{xlsx::FileAccess::OwnerOnly, 0600}, Case{xlsx::FileAccess::UserDefault, 0666}}) {
        const fs::path target = dir.path() / (c.access == xlsx::FileAccess::OwnerOnly ? "owner.xlsx" : "default.xlsx");
        xlsx::AtomicFile file(target, c.access);
        xlsx::ZipPackage package(file.descriptor());
        package.addPart("a.xml", "<a/>");
        package.close();
        file.commit();
        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        EXPECT_EQ(contents(target).substr(0, 2), "PK");
    }
    ::umask(oldMask);
}

} // namespace
