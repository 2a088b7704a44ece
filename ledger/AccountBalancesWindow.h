#pragma once

#include "AccountBalances.h"

#include "dataset/DataSource.h"
#include "dataset/MemoryDataset.h"
#include "report/GridPrinter.h"

#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QPushButton;
class QStatusBar;
namespace desktop {
class DesktopServices;
class SaveFileDialog;
}
namespace grid {
class GridView;
class ViewState;
}

namespace ledger {

// The statement's columns after the account and its currency: opening
// balance, turnovers and closing balance, each debit and credit, first in
// lei and then in the account's currency.
inline constexpr int kStatementAmounts = 12;

// The accounts a view shows, as indexes into the statement, in the order
// shown with every group expanded (the statement's dataset row is the
// account's place in AccountBalances::accounts).
std::vector<int> shownAccounts(const grid::ViewState& view);

// Writes the statement's accounts `order` to an .xlsx workbook: a header
// row, one row per account with its currency and its twelve amounts, then
// the total lines: the synthetic account's in lei, and one per currency
// over that currency's accounts alone, each a formula over the account rows
// (SUM, SUMIF by currency) with its value cached. Throws with the full path
// and the reason when the file cannot be written; an existing file is left.
void writeStatementWorkbook(const AccountBalances& statement, const std::vector<int>& order, const QString& path,
                            bool ownerOnly = false);

// The statement of balances per analytic account, in a window of its own:
// the accounts in a grid that sorts, filters and groups as the sheet's
// does, the totals under it, and its own workbook and pages.
class AccountBalancesWindow : public QWidget {
    Q_OBJECT

public:
    AccountBalancesWindow(desktop::DesktopServices& desktop, desktop::SaveFileDialog& saveDialog,
                          QWidget* parent = nullptr);
    ~AccountBalancesWindow() override;

    // Shows `statement` with the heading its pages carry; the accounts
    // without balance or movement hidden as `hideIdle` says.
    void showStatement(AccountBalances statement, report::PrintHeading heading, bool hideIdle);

    const AccountBalances& statement() const { return statement_; }
    grid::GridView* accountsGrid() const { return accounts_; }
    grid::GridView* totalsGrid() const { return totals_; }
    QAction* hideIdleAccounts() const { return hideIdle_; }
    QPushButton* exportExcelButton() const { return exportExcel_; }
    QStatusBar* statusBar() const { return status_; }

    // The pages of "Export PDF..." written to `path` as it is, without asking.
    void writePdf(const QString& path) const;

public slots:
    void exportExcel();
    void printPreview();
    void exportPdf();

private:
    void fill();
    // The accounts shown and the total lines, as printed.
    void fillPrinted(db::MemoryDataset& rows) const;
    // The shown accounts and the total lines laid out for paper or PDF.
    struct PrintedStatement;
    void preparePrinted(PrintedStatement& printed) const;

    desktop::DesktopServices& desktop_;
    desktop::SaveFileDialog& saveDialog_;
    AccountBalances statement_;
    report::PrintHeading heading_;
    db::MemoryDataset accountRows_{"dsSolduri"};
    db::MemoryDataset totalRows_{"dsTotaluri"};
    db::DataSource accountSource_{"dsouSolduri", &accountRows_};
    db::DataSource totalSource_{"dsouTotaluri", &totalRows_};
    QLabel* title_;
    grid::GridView* accounts_;
    grid::GridView* totals_;
    QAction* hideIdle_;
    QPushButton* exportExcel_;
    QStatusBar* status_;
    QString lastPdfFolder_; // where this window's last PDF was written; empty: none yet
};

} // namespace ledger
