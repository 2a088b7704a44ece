#include "storage/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storage {

namespace {

[[noreturn]] void throwErrno(int error)
{
    throw std::system_error(error, std::generic_category());
}

// The folder the name of `target` lives in ("." for a bare file name).
std::filesystem::path folderOf(const std::filesystem::path& target)
{
    const auto parent = target.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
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

// Whether users other than the owner may add files to the folder: a
// group- or world-writable folder, or a sticky one (as /tmp is), where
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

} // namespace

AtomicFile::AtomicFile(std::filesystem::path target, FileAccess access) : target_(std::move(target))
{
    // In a folder that others write to, the file is for its owner alone:
    // nobody there should read the books through the umask's usual rights.
    if (access == FileAccess::UserDefault && folderSharedWithOthers(folderOf(target_)))
        access = FileAccess::OwnerOnly;
    // A folder under the target's name would only make the final rename fail
    // after all the writing; say so at once.
    struct stat info{};
    if (::stat(target_.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        throwErrno(EISDIR);

    // Keep the temporary name within the usual 255-byte limit of a file name.
    std::string base = target_.filename().string().substr(0, 200);
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
        std::filesystem::path candidate = folderOf(target_) / ("." + base + suffix);
        // 0666 and the process's umask give the usual rights of a new file;
        // 0600 is narrowed further by the umask, never widened. O_EXCL makes
        // a new file and refuses a link put under the name.
        const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
        const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            fd_ = fd;
            temporary_ = std::move(candidate);
            return;
        }
        if (errno != EEXIST)
            throwErrno(errno);
    }
    throwErrno(EEXIST);
}

AtomicFile::~AtomicFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !temporary_.empty())
        ::unlink(temporary_.c_str());
}

void AtomicFile::commit()
{
    if (::fsync(fd_) != 0)
        throwErrno(errno);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        throwErrno(errno);
    committed_ = true;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        throwErrno(errno);
    try {
        syncFolder(folderOf(target_));
    } catch (const std::system_error&) {
        // The file is complete and in place; some file systems cannot sync a
        // folder, which is no reason to report a failure.
    }
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, FileAccess access)
{
    AtomicFile file(path, access);
    while (!bytes.empty()) {
        const ssize_t written = ::write(file.descriptor(), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throwErrno(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    file.commit();
}

} // namespace storage
