// The shell's known folders and "open" on Windows.
#include "desktop/SystemDesktopServices.h"

#include <qt_windows.h>
#include <shellapi.h>
#include <shlobj.h>

namespace desktop {

namespace {

// The folder's current path (not its default), for the running user.
QString shellFolder(int csidl)
{
    wchar_t buffer[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer)))
        return {};
    return QString::fromWCharArray(buffer);
}

} // namespace

QString SystemDesktopServices::roamingAppDataFolder() const
{
    return shellFolder(CSIDL_APPDATA);
}

QString SystemDesktopServices::commonAppDataFolder() const
{
    return shellFolder(CSIDL_COMMON_APPDATA);
}

bool SystemDesktopServices::shellOpen(const QString& path)
{
    // No owner window, no parameters, no working folder, shown hidden: the
    // associated application decides how it shows the file. ShellExecute
    // reports success by a value above 32.
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", reinterpret_cast<const wchar_t*>(path.utf16()), nullptr, nullptr, SW_HIDE));
    return result > 32;
}

} // namespace desktop
