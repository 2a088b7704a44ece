#pragma once

#include <QString>

namespace desktop {

// Makes sure `folder` exists, creating it and every missing parent readable,
// writable and enterable by the owner only (0700; on Windows a folder made
// in the user's profile takes the profile's access list, the account's
// own): a fresh account has no configuration folder yet, and what the
// program keeps there is nobody else's business. Folders that exist
// already are left as they are. An empty
// text means the current folder, which exists. Throws std::runtime_error
// `Cannot create folder "<folder>". <system's reason>`.
void ensurePrivateFolder(const QString& folder);

} // namespace desktop
