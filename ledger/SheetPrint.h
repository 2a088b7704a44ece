#pragma once

#include "report/GridPrinter.h"

#include <QDateTime>

class QWidget;
class TdmCon;
namespace desktop {
class DesktopServices;
}
namespace grid {
class ViewState;
}

namespace ledger {

class FisaContAnaliticQuery;

// The heading of the account sheet's pages: its title; the signed-in
// company, its database and the operator from the data module; the account and the period
// the shown rows were read for (the ledger's parameter and the period row the
// search wrote, not whatever the edits hold by now), dates in the user's short
// format; and the moment of printing.
report::PrintHeading sheetHeading(const TdmCon& dm, const FisaContAnaliticQuery& ledger,
                          const desktop::DesktopServices& desktop, const QDateTime& printedAt);

// The print preview of what the grid shows, modal over `owner`, on A4
// landscape; its printer dialog may change the printer and the page.
void showPrintPreview(QWidget* owner, const grid::ViewState& view, const report::PrintHeading& heading);

} // namespace ledger
