#pragma once

#include <QString>

namespace desktop {
class DesktopServices;
}

namespace ledger {

// The name "Export Excel" proposes: the all-users application-data folder,
// "FisaContAnalitic_", today's date in the user's short date format and
// ".xlsx". Characters of the date that a file name cannot hold ("/" in the
// common short formats) become "-", so the name is one file in that folder.
QString proposedExportPath(const desktop::DesktopServices& desktop);

// The chosen path with its file name's extension replaced by ".xlsx": the
// part from the name's last "." on goes; a name without "." gets ".xlsx".
QString withXlsxExtension(const QString& path);

// Whether `path` lies in the all-users application-data folder (or below it),
// where every local user can read what is written: an export there is made
// readable by its owner only.
bool inAllUsersFolder(const desktop::DesktopServices& desktop, const QString& path);

// "Export PDF" follows the same rule with ".pdf": the proposed name ends in
// ".pdf" and the chosen name gets ".pdf" for its extension.
QString proposedPdfPath(const desktop::DesktopServices& desktop);
QString withPdfExtension(const QString& path);

} // namespace ledger
