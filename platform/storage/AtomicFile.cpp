#include "storage/AtomicFile.h"

#include "storage/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>
#include <utility>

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

} // namespace

AtomicFile::AtomicFile(std::filesystem::path target, FileAccess access) : target_(std::move(target))
{
    // In a folder that others write to, the file is for its owner alone:
    // nobody there should read the books through the usual rights.
    if (access == FileAccess::UserDefault && sys::folderSharedWithOthers(folderOf(target_)))
        access = FileAccess::OwnerOnly;
    // A folder under the target's name would only make the final rename fail
    // after all the writing; say so at once.
    std::error_code ignored;
    if (std::filesystem::is_directory(target_, ignored))
        throwErrno(EISDIR);

    // Keep the temporary name within the usual 255-character limit of a
    // file name (bytes on POSIX, UTF-16 units on Windows).
    const auto base = target_.filename().native().substr(0, 200);
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
        std::filesystem::path name(".");
        name += base;
        name += suffix;
        std::filesystem::path candidate = folderOf(target_) / name;
        const int fd = sys::createNewFile(candidate, access);
        if (fd >= 0) {
            fd_ = fd;
            temporary_ = std::move(candidate);
            return;
        }
    }
    throwErrno(EEXIST);
}

AtomicFile::~AtomicFile()
{
    if (fd_ >= 0)
        sys::closeFile(fd_);
    if (!committed_ && !temporary_.empty())
        sys::removeFile(temporary_);
}

void AtomicFile::commit()
{
    sys::flushToDisk(fd_);
    sys::replace(fd_, temporary_, target_);
    committed_ = true;
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && sys::closeFile(fd) != 0)
        throwErrno(errno);
    try {
        sys::syncFolder(folderOf(target_));
    } catch (const std::system_error&) {
        // The file is complete and in place; some file systems cannot sync a
        // folder, which is no reason to report a failure.
    }
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, FileAccess access)
{
    AtomicFile file(path, access);
    while (!bytes.empty()) {
        const auto written = ::write(file.descriptor(), bytes.data(), bytes.size());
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
