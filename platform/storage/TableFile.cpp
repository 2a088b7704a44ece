#include "TableFile.h"

#include "JsonStorage.h"
#include "StorageError.h"

#include <QFile>
#include <QFileInfo>

#include "storage/AtomicFile.h"
#include "storage/CannotCreate.h"
#include "storage/PathText.h"

#include <cerrno>
#include <new>
#include <system_error>

namespace storage {

namespace {

std::string native(const QString& path)
{
    return QFileInfo(path).absoluteFilePath().toStdString();
}

} // namespace

bool fileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

void saveFileAtomically(const QString& path, const QByteArray& bytes)
{
    // A link keeps being a link: the file it points to is the one replaced,
    // also when it does not exist yet.
    const QFileInfo info(path);
    QString written = path;
    if (info.isSymLink())
        written = info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
    const std::filesystem::path target = pathFromUtf8(written.toStdString());
    try {
        // Owner-only from the moment the temporary file exists, whatever the
        // umask and whatever rights a file it replaces had.
        writeFileAtomically(target, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                            FileAccess::OwnerOnly);
    } catch (const std::system_error& e) {
        throw StorageError(cannotCreateMessage(pathFromUtf8(path.toStdString()), e.code().message()));
    } catch (const std::bad_alloc&) {
        throw StorageError(cannotCreateMessage(pathFromUtf8(path.toStdString()), std::generic_category().message(ENOMEM)));
    }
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
