#include "TfFisaContA_Morv.h"

#include "AccountBalances.h"
#include "AccountBalancesWindow.h"
#include "DateEdit.h"
#include "ExportName.h"
#include "PeriodRule.h"
#include "SheetLayout.h"
#include "SheetPrint.h"
#include "SheetView.h"
#include "SearchStopped.h"
#include "SheetSearch.h"
#include "TfrmConts_select.h"
#include "ui_TfFisaContA_Morv.h"

#include "ui/Anchors.h"
#include "ui/Guarded.h"
#include "ui/TrailingButton.h"
#include "data/TdmCon.h"
#include "ui/WaitScope.h"
#include "desktop/DesktopServices.h"
#include "desktop/SaveFileDialog.h"
#include "grid/FindAndCopy.h"
#include "grid/GridView.h"
#include "gridstate/ViewState.h"
#include "grid/NavigatorBar.h"
#include "report/GridPrinter.h"
#include "report/GridWorkbookExport.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHideEvent>
#include <QShowEvent>
#include <QFontMetrics>
#include <QLocale>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <stdexcept>

#include <algorithm>

namespace {

// The grid's 22 columns, in order; width 0 is the grid's default width.
std::vector<grid::ColumnDef> sheetColumns()
{
    return {
        {"conts", QStringLiteral("conts"), 0},
        {"conta", QStringLiteral("conta"), 61},
        {"data_doc", QStringLiteral("data_doc"), 0},
        {"tip_doc", QStringLiteral("tip_doc"), 54},
        {"explicatie", QStringLiteral("explicatie"), 305},
        {"partener", QStringLiteral("partener"), 219},
        {"nr_doc", QStringLiteral("nr_doc"), 0},
        {"conts_coresp", QStringLiteral("conts_coresp"), 85},
        {"conta_coresp", QStringLiteral("conta_coresp"), 86},
        {"moneda", QStringLiteral("moneda"), 54},
        {"valoare_db_lei", QStringLiteral("valoare_db_lei"), 91},
        {"valoare_cr_lei", QStringLiteral("valoare_cr_lei"), 90},
        {"valoare_db", QStringLiteral("valoare_db"), 75},
        {"valoare_cr", QStringLiteral("valoare_cr"), 74},
        {"sold_final_lei", QStringLiteral("sold_final_lei"), 83},
        {"sold_final", QStringLiteral("sold_final"), 80},
        {"tip_sold_final", QStringLiteral("tip_sold_final"), 83},
        {"data_incep_abonament", QStringLiteral("data_incep_abonament"), 105},
        {"data_sf_abonament", QStringLiteral("data_sf_abonament"), 83},
        {"data_incep", QStringLiteral("data_incep"), 72},
        {"data_sf", QStringLiteral("data_sf"), 0},
        {"emitent", QStringLiteral("user"), 100},
    };
}

// The ellipsis button's width inside the account edit: its three dots and
// a pixel beside them, so that the account code keeps most of the edit's 74 pixels.
constexpr int ellipsisButtonWidth = 14;

// Three dots, the ellipsis button's face.
QIcon ellipsisIcon()
{
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    for (int x : {1, 5, 9})
        p.drawRect(x, 8, 2, 2);
    return QIcon(pm);
}

// A caption that would touch its button's edges, in a face wider than the
// design's, is drawn in a slightly narrower cut of the same face; the button
// keeps its designed size.
void keepCaptionInside(QPushButton* button)
{
    const int room = button->width() - 12;
    QFont f = button->font();
    const int needed = QFontMetrics(f).horizontalAdvance(button->text());
    if (needed <= room || needed <= 0)
        return;
    f.setStretch(std::max(80, 100 * room / needed));
    button->setFont(f);
}

// The grid is disabled and does not repaint while the export reads it, and
// comes back however the export ends.
class GridHeldStill {
public:
    explicit GridHeldStill(QWidget* grid) : grid_(grid)
    {
        grid_->setEnabled(false);
        grid_->setUpdatesEnabled(false);
    }
    ~GridHeldStill()
    {
        grid_->setUpdatesEnabled(true);
        grid_->setEnabled(true);
    }
    GridHeldStill(const GridHeldStill&) = delete;
    GridHeldStill& operator=(const GridHeldStill&) = delete;

private:
    QWidget* grid_;
};

// While the ledger is read, the navigator's information panel counts the
// rows that have arrived, so that a long search visibly progresses; while
// the search waits for another operator's search of the company, it says so.
class ReadProgress {
public:
    ReadProgress(grid::NavigatorBar* navigator, const db::Query& query, const ledger::SheetSearch& search)
        : navigator_(navigator), query_(query), search_(search)
    {
        timer_.setInterval(100);
        QObject::connect(&timer_, &QTimer::timeout, [this] { update(); });
        timer_.start();
    }
    ~ReadProgress() { navigator_->clearProgress(); }
    ReadProgress(const ReadProgress&) = delete;
    ReadProgress& operator=(const ReadProgress&) = delete;

private:
    void update()
    {
        if (search_.waitingForPeriodRow())
            navigator_->showProgress(TfFisaContA_Morv::tr("Waiting for another search of this company to end..."));
        else if (query_.reading())
            navigator_->showProgress(TfFisaContA_Morv::tr("Reading rows... %L1").arg(query_.rowsReadSoFar()));
    }

