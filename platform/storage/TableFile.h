#pragma once

#include "MemTable.h"

#include <QString>

namespace storage {

// Whether a file (not a folder) of that name exists; a link counts as its target.
bool fileExists(const QString& path);

// Writes `bytes` as the whole file, readable and writable by its owner
// only (0600): what the program keeps for a user is nobody else's. The bytes
// go to a temporary file in the same folder, which then replaces the target,
// so a failed save never leaves a cut-off file. Throws StorageError
// `Cannot create file "<path>". <system's reason>`.
void saveFileAtomically(const QString& path, const QByteArray& bytes);

// The whole file, at most `maxBytes` long. Throws StorageError naming the
// file when it cannot be read or is longer.
QByteArray loadSmallFile(const QString& path, qint64 maxBytes);

// Posts the table's pending edit, then writes the whole file in the JSON
// storage format, as saveFileAtomically does.
// Throws StorageError `Cannot create file "<path>". <system's reason>` when
// the folder is missing or may not be written.
void saveTableFile(MemTable& table, const QString& path);

// The largest file loadTableFile accepts. The tables kept in files are a few
// rows; a bigger file is not one of them.
inline constexpr qint64 maxTableFileBytes = 1024 * 1024;

// Replaces the table's content with the file's (see loadJsonStorage). Whether
// the file exists is the caller's question (fileExists). Throws StorageError
// naming the file and what is wrong with it (also when it is larger than
// maxTableFileBytes); the table is then unchanged.
void loadTableFile(MemTable& table, const QString& path);

} // namespace storage
