// The services that are the same on every system; the folders and the
// shell's "open" are in posix/ and windows/.
#include "SystemDesktopServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

namespace desktop {

QString SystemDesktopServices::shortDateText(const QDate& date) const
{
    // Asked anew at every call, so a change of the regional settings while the
    // program runs shows in the next text. On Windows QLocale::system() reads
    // the user's regional formats from the system.
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

QDate SystemDesktopServices::today() const
{
    return QDate::currentDate();
}

QString SystemDesktopServices::executablePath() const
{
    return QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
}

} // namespace desktop
