#pragma once

namespace storage {

// Who may read and write a file the program writes.
enum class FileAccess {
    UserDefault, // the usual rights of a new file, as the user's umask makes them,
                 // except in a folder others may write to (group- or
                 // world-writable, or sticky), where it is OwnerOnly; on
                 // Windows the access list inherited from the folder
    OwnerOnly,   // read and write for the owner only (0600), whatever the umask;
                 // on Windows an access list of the user (and the system) alone
};

} // namespace storage
