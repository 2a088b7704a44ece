#include "DbAccount.h"

#include "data/BuildConfig.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <string>
#include <system_error>

namespace datamod {

namespace {

// Reading through volatile keeps the compiler from combining the two arrays
// at build time, which would put the plain password into the binary.
unsigned char byteAt(const unsigned char* bytes, std::size_t i)
{
    return static_cast<const volatile unsigned char*>(bytes)[i];
}

void wipe(std::string& text)
{
    volatile char* p = text.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        p[i] = 0;
}

} // namespace

const char* directoryHost() { return build::directoryHost; }

std::string trustedRootsFile()
{
    if (build::trustedRootsName[0] == '\0')
        return {};
    // Found from the executable itself, never from the current folder: a
    // relative name could be answered by a file of anybody's choosing.
    QString folder;
    if (QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
#ifndef _WIN32
    if (folder.isEmpty()) {
        std::error_code error;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
        if (!error)
            folder = QString::fromStdString(self.parent_path().string());
    }
#endif
    if (folder.isEmpty() || QFileInfo(folder).isRelative())
        folder = QStringLiteral("/nonexistent");
    const QString name = QString::fromLatin1(build::trustedRootsName);
    const QString installed =
        QDir::cleanPath(QDir(folder).filePath(QString::fromLatin1(build::dataFolderFromExecutable) + u'/' + name));
    if (QFileInfo::exists(installed))
        return installed.toStdString();
    const QString beside = QDir(folder).filePath(name);
    return (QFileInfo::exists(beside) ? beside : installed).toStdString();
}

bool verifiesServers() { return build::trustedRootsName[0] != '\0'; }

void setAccount(db::Connection& connection)
{
    std::string password(build::passwordCipher.size(), '\0');
    for (std::size_t i = 0; i < password.size(); ++i)
        password[i] = static_cast<char>(byteAt(build::passwordCipher.data(), i) ^ byteAt(build::passwordKey.data(), i));
    connection.setUserName("ulv");
    connection.setPassword(password);
    wipe(password);
}

} // namespace datamod
