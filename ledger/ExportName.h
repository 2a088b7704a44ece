#pragma once

#include <QString>

namespace desktop {
class DesktopServices;
}

namespace ledger {

// What the proposed files' names begin with: the sheet's rows, and the
// statement of balances per analytic account.
inline constexpr QLatin1String kSheetFileBase("FisaContAnalitic");
inline constexpr QLatin1String kStatementFileBase("SolduriPeConturi");

// The name "Export Excel" proposes: the all-users application-data folder,
// `baseName`, "_", today's date in the user's short date format and
// ".xlsx". Characters of the date that a file name cannot hold ("/" in the
// common short formats) become "-", so the name is one file in that folder.
QString proposedExportPath(const desktop::DesktopServices& desktop, const QString& baseName);

// The chosen path with its file name's extension replaced by ".xlsx": the
// part from the name's last "." on goes; a name without "." gets ".xlsx".
QString withXlsxExtension(const QString& path);

// Whether `path` lies in the all-users application-data folder (or below it),
// where every local user can read what is written: an export there is made
// readable by its owner only.
bool inAllUsersFolder(const desktop::DesktopServices& desktop, const QString& path);

// "Export PDF" follows the same rule with ".pdf": the proposed name ends in
// ".pdf" and the chosen name gets ".pdf" for its extension. PDFs are kept
// elsewhere than the workbooks: given the folder the window's last PDF went
// to, the name of the day is proposed there instead.
QString proposedPdfPath(const desktop::DesktopServices& desktop, const QString& baseName,
                        const QString& lastPdfFolder = QString());
QString withPdfExtension(const QString& path);

} // namespace ledger
