#pragma once

#include "FisaContAnaliticQuery.h"
#include "ShownResult.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TdmCon;
class TfrmConts_select;
namespace desktop {
class DesktopServices;
class SaveFileDialog;
}
namespace grid {
class GridView;
}
namespace ledger {
class AccountBalancesWindow;
class DateEdit;
class SheetView;
}
namespace Ui {
class TfFisaContA_Morv;
}

// The analytic account sheet (fFisaContA_Morv): a synthetic account and a
// whole-month period in, the ledger's rows out in the grid, and the export of
// what the grid shows to a workbook. Closing it only hides it: the account,
// the dates, the rows and the last exported path stay for the next showing.
class TfFisaContA_Morv : public QWidget {
    Q_OBJECT

public:
    // The synthetic-account picker is created after this window; `picker`
    // gives it when the ellipsis button is pressed.
    TfFisaContA_Morv(TdmCon& dm, std::function<TfrmConts_select&()> picker, desktop::DesktopServices& desktop,
                     desktop::SaveFileDialog& saveDialog, QWidget* parent = nullptr);
    ~TfFisaContA_Morv() override;

    ledger::FisaContAnaliticQuery ledgerQuery;
    db::Query& dsFisaContAnalitic;

    ledger::DateEdit* cxDateEdit1() const;
    ledger::DateEdit* cxDateEdit2() const;
    QLineEdit* cxButtonEdit1() const;
    QPushButton* cxButton1() const;
    QPushButton* cxButton2() const;
    QPushButton* btnCauta() const;
    QPushButton* ButtonExportExcel() const;
    QLabel* LabelPathSave() const;
    // Shown only while a search or an export runs; Esc does the same.
    QPushButton* btnStop() const;
    QStatusBar* StatusBar1() const;
    grid::GridView* cxGrid1() const;
    // The statement of balances per analytic account; none until "Account totals" first opens it.
    ledger::AccountBalancesWindow* accountBalancesWindow() const;

public slots:
    void FormCreate();
    void cxDateEdit1PropertiesEditValueChanged();
    void cxDateEdit2PropertiesEditValueChanged();
    void cxButton1Click();
    void cxButton2Click();
    void cxButtonEdit1PropertiesButtonClick();
    void btnCautaClick();
    void ButtonExportExcelClick();
    void LabelPathSaveClick();
    void actAccountTotalsExecute();
    void actPrintPreviewExecute();
    void actExportPdfExecute();

    // The layout kept for the signed-in operator and company: read when the
    // sheet is shown for them, written when it is hidden or goes. Without an
    // operator or a configuration folder nothing is kept.
    void restoreLayout();
    void saveLayout();
    // The designed layout, options off and the designed size; the kept file goes.
    void resetLayout();
    // Where the current operator's and company's layout is kept; empty: nowhere.
    QString layoutPath() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // A command of the grid's menus, named for tests; the grid lists it.
    QAction* addGridCommand(const QString& text, const QString& name);
    void showLastExport(const QString& path);
    // Opens an exported file; a refusal is said in the status line.
    void openExported(const QString& path);
    void watchShownResult();
    void showStaleNote();
    QString dateText(const QDate& date) const;

    std::unique_ptr<Ui::TfFisaContA_Morv> ui;
    TdmCon& dm_;
    desktop::DesktopServices& desktop_;
    desktop::SaveFileDialog& saveDialog_;
    std::function<TfrmConts_select&()> frmConts_select_;
    ledger::ShownResult shownResult_;
    int ledgerListener_ = 0;
    ledger::SheetView* sheetView_ = nullptr; // the options and the kept layout; a child of the window
    ledger::AccountBalancesWindow* accountBalances_ = nullptr; // a child window, made when first asked for
    QString lastPdfFolder_; // where the last PDF was written; empty: none yet
    // The analytic accounts' names the search of the rows shown read with them.
    std::map<std::string, std::string> accountNames_;
};