    grid::NavigatorBar* navigator_;
    const db::Query& query_;
    const ledger::SheetSearch& search_;
    QTimer timer_;
};

// An export the operator stopped (Stop or Esc): an outcome he asked for, told
// in the status bar as a stopped search is, not in an error box.
class ExportStopped : public std::runtime_error {
public:
    ExportStopped()
        : std::runtime_error(TfFisaContA_Morv::tr("The export was stopped; the file was not written.").toStdString())
    {
    }
};

// The export's turn for the event loop every few milliseconds: the window
// repaints and shows how far the writing is, and a stop asked for
// meanwhile ends the export before the file is put in place.
class ExportProgress {
public:
    explicit ExportProgress(QStatusBar* statusBar) : statusBar_(statusBar) { sinceYield_.start(); }
    ~ExportProgress() { statusBar_->clearMessage(); }
    ExportProgress(const ExportProgress&) = delete;
    ExportProgress& operator=(const ExportProgress&) = delete;

    void stop() { stopped_ = true; }

    void rowsWritten(int rows)
    {
        if (sinceYield_.elapsed() < 15)
            return;
        statusBar_->showMessage(TfFisaContA_Morv::tr("Writing rows... %L1").arg(rows));
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        sinceYield_.restart();
        if (stopped_)
            throw ExportStopped();
    }

private:
    QStatusBar* statusBar_;
    QElapsedTimer sinceYield_;
    bool stopped_ = false;
};

} // namespace

