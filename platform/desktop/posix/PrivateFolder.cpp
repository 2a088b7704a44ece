// Owner-only folders on POSIX systems: mode 0700.
#include "desktop/PrivateFolder.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <sys/stat.h>

namespace desktop {

namespace {

[[noreturn]] void cannotCreate(const QString& folder, const std::string& reason)
{
    throw std::runtime_error("Cannot create folder \"" + QDir::toNativeSeparators(folder).toStdString() + "\". "
                             + reason);
}

} // namespace

void ensurePrivateFolder(const QString& folder)
{
    if (folder.isEmpty())
        return;
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // Each missing level in turn, from the top: mkdir never follows a link
    // in the last component, and an existing one (folder or not) is left to
    // the next level's mkdir to judge.
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(path);
        if (::mkdir(native.constData(), 0700) == 0 || errno == EEXIST)
            continue;
        cannotCreate(folder, std::strerror(errno));
    }
    struct stat info {};
    if (::stat(QFile::encodeName(absolute).constData(), &info) != 0)
        cannotCreate(folder, std::strerror(errno));
    if (!S_ISDIR(info.st_mode))
        cannotCreate(folder, std::strerror(ENOTDIR));
}

} // namespace desktop
