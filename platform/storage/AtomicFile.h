#pragma once

#include "storage/FileAccess.h"

#include <filesystem>
#include <string_view>

namespace storage {

// A file that takes the place of its target only once it is complete. It is
// written under a temporary name in the target's folder (so that the final
// rename stays within one file system and is atomic) and renamed over the
// target by commit(); until then an existing target is untouched, and a file
// that is never committed is removed. The temporary file is created anew
// (never an existing file or link) and written only through descriptor():
// nothing reopens it by name, so nothing put under that name meanwhile
// receives the contents. Failures throw std::system_error with the system's
// error code.
class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path target, FileAccess access = FileAccess::UserDefault);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& temporaryPath() const { return temporary_; }
    // The open temporary file, for writing; it stays this object's to close.
    int descriptor() const { return fd_; }

    // Makes the temporary file durable and renames it over the target.
    void commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool committed_ = false;
};

// Writes `bytes` as the whole file at `path` through an AtomicFile: the
// target is replaced only once every byte is durable. Throws
// std::system_error with the system's error code.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         FileAccess access = FileAccess::UserDefault);

} // namespace storage