TfFisaContA_Morv::TfFisaContA_Morv(TdmCon& dm, std::function<TfrmConts_select&()> picker,
                                   desktop::DesktopServices& desktop, desktop::SaveFileDialog& saveDialog, QWidget* parent)
    : QWidget(parent, Qt::Window),
      ledgerQuery(&dm.conUlv),
      dsFisaContAnalitic(ledgerQuery.dsFisaContAnalitic),
      ui(std::make_unique<Ui::TfFisaContA_Morv>()),
      dm_(dm),
      desktop_(desktop),
      saveDialog_(saveDialog),
      frmConts_select_(std::move(picker))
{
    // The date edits name the window's face in the layout themselves: the
    // Perioada frame's style sheet gives the frame's children a style of
    // their own, under which an inherited face falls back to the
    // application's default, a wider one that would cut the dates.
    ui->setupUi(this);
    QPalette title = ui->Label3->palette();
    title.setColor(QPalette::WindowText, palette().color(QPalette::Link));
    ui->Label3->setPalette(title);

    grid::GridView* g = ui->cxGrid1;
    g->setDataSource(&ledgerQuery.dsouFisaContAnalitic);
    g->setColumns(sheetColumns());
    sheetView_ = new ledger::SheetView(this, g, ui->StatusBar1, sheetColumns());
    // The amounts in the account's currency add up per currency only; the lei ones always.
    g->applyView([](grid::ViewState& v) {
        for (const char* field : {"valoare_db", "valoare_cr", "sold_final"})
            v.setCurrencyField(field, "moneda");
    });
    g->setTableStyleSheet(dm.GridTableViewStyleSheetDevExpress);
    g->setNavigatorVisible(true);
    g->setFilterRowVisible(false);
    g->setIndicatorVisible(false);
    grid::FindBox* find = grid::addFindAndCopy(*g);
    // Ctrl+F finds in the grid from anywhere in the sheet, not only from its rows.
    auto* findAnywhere = new QAction(this);
    findAnywhere->setShortcut(QKeySequence::Find);
    findAnywhere->setShortcutContext(Qt::WindowShortcut);
    addAction(findAnywhere);
    connect(findAnywhere, &QAction::triggered, find, &grid::FindBox::open);

    // The account edit's ellipsis button, inside the edit's frame and no
    // wider than its three dots: a 7-character code keeps the room before it.
    auto* ellipsis = new QAction(ellipsisIcon(), QStringLiteral("..."), ui->cxButtonEdit1);
    ellipsis->setToolTip(tr("Choose an account"));
    ui->cxButtonEdit1->addAction(ellipsis);
    QToolButton* ellipsisButton = ui::addTrailingButton(ui->cxButtonEdit1, ellipsisButtonWidth);
    ellipsisButton->setIconSize(QSize(12, 12));
    ellipsisButton->setDefaultAction(ellipsis);

    using ui::guarded;
    connect(ui->cxDateEdit1, &ledger::DateEdit::editValueChanged, this,
            guarded(this, &TfFisaContA_Morv::cxDateEdit1PropertiesEditValueChanged));
    connect(ui->cxDateEdit2, &ledger::DateEdit::editValueChanged, this,
            guarded(this, &TfFisaContA_Morv::cxDateEdit2PropertiesEditValueChanged));
    connect(ui->cxButton1, &QPushButton::clicked, this, guarded(this, &TfFisaContA_Morv::cxButton1Click));
    connect(ui->cxButton2, &QPushButton::clicked, this, guarded(this, &TfFisaContA_Morv::cxButton2Click));
    connect(ellipsis, &QAction::triggered, this, guarded(this, &TfFisaContA_Morv::cxButtonEdit1PropertiesButtonClick));
    connect(ui->btnCauta, &QPushButton::clicked, this, guarded(this, &TfFisaContA_Morv::btnCautaClick));
    // Enter in the account box searches; F4 and Alt+Down open the picker.
    connect(ui->cxButtonEdit1, &QLineEdit::returnPressed, this, guarded(this, &TfFisaContA_Morv::btnCautaClick));
    ui->cxButtonEdit1->installEventFilter(this);
    connect(ui->ButtonExportExcel, &QPushButton::clicked, this, guarded(this, &TfFisaContA_Morv::ButtonExportExcelClick));
    ui->LabelPathSave->installEventFilter(this);
    watchShownResult();

    // Printing has no control of its own on the designed layout: Ctrl+P and the grid's menus reach it.
    QAction* printPreview = new QAction(tr("Print preview..."), this);
    printPreview->setObjectName(QStringLiteral("actPrintPreview"));
    printPreview->setShortcut(QKeySequence::Print);
    addAction(printPreview);
    QAction* exportPdf = new QAction(tr("Export PDF..."), this);
    exportPdf->setObjectName(QStringLiteral("actExportPdf"));
    QAction* accountTotals = addGridCommand(tr("Account totals"), QStringLiteral("actAccountTotals"));
    connect(accountTotals, &QAction::triggered, this, guarded(this, &TfFisaContA_Morv::actAccountTotalsExecute));
    sheetView_->addOptions();
    QAction* resetLayoutAction = addGridCommand(tr("Reset layout"), QStringLiteral("actResetLayout"));
    connect(resetLayoutAction, &QAction::triggered, this, guarded(this, &TfFisaContA_Morv::resetLayout));
    ui->cxGrid1->addMenuAction(printPreview);
    ui->cxGrid1->addMenuAction(exportPdf);
    connect(printPreview, &QAction::triggered, this, guarded(this, &TfFisaContA_Morv::actPrintPreviewExecute));
    connect(exportPdf, &QAction::triggered, this, guarded(this, &TfFisaContA_Morv::actExportPdfExecute));

    // The client area takes the window's designed size first; the anchors
    // measure their distances from its edges at that size.
    layout()->activate();
    ui::fitLabelsToText(ui->ClientArea);
    for (QPushButton* b : {ui->cxButton1, ui->cxButton2, ui->btnCauta, ui->ButtonExportExcel})
        keepCaptionInside(b);
    ui::applyAnchors(ui->ClientArea);
    sheetView_->setDesignedSize(size());
    ui::runGuarded([this] { FormCreate(); });
}

