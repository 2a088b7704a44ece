// The desktop's folders and "open" on Linux and other freedesktop systems.
#include "desktop/SystemDesktopServices.h"

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

namespace desktop {

QString SystemDesktopServices::roamingAppDataFolder() const
{
    return QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString SystemDesktopServices::commonAppDataFolder() const
{
    return QStringLiteral("/var/tmp");
}

bool SystemDesktopServices::shellOpen(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace desktop
