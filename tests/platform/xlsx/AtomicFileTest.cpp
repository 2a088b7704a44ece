// The temporary file of a workbook is written through the descriptor that
// created it: a link swapped in under its name meanwhile receives nothing.
#include "storage/AtomicFile.h"
#include "storage/PathText.h"
#include "xlsx/ZipPackage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace std::string_literals;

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

    storage::AtomicFile file(target);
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

// Every byte arrives as given, also those a descriptor in text mode would
// change or stop at ("\n" made "\r\n", Ctrl-Z read as the end), under a
// name outside ASCII; an existing file of that name is replaced, and no
// temporary file is left beside it.
TEST(AtomicFile, WritesEveryByteAsGivenAndReplacesAnExistingFile)
{
    ScratchFolder dir;
    const std::string bytes = "line\nwindows line\r\nafter Ctrl-Z \x1a and NUL \0 the end"s;
    const fs::path target = dir.path() / storage::pathFromUtf8("Fi\xc8\x99\xc4\x83 contabil\xc4\x83.json");
    storage::writeFileAtomically(target, "first version");
    storage::writeFileAtomically(target, bytes);
    EXPECT_EQ(contents(target), bytes);
    EXPECT_EQ(storage::utf8Text(target.filename()), "Fi\xc8\x99\xc4\x83 contabil\xc4\x83.json");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(AtomicFile, OwnerOnlyIgnoresAWideUmaskAndDefaultFollowsIt)
{
    ScratchFolder dir;
    const mode_t oldMask = ::umask(0);
    struct Case { storage::FileAccess access; mode_t mode; };
    for (const Case c : {Case{storage::FileAccess::OwnerOnly, 0600}, Case{storage::FileAccess::UserDefault, 0666}}) {
        const fs::path target = dir.path() / (c.access == storage::FileAccess::OwnerOnly ? "owner.xlsx" : "default.xlsx");
        storage::AtomicFile file(target, c.access);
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

// Where others may add files (a group- or world-writable folder, or a sticky
// one as /tmp is), a file of the usual rights is for its owner alone; a
// folder that only its owner writes keeps the umask's rights.
TEST(AtomicFile, SharedFoldersGetOwnerOnlyFiles)
{
    ScratchFolder dir;
    const mode_t oldMask = ::umask(0);
    struct Case { const char* name; mode_t folderMode; mode_t fileMode; };
    const Case cases[] = {
        {"owner only", 0700, 0666},
        {"readable by all", 0755, 0666},
        {"group-writable", 0770, 0600},
        {"world-writable", 0777, 0600},
        {"sticky and world-writable", 01777, 0600},
        {"sticky only", 01755, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir.path() / c.name;
        ASSERT_TRUE(fs::create_directory(folder));
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        const fs::path target = folder / "book.xlsx";
        storage::AtomicFile file(target);
        {
            struct stat info {};
            ASSERT_EQ(::fstat(file.descriptor(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, c.fileMode) << "from the moment it is made";
        }
        xlsx::ZipPackage package(file.descriptor());
        package.addPart("a.xml", "<a/>");
        package.close();
        file.commit();
        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.fileMode);
    }
    ::umask(oldMask);
}

} // namespace
