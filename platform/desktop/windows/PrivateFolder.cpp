// Folders on Windows, where the folders the program writes to are under the
// user's profile, whose access list is the account's own: a folder made
// there inherits it and needs no rights of its own.
#include "desktop/PrivateFolder.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>
#include <string>

namespace desktop {

void ensurePrivateFolder(const QString& folder)
{
    if (folder.isEmpty())
        return;
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!QDir().mkpath(absolute) || !QFileInfo(absolute).isDir())
        throw std::runtime_error("Cannot create folder \"" + QDir::toNativeSeparators(folder).toStdString()
                                 + "\". The folder could not be made");
}

} // namespace desktop