TfFisaContA_Morv::~TfFisaContA_Morv()
{
    // The program ends with the sheet open: its layout is kept as a close would.
    if (isVisible())
        saveLayout();
    dsFisaContAnalitic.unsubscribe(ledgerListener_);
}

// ---- The kept layout ----

QString TfFisaContA_Morv::layoutPath() const
{
    const QString folder = desktop_.roamingAppDataFolder();
    if (folder.isEmpty() || dm_.glUser.isEmpty())
        return {};
    return ledger::sheetLayoutPath(folder, dm_.glUser, dm_.glNumeFirma);
}

void TfFisaContA_Morv::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        restoreLayout();
}

void TfFisaContA_Morv::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        saveLayout();
}

void TfFisaContA_Morv::restoreLayout() { sheetView_->restore(layoutPath()); }

void TfFisaContA_Morv::saveLayout() { sheetView_->save(); }

void TfFisaContA_Morv::resetLayout() { sheetView_->reset(layoutPath()); }

QAction* TfFisaContA_Morv::addGridCommand(const QString& text, const QString& name)
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    ui->cxGrid1->addMenuAction(action);
    return action;
}

// The rows in the grid answer the last search that read them; whenever the
// edits ask for something else the navigator says what the rows are for.
void TfFisaContA_Morv::watchShownResult()
{
    ledgerListener_ = dsFisaContAnalitic.subscribe([this](db::Dataset::Event event, int) {
        if (event == db::Dataset::Event::Opened)
            shownResult_.rowsRead();
        else if (event == db::Dataset::Event::Closed)
            shownResult_.rowsDropped();
        else
            return;
        showStaleNote();
    });
    connect(ui->cxButtonEdit1, &QLineEdit::textChanged, this, &TfFisaContA_Morv::showStaleNote);
    connect(ui->cxDateEdit1, &ledger::DateEdit::editValueChanged, this, &TfFisaContA_Morv::showStaleNote);
    connect(ui->cxDateEdit2, &ledger::DateEdit::editValueChanged, this, &TfFisaContA_Morv::showStaleNote);
}

void TfFisaContA_Morv::showStaleNote()
{
    const int rows = dsFisaContAnalitic.active() ? dsFisaContAnalitic.recordCount() : 0;
    ui->cxGrid1->navigator()->setNote(shownResult_.note(rows, ui->cxButtonEdit1->text(), ui->cxDateEdit1->date(),
                                                        ui->cxDateEdit2->date(),
                                                        [this](const QDate& d) { return dateText(d); }));
}

QString TfFisaContA_Morv::dateText(const QDate& date) const { return desktop_.shortDateText(date); }

ledger::DateEdit* TfFisaContA_Morv::cxDateEdit1() const { return ui->cxDateEdit1; }
ledger::DateEdit* TfFisaContA_Morv::cxDateEdit2() const { return ui->cxDateEdit2; }
QLineEdit* TfFisaContA_Morv::cxButtonEdit1() const { return ui->cxButtonEdit1; }
QPushButton* TfFisaContA_Morv::cxButton1() const { return ui->cxButton1; }
QPushButton* TfFisaContA_Morv::cxButton2() const { return ui->cxButton2; }
QPushButton* TfFisaContA_Morv::btnCauta() const { return ui->btnCauta; }
QPushButton* TfFisaContA_Morv::ButtonExportExcel() const { return ui->ButtonExportExcel; }
QLabel* TfFisaContA_Morv::LabelPathSave() const { return ui->LabelPathSave; }
QPushButton* TfFisaContA_Morv::btnStop() const { return ui->btnStop; }
QStatusBar* TfFisaContA_Morv::StatusBar1() const { return ui->StatusBar1; }
grid::GridView* TfFisaContA_Morv::cxGrid1() const { return ui->cxGrid1; }

