#pragma once

#include <QJsonObject>
#include <QSize>
#include <QString>

namespace ledger {

// The account sheet's layout as an operator leaves it for one company: the
// grid's (grid::viewLayout), the option that hides idle accounts and the
// window's size. Kept in a file of its own per operator and company in the
// user's configuration folder, beside the remembered sign-in file and as
// private as it.
struct SheetLayout {
    QJsonObject view;
    bool hideIdleAccounts = false;
    QSize windowSize;
};

// The layout file of an operator and a company in `folder`. The name is a
// digest of the two texts, so any text (slashes, dots, spaces, letters of
// any script) makes a plain file name in that folder and nothing else.
QString sheetLayoutPath(const QString& folder, const QString& operatorName, const QString& company);

// Creates the folder when missing (0700) and writes the file atomically,
// readable by its owner only. Throws the storage layer's errors.
void saveSheetLayout(const QString& path, const SheetLayout& layout);

// Reads a file saveSheetLayout wrote. Throws std::runtime_error saying what
// is wrong (not a layout, another version, cut off, a value out of place);
// the grid's part is checked when it is applied.
SheetLayout loadSheetLayout(const QString& path);
// The same for the file's bytes.
SheetLayout parseSheetLayout(const QByteArray& bytes);

} // namespace ledger
