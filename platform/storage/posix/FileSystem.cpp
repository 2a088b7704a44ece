// The atomic file's system calls on POSIX systems (see FileSystem.h).
#include "storage/FileSystem.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storage::sys {

namespace {

[[noreturn]] void throwErrno(int error)
{
    throw std::system_error(error, std::generic_category());
}

} // namespace

// A group- or world-writable folder, or a sticky one (as /tmp is), where
// others' files sit beside ours. Read through the folder's descriptor,
// whatever links its name passes through. A folder that cannot be read is
// taken as shared: the narrower rights cost nothing.
bool folderSharedWithOthers(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    struct stat info{};
    const bool known = ::fstat(fd, &info) == 0;
    ::close(fd);
    return !known || (info.st_mode & (S_IWGRP | S_IWOTH | S_ISVTX)) != 0;
}

int createNewFile(const std::filesystem::path& path, FileAccess access)
{
    // 0666 and the process's umask give the usual rights of a new file;
    // 0600 is narrowed further by the umask, never widened. O_EXCL makes
    // a new file and refuses a link put under the name.
    const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0)
        return fd;
    if (errno == EEXIST)
        return -1;
    throwErrno(errno);
}

void flushToDisk(int fd)
{
    if (::fsync(fd) != 0)
        throwErrno(errno);
}

void replace(int&, const std::filesystem::path& temporary, const std::filesystem::path& target)
{
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        throwErrno(errno);
}

void syncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throwErrno(errno);
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0)
        throwErrno(error);
}

int closeFile(int fd) { return ::close(fd); }

void removeFile(const std::filesystem::path& path) noexcept { ::unlink(path.c_str()); }

} // namespace storage::sys
