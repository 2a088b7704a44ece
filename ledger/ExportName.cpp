/*
 * Builds the file paths offered for workbook and PDF exports: a dated name in the all-users
 * application-data folder, with its extension swapped for ".xlsx" or ".pdf". Also tests whether a
 * chosen path lies under that shared folder.
 */
#include "ExportName.h"

#include "desktop/DesktopServices.h"

#include <QDir>
#include <QFileInfo>

namespace ledger {

namespace {

QString fileNameSafe(QString text)
{
    // "/" and NUL cannot stand in a name here; the others cannot on other
    // systems a workbook may travel to.
    for (QChar& c : text)
        if (c < QChar(32) || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('-');
    return text;
}

QString withExtension(const QString& path, const QString& extension)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QDir::separator()));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A "." counts only after the last separator, so "out.v2/report" gets ".xlsx" appended, while
    // "report.old.xlsx" becomes "report.old" + ".xlsx".
    if (dot > slash)
        return path.left(dot) + extension;
    return path + extension;
}

} // namespace

QString proposedExportPath(const desktop::DesktopServices& desktop, const QString& baseName)
{
    QString folder = desktop.commonAppDataFolder();
    // Trailing separators are dropped so that the join adds exactly one.
    while (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator()))
        folder.chop(1);
    return folder + QDir::separator() + baseName + QLatin1Char('_')
        + fileNameSafe(desktop.shortDateText(desktop.today())) + QStringLiteral(".xlsx");
}

QString withXlsxExtension(const QString& path) { return withExtension(path, QStringLiteral(".xlsx")); }

QString proposedPdfPath(const desktop::DesktopServices& desktop, const QString& baseName, const QString& lastPdfFolder)
{
    const QString proposed = withPdfExtension(proposedExportPath(desktop, baseName));
    if (lastPdfFolder.isEmpty())
        return proposed;
    // Only the proposal's file name is kept, placed in the last PDF folder.
    return QDir(lastPdfFolder).filePath(QFileInfo(proposed).fileName());
}

QString withPdfExtension(const QString& path) { return withExtension(path, QStringLiteral(".pdf")); }

bool inAllUsersFolder(const desktop::DesktopServices& desktop, const QString& path)
{
    const QString common = desktop.commonAppDataFolder();
    if (common.isEmpty())
        return false;
    // Compared as the system resolves them, links and "..", so that another
    // spelling of the same folder counts too.
    const QString shared = QFileInfo(common).canonicalFilePath();
    // The file's folder is resolved, not the file, which may not exist yet; a folder that does not
    // exist resolves to empty and gives false.
    const QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    if (shared.isEmpty() || folder.isEmpty())
        return false;
    // The added "/" keeps "/data/shared2" from counting as inside "/data/shared".
    return folder == shared || folder.startsWith(shared.endsWith(QLatin1Char('/')) ? shared : shared + QLatin1Char('/'));
}

} // namespace ledger
