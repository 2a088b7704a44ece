#pragma once

#include "storage/FileAccess.h"

#include <filesystem>

// What the atomic file asks of the operating system, in one place. Each
// function has one implementation per system: posix/FileSystem.cpp and
// windows/FileSystem.cpp, of which CMake compiles the target's. Failures
// throw std::system_error with the system's error code.
namespace storage::sys {

// Whether users other than the owner may add files to the folder, so that
// a file written there must be the owner's alone.
bool folderSharedWithOthers(const std::filesystem::path& folder);

// Creates `path` as a new file, never an existing file or a link put under
// that name, open for reading and writing as a binary descriptor of the C
// runtime (read, write and lseek work on it, and no byte is translated).
// -1 when the name is taken.
int createNewFile(const std::filesystem::path& path, FileAccess access);

// Makes what was written through `fd` durable.
void flushToDisk(int fd);

// Puts the file `temporary`, written through `fd`, in the place of `target`
// in one step. POSIX renames it while `fd` stays open. Windows refuses to
// move an open file, so there `fd` is closed first and set to -1.
void replace(int& fd, const std::filesystem::path& temporary, const std::filesystem::path& target);

// Makes the last replace in `folder` durable, where the system needs that
// asked for separately.
void syncFolder(const std::filesystem::path& folder);

// Closes a descriptor of createNewFile; 0 or, with errno set, -1.
int closeFile(int fd);
// Removes a file, quietly when it is gone already.
void removeFile(const std::filesystem::path& path) noexcept;

} // namespace storage::sys
