#include "TableFile.h"

#include "JsonStorage.h"
#include "StorageError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace storage {

namespace {

std::string native(const QString& path)
{
    return QFileInfo(path).absoluteFilePath().toStdString();
}

[[noreturn]] void cannotCreate(const QString& path, const QString& reason)
{
    throw StorageError("Cannot create file \"" + native(path) + "\". " + reason.toStdString());
}

} // namespace

bool fileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

void saveFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        cannotCreate(path, file.errorString());
    // Narrowed on the open temporary file, before any byte is in it.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        cannotCreate(path, reason);
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        cannotCreate(path, reason);
    }
    if (!file.commit())
        cannotCreate(path, file.errorString());
}

void saveTableFile(MemTable& table, const QString& path)
{
    table.post();
    saveFileAtomically(path, formatJsonStorage(table));
}

QByteArray loadSmallFile(const QString& path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StorageError("Cannot open file \"" + native(path) + "\". " + file.errorString().toStdString());
    // At most one byte more than allowed is read, so neither a huge file nor
    // an endless one (a link to a device) is taken into memory.
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw StorageError("Cannot read file \"" + native(path) + "\". " + file.errorString().toStdString());
    if (bytes.size() > maxBytes)
        throw StorageError("The file \"" + native(path) + "\" cannot be loaded: it is larger than "
                           + (maxBytes >= 1024 * 1024 ? std::to_string(maxBytes / (1024 * 1024)) + " MiB"
                                                      : std::to_string(maxBytes) + " bytes"));
    return bytes;
}

void loadTableFile(MemTable& table, const QString& path)
{
    const QByteArray bytes = loadSmallFile(path, maxTableFileBytes);
    try {
        loadJsonStorage(table, bytes);
    } catch (const StorageError& e) {
        throw StorageError("The file \"" + native(path) + "\" cannot be loaded: " + e.what());
    }
}

} // namespace storage