bool TfFisaContA_Morv::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->LabelPathSave && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        ui::runGuarded([this] { LabelPathSaveClick(); });
        return true;
    }
    if (watched == ui->cxButtonEdit1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier)
            || (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier)) {
            ui::runGuarded([this] { cxButtonEdit1PropertiesButtonClick(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfFisaContA_Morv::FormCreate() { showLastExport(QString()); }

void TfFisaContA_Morv::showLastExport(const QString& path)
{
    // As the operator's system writes paths ("\" on Windows).
    ui->LabelPathSave->setText(QDir::toNativeSeparators(path));
    ui::fitLabelToText(ui->LabelPathSave);
}

void TfFisaContA_Morv::cxDateEdit1PropertiesEditValueChanged()
{
    // Setting the snapped date fires this handler once more; that pass finds
    // the date already snapped and changes nothing.
    if (const auto d = ui->cxDateEdit1->date())
        ui->cxDateEdit1->setDate(ledger::firstDayOfMonth(*d));
}

void TfFisaContA_Morv::cxDateEdit2PropertiesEditValueChanged()
{
    if (const auto d = ui->cxDateEdit2->date())
        ui->cxDateEdit2->setDate(ledger::lastDayOfMonth(*d));
}

void TfFisaContA_Morv::cxButton1Click()
{
    const ledger::MonthPeriod p = ledger::currentMonth(desktop_.today());
    ui->cxDateEdit1->setDate(p.start);
    ui->cxDateEdit2->setDate(p.end);
}

void TfFisaContA_Morv::cxButton2Click()
{
    ui->cxDateEdit1->setDate(ledger::previousMonth(desktop_.today()).start);
    // The end follows the start edit as it reads after its own snap.
    ui->cxDateEdit2->setDate(ledger::lastDayOfMonth(*ui->cxDateEdit1->date()));
}

void TfFisaContA_Morv::cxButtonEdit1PropertiesButtonClick()
{
    TfrmConts_select& picker = frmConts_select_();
    picker.positionAt("conts", ui->cxButtonEdit1->text());
    if (picker.exec() == QDialog::Accepted)
        ui->cxButtonEdit1->setText(QString::fromStdString(picker.dsConts.asString("conts")));
}

void TfFisaContA_Morv::btnCautaClick()
{
    // The period row and the ledger both go through the company connection.
    ui::WaitScope waiting([this] { dm_.conUlv.stop(); }, ui->btnStop);
    // Closing the window gives up the search: it is stopped on the server,
    // and the window closes when the stopped search has returned here.
    waiting.stopOnClose(this);
    ledger::SheetSearch search(dm_.dsDataList, ledgerQuery);
    ReadProgress progress(ui->cxGrid1->navigator(), dsFisaContAnalitic, search);
    if (ui->cxDateEdit1->date() && ui->cxDateEdit2->date())
        shownResult_.searchStarted(ui->cxButtonEdit1->text(), *ui->cxDateEdit1->date(), *ui->cxDateEdit2->date());
    ui->StatusBar1->clearMessage();
    try {
        search.run(ui->cxButtonEdit1->text(), ui->cxDateEdit1->date(), ui->cxDateEdit2->date());
        shownResult_.accountMissing(search.accountMissing());
        accountNames_ = search.accountNames();
        showStaleNote();
    } catch (const std::exception& e) {
        // The operator asked for the stop: said in the status line, no box to dismiss.
        if (!ledger::isSearchStopped(e))
            throw;
        ui->StatusBar1->showMessage(QString::fromUtf8(e.what()));
    }
}

void TfFisaContA_Morv::ButtonExportExcelClick()
{
    const std::optional<QString> chosen =
        saveDialog_.run(this, QStringLiteral("*.xlsx"), ledger::proposedExportPath(desktop_, ledger::kSheetFileBase));
    if (!chosen)
        return;
    // The file written is the chosen name with ".xlsx" for its extension;
    // the shell and the label name that file, the one that exists.
    const QString written = ledger::withXlsxExtension(*chosen);
    try {
        ExportProgress progress(ui->StatusBar1);
        ui::WaitScope waiting([&progress] { progress.stop(); }, ui->btnStop);
        waiting.stopOnClose(this);
        GridHeldStill still(ui->cxGrid1);
        // Every local user can read the all-users folder; a workbook of the
        // company's books put there is for its owner only.
        report::exportGridToWorkbook(ui->cxGrid1->viewState(), written, ledger::inAllUsersFolder(desktop_, written),
                                     [&progress](int rows) { progress.rowsWritten(rows); },
                                     shownResult_.workbookProperties(dm_.glNumeFirma, [this](const QDate& d) { return dateText(d); }));
    } catch (const ExportStopped& e) {
        // The progress has left the status bar by now: the stop is what it says.
        ui->StatusBar1->showMessage(QString::fromUtf8(e.what()));
        return;
    }
    openExported(written);
    showLastExport(written);
}

void TfFisaContA_Morv::LabelPathSaveClick() { openExported(ui->LabelPathSave->text()); }

void TfFisaContA_Morv::openExported(const QString& path)
{
    if (desktop_.shellOpen(path))
        ui->StatusBar1->clearMessage();
    else
        ui->StatusBar1->showMessage(tr("The file \"%1\" could not be opened").arg(QDir::toNativeSeparators(path)));
}

void TfFisaContA_Morv::actAccountTotalsExecute()
{
    // The balances come from the rows the search read, in the ledger's own
    // order: whatever the grid shows first or last under a sort, a filter or
    // a grouping is not an account's opening or closing balance.
    if (!dsFisaContAnalitic.active())
        throw std::runtime_error(tr("Search first: the balances are those of the rows a search reads.").toStdString());
    if (!accountBalances_)
        accountBalances_ = new ledger::AccountBalancesWindow(desktop_, saveDialog_, this);
    ledger::AccountBalances statement = ledger::accountBalances(dsFisaContAnalitic);
    ledger::nameAccounts(statement, accountNames_);
    accountBalances_->showStatement(std::move(statement),
                                    ledger::sheetHeading(dm_, ledgerQuery, desktop_, QDateTime::currentDateTime()),
                                    sheetView_->hideIdleAccounts()->isChecked());
}

ledger::AccountBalancesWindow* TfFisaContA_Morv::accountBalancesWindow() const { return accountBalances_; }

void TfFisaContA_Morv::actPrintPreviewExecute()
{
    ledger::showPrintPreview(this, ui->cxGrid1->viewState(),
                             ledger::sheetHeading(dm_, ledgerQuery, desktop_, QDateTime::currentDateTime()));
}

void TfFisaContA_Morv::actExportPdfExecute()
{
    // Where the operator put the last PDF, under the name of the day: PDFs
    // are kept elsewhere than the workbooks, and asked for again there.
    const std::optional<QString> chosen = saveDialog_.run(
        this, QStringLiteral("*.pdf"), ledger::proposedPdfPath(desktop_, ledger::kSheetFileBase, lastPdfFolder_));
    if (!chosen)
        return;
    const QString written = ledger::withPdfExtension(*chosen);
    {
        ui::BusyCursor busy;
        GridHeldStill still(ui->cxGrid1);
        report::exportGridToPdf(ui->cxGrid1->viewState(),
                                ledger::sheetHeading(dm_, ledgerQuery, desktop_, QDateTime::currentDateTime()), written,
                                ledger::inAllUsersFolder(desktop_, written));
    }
    lastPdfFolder_ = QFileInfo(written).absolutePath();
    openExported(written);
    // Named where the workbook's last file is, so that a click opens it again.
    showLastExport(written);
}
