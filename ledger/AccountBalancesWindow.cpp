/*
 * Turns an AccountBalances statement into a window, a workbook and printed or PDF pages. fill
 * copies the statement into two in-memory datasets in ledger order, so dataset row i is always
 * statement_.accounts[i]; the idle-row exclusion and shownAccounts both depend on that. The
 * accounts grid may sort, filter, group or hide idle rows. Workbook and pages take the rows it
 * shows, in its order, and recompute their totals over those accounts with totalsOf. The on-screen
 * totals grid instead shows the statement's own totals over every account.
 */
#include "AccountBalancesWindow.h"

#include "ExportName.h"

#include "desktop/DesktopServices.h"
#include "desktop/SaveFileDialog.h"
#include "grid/GridHeader.h"
#include "grid/GridView.h"
#include "gridstate/ViewState.h"
#include "report/GridPrinter.h"
#include "storage/CannotCreate.h"
#include "storage/PathText.h"
#include "ui/BusyCursor.h"
#include "ui/Guarded.h"
#include "xlsx/WorkbookWriter.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <map>

namespace ledger {

namespace {

// Every caption and message is looked up under this one translation context, whichever function
// asks.
QString text(const char* source) { return QCoreApplication::translate("ledger::AccountBalancesWindow", source); }

// Before the amounts: the account, its name and its currency (a total
// line's label, nothing, and its currency or "lei").
constexpr int kLeadColumns = 3;
// Index of the moneda column; the workbook's SUMIF lines match currencies against this column.
constexpr int kCurrencyColumn = 2;
// The amounts of one side, lei or the account's currency: opening, turnover
// and closing, debit and credit. The lei side comes first.
constexpr int kSideAmounts = kStatementAmounts / 2;
// Where each side's amounts start among the statement's columns.
constexpr int kFirstLeiColumn = kLeadColumns;
// With three lead columns and six amounts a side, lei amounts fill columns 3 to 8 and currency
// amounts fill 9 to 14, both 0-based.
constexpr int kFirstCurrencyColumn = kLeadColumns + kSideAmounts;

// The twelve amounts of an account, in the statement's column order.
std::array<double, kStatementAmounts> amountsOf(const AccountBalance& a)
{
    // The order must match kAmountFields and amountCaptions: fill, fillPrinted and the workbook
    // push these values by position, one per column.
    return {a.openingLei.debit, a.openingLei.credit, a.turnoverLei.debit, a.turnoverLei.credit,
            a.closingLei.debit, a.closingLei.credit, a.opening.debit,     a.opening.credit,
            a.turnover.debit,   a.turnover.credit,   a.closing.debit,     a.closing.credit};
}

// One side's six amounts in the same order as either half of the account row, so a total line
// lines up under the lei or the currency columns.
std::array<double, kSideAmounts> amountsOf(const BalanceTotals& t)
{
    return {t.opening.debit, t.opening.credit, t.turnover.debit, t.turnover.credit, t.closing.debit, t.closing.credit};
}

// kAmountFields[i] is the dataset field that holds amountsOf(account)[i]; the totals grid reuses
// the last six, the currency side, for its one-sided lines.
const char* const kAmountFields[kStatementAmounts] = {
    "sold_initial_db_lei", "sold_initial_cr_lei", "rulaj_db_lei", "rulaj_cr_lei", "sold_final_db_lei", "sold_final_cr_lei",
    "sold_initial_db",     "sold_initial_cr",     "rulaj_db",     "rulaj_cr",     "sold_final_db",     "sold_final_cr"};

// Caption i belongs to kAmountFields[i]; statementColumns pairs them by index.
QStringList amountCaptions()
{
    return {text("Opening debit, lei"),       text("Opening credit, lei"),       text("Debit turnover, lei"),
            text("Credit turnover, lei"),      text("Closing debit, lei"),        text("Closing credit, lei"),
            text("Opening debit, currency"),  text("Opening credit, currency"),  text("Debit turnover, currency"),
            text("Credit turnover, currency"), text("Closing debit, currency"),   text("Closing credit, currency")};
}

// The total lines carry lei or one currency, as their first column says.
QStringList totalCaptions()
{
    return {text("Opening debit"),  text("Opening credit"), text("Debit turnover"),
            text("Credit turnover"), text("Closing debit"),  text("Closing credit")};
}

// Three lead columns plus twelve amounts make fifteen; these widths go unchanged to the workbook
// and the printed view.
std::vector<grid::ColumnDef> statementColumns()
{
    std::vector<grid::ColumnDef> columns{
        {"conta", text("Analytic account"), 110}, {"den_conta", text("Account name"), 180}, {"moneda", text("Currency"), 60}};
    const QStringList captions = amountCaptions();
    for (int i = 0; i < kStatementAmounts; ++i)
        columns.push_back({kAmountFields[i], captions[i], 105});
    return columns;
}

// Fields are declared in column order, because rows are appended as plain value vectors matched by
// position.
void declareStatementFields(db::MemoryDataset& ds)
{
    ds.addField({"conta", db::FieldKind::WideString, 100});
    ds.addField({"den_conta", db::FieldKind::WideString, 100});
    ds.addField({"moneda", db::FieldKind::WideString, 3});
    for (const char* f : kAmountFields)
        ds.addField({f, db::FieldKind::Float});
}

QString leiTotalLabel(const AccountBalances& s)
{
    return text("Total %1 in lei").arg(QString::fromStdString(s.conts));
}

QString currencyTotalLabel(const CurrencyTotals& c)
{
    return text("Total in %1").arg(QString::fromStdString(c.moneda));
}

// The totals over the accounts `order` of the statement, as the workbook's
// formulas compute them.
struct OrderTotals {
    // Lei totals over the given accounts, whatever their currency.
    BalanceTotals lei;
    // Keyed by currency code, so each code gets one line and the lines come out sorted by code.
    std::map<std::string, CurrencyTotals> currencies;
};

// An empty order gives zero lei totals and no currency lines at all.
OrderTotals totalsOf(const AccountBalances& s, const std::vector<int>& order)
{
    OrderTotals t;
    for (int i : order) {
        const AccountBalance& a = s.accounts[static_cast<std::size_t>(i)];
        t.lei.add(a.openingLei, a.turnoverLei, a.closingLei);
        // The first account of a currency creates its entry; later ones add to it.
        CurrencyTotals& c = t.currencies[a.moneda];
        c.moneda = a.moneda;
        ++c.accounts;
        c.totals.add(a.opening, a.turnover, a.closing);
    }
    return t;
}

// Widens the grid's columns to show their whole captions on screen (the
// Romanian ones are long): the caption, the sort arrow and the filter
// button side by side. The designed widths stay for the workbook and paper.
void fitCaptions(grid::GridView& g)
{
    const QFontMetrics metrics(g.header()->font());
    g.applyView([&metrics](grid::ViewState& v) {
        // Only ever widens: a caption 150 px wide needs 190, so a designed width of 105 becomes
        // 190, while a wider column stays as it is.
        for (int id = 0; id < v.columnCount(); ++id)
            v.setColumnWidth(id, std::max(v.columnWidth(id), metrics.horizontalAdvance(v.column(id).caption) + 40));
    });
}

// Keeps only data rows, in visiting order; group rows add nothing.
class AccountsInOrder : public grid::SequenceVisitor {
public:
    std::vector<int> rows;
    void groupRow(const grid::GroupRow&) override {}
    void dataRow(int datasetRow) override { rows.push_back(datasetRow); }
};

} // namespace

// Groups are visited as if expanded, so the accounts of a collapsed group still count, in the
// view's sort order.
std::vector<int> shownAccounts(const grid::ViewState& view)
{
    AccountsInOrder visitor;
    view.visitAllExpanded(visitor);
    return visitor.rows;
}

void writeStatementWorkbook(const AccountBalances& statement, const std::vector<int>& order, const QString& path,
                            bool ownerOnly)
{
    // The file's base name, without its last suffix, is passed as the sheet name; ownerOnly
    // selects the file's access mode.
    xlsx::WorkbookWriter w(storage::pathFromUtf8(path.toStdString()), QFileInfo(path).completeBaseName().toStdString(),
                           ownerOnly ? storage::FileAccess::OwnerOnly : storage::FileAccess::UserDefault);
    std::vector<xlsx::Column> columns;
    for (const grid::ColumnDef& c : statementColumns())
        columns.push_back({c.caption.toStdString(), c.width});
    w.setColumns(std::move(columns));
    // Row 1 holds the captions from setColumns, so the account rows start at row 2, in the shown
    // order.
    for (int i : order) {
        const AccountBalance& a = statement.accounts[static_cast<std::size_t>(i)];
        std::vector<xlsx::Cell> cells{xlsx::Cell::text(a.conta), xlsx::Cell::text(a.name), xlsx::Cell::text(a.moneda)};
        for (double v : amountsOf(a))
            cells.push_back(xlsx::Cell::number(v).withAmountFormat());
        w.addRow(0, cells);
    }
    // Account rows from 2 to `last`; with none, the totals are plain zeros.
    const int last = static_cast<int>(order.size()) + 1;
    // For three accounts last is 4, so a column's range is its letters followed by 2 and 4,
    // covering exactly the account rows.
    const auto range = [last](int column) {
        const std::string c = xlsx::columnLetters(static_cast<std::size_t>(column));
        return c + "2:" + c + std::to_string(last);
    };
    // Cached values come from the same accounts as the formulas, so the file shows the right
    // totals before any recalculation.
    const OrderTotals totals = totalsOf(statement, order);
    std::vector<xlsx::Cell> lei{xlsx::Cell::text(leiTotalLabel(statement).toStdString()), xlsx::Cell::null(),
                                xlsx::Cell::text("lei")};
    const auto leiAmounts = amountsOf(totals.lei);
    for (int i = 0; i < kSideAmounts; ++i) {
        xlsx::Cell v = xlsx::Cell::number(leiAmounts[static_cast<std::size_t>(i)]).withAmountFormat();
        // With no accounts the range would run from row 2 to row 1, so the zero totals carry no
        // formula.
        lei.push_back(order.empty() ? v : v.withFormula("SUM(" + range(kFirstLeiColumn + i) + ")"));
    }
    w.addRow(0, lei);
    // Currency lines follow the map's order, sorted by code. With no accounts the map is empty and
    // no such line is written.
    for (const auto& [code, c] : totals.currencies) {
        std::vector<xlsx::Cell> line{xlsx::Cell::text(currencyTotalLabel(c).toStdString()), xlsx::Cell::null(),
                                     xlsx::Cell::text(code)};
        // The lei side of a currency line stays empty: six null cells.
        for (int i = 0; i < kSideAmounts; ++i)
            line.push_back(xlsx::Cell::null());
        const auto amounts = amountsOf(c.totals);
        // A currency's amounts are added over its own accounts alone.
        std::string quoted;
        // A quote inside the code is doubled so that it stays inside the formula's string literal.
        for (char ch : code)
            quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        // Each amount is SUMIF over the currency column, matched against the quoted code, summing
        // the same amount column in the currency side.
        for (int i = 0; i < kSideAmounts; ++i)
            line.push_back(xlsx::Cell::number(amounts[static_cast<std::size_t>(i)])
                               .withAmountFormat()
                               .withFormula("SUMIF(" + range(kCurrencyColumn) + ",\"" + quoted + "\"," + range(kFirstCurrencyColumn + i) + ")"));
        w.addRow(0, line);
    }
    w.finish();
}

AccountBalancesWindow::AccountBalancesWindow(desktop::DesktopServices& desktop, desktop::SaveFileDialog& saveDialog,
                                             QWidget* parent)
    : QWidget(parent, Qt::Window),
      desktop_(desktop),
      saveDialog_(saveDialog),
      title_(new QLabel(this)),
      accounts_(new grid::GridView(this)),
      totals_(new grid::GridView(this)),
      hideIdle_(new QAction(text("Hide accounts without balance or movement"), this)),
      exportExcel_(new QPushButton(text("Export Excel"), this)),
      status_(new QStatusBar(this))
{
    setObjectName(QStringLiteral("fAccountBalances"));
    setWindowTitle(text("Balances per account"));
    resize(1100, 600);
    // Plain text, so any markup-like characters in the heading show literally.
    title_->setTextFormat(Qt::PlainText);
    QFont big = title_->font();
    big.setBold(true);
    title_->setFont(big);

    // The account dataset has the statement's fifteen fields, matching statementColumns.
    declareStatementFields(accountRows_);
    accountRows_.open();
    // A total line holds its label, its account count and six amounts; the currency side's field
    // names carry them for lei lines too.
    totalRows_.addField({"total", db::FieldKind::WideString, 100});
    totalRows_.addField({"conturi", db::FieldKind::LargeInt});
    // The total lines carry one side each: the currency side's fields hold them.
    for (int i = 0; i < kSideAmounts; ++i)
        totalRows_.addField({kAmountFields[kSideAmounts + i], db::FieldKind::Float});
    totalRows_.open();

    accounts_->setObjectName(QStringLiteral("gridSolduri"));
    accounts_->setDataSource(&accountSource_);
    accounts_->setColumns(statementColumns());
    accounts_->setNavigatorVisible(true);
    accounts_->setFilterRowVisible(false);
    accounts_->setIndicatorVisible(false);
    // Amounts are shown with two decimals, here and in the totals grid.
    accounts_->applyView([](grid::ViewState& v) { v.setAmountsInTwoDecimals(true); });
    fitCaptions(*accounts_);

    totals_->setObjectName(QStringLiteral("gridTotaluri"));
    totals_->setDataSource(&totalSource_);
    std::vector<grid::ColumnDef> totalColumns{{"total", text("Total"), 190}, {"conturi", text("Accounts"), 70}};
    const QStringList captions = totalCaptions();
    for (int i = 0; i < kSideAmounts; ++i)
        totalColumns.push_back({kAmountFields[kSideAmounts + i], captions[i], 105});
    totals_->setColumns(std::move(totalColumns));
    totals_->setNavigatorVisible(false);
    totals_->setFilterRowVisible(false);
    totals_->setIndicatorVisible(false);
    totals_->setMaximumHeight(150);
    totals_->applyView([](grid::ViewState& v) { v.setAmountsInTwoDecimals(true); });
    fitCaptions(*totals_);

    hideIdle_->setObjectName(QStringLiteral("actHideIdleAccounts"));
    hideIdle_->setCheckable(true);
    accounts_->addMenuAction(hideIdle_);
    // Toggling rebuilds the view's row exclusion: switching it off clears it, switching it on
    // installs a per-row predicate.
    connect(hideIdle_, &QAction::toggled, this, ui::guarded([this] {
        const bool on = hideIdle_->isChecked();
        accounts_->applyView([this, on](grid::ViewState& v) {
            if (!on) {
                v.setRowExclusion(nullptr);
                return;
            }
            v.setRowExclusion([this](const db::Dataset& ds) {
                // One flag per dataset row, with row i idle when statement_.accounts[i] is. The
                // statement is read when the exclusion is evaluated, not when it is installed, and
                // rows beyond the statement stay shown.
                std::vector<std::uint8_t> idle(static_cast<std::size_t>(ds.recordCount()), 0);
                for (std::size_t i = 0; i < idle.size() && i < statement_.accounts.size(); ++i)
                    idle[i] = statement_.accounts[i].idle() ? 1 : 0;
                return idle;
            });
        });
    }));
    auto* print = new QAction(text("Print preview..."), this);
    print->setObjectName(QStringLiteral("actPrintPreview"));
    // Added to the window as well as to the grid's menu, so the Print shortcut works anywhere in
    // the window.
    print->setShortcut(QKeySequence::Print);
    addAction(print);
    accounts_->addMenuAction(print);
    auto* pdf = new QAction(text("Export PDF..."), this);
    pdf->setObjectName(QStringLiteral("actExportPdf"));
    accounts_->addMenuAction(pdf);
    connect(print, &QAction::triggered, this, ui::guarded(this, &AccountBalancesWindow::printPreview));
    connect(pdf, &QAction::triggered, this, ui::guarded(this, &AccountBalancesWindow::exportPdf));
    exportExcel_->setObjectName(QStringLiteral("ButtonExportExcel"));
    connect(exportExcel_, &QPushButton::clicked, this, ui::guarded(this, &AccountBalancesWindow::exportExcel));
    auto* printButton = new QPushButton(text("Print preview..."), this);
    // The buttons trigger the actions, so both paths reach the same guarded slot.
    connect(printButton, &QPushButton::clicked, print, &QAction::trigger);
    auto* pdfButton = new QPushButton(text("Export PDF..."), this);
    connect(pdfButton, &QPushButton::clicked, pdf, &QAction::trigger);

    auto* top = new QHBoxLayout;
    top->addWidget(title_, 1);
    top->addWidget(exportExcel_);
    top->addWidget(printButton);
    top->addWidget(pdfButton);
    auto* layout = new QVBoxLayout(this);
    // No bottom margin, so the status bar sits at the window's edge.
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addLayout(top);
    layout->addWidget(accounts_, 1);
    layout->addWidget(totals_);
    layout->addWidget(status_);
}

AccountBalancesWindow::~AccountBalancesWindow()
{
    // The grids read the rows, which are members: they go first.
    delete accounts_;
    delete totals_;
}

void AccountBalancesWindow::showStatement(AccountBalances statement, report::PrintHeading heading, bool hideIdle)
{
    // The statement is taken by value and moved in, so the window keeps its own copy for later
    // exports and the idle check.
    statement_ = std::move(statement);
    heading_ = std::move(heading);
    // The title is always replaced, whatever title the caller's heading carried.
    heading_.title = text("Balances per account");
    fill();
    // fill must come first. A change of the check state emits toggled, which re-evaluates the
    // exclusion over the new rows. Otherwise dataChanged makes the view re-read the new rows and
    // re-apply the current exclusion.
    if (hideIdle_->isChecked() != hideIdle)
        hideIdle_->setChecked(hideIdle);
    else
        accounts_->applyView([](grid::ViewState& v) { v.dataChanged(); });
    title_->setText(QStringLiteral("%1 - %2   %3").arg(heading_.title, heading_.detailLeft, heading_.detailCentre));
    setWindowTitle(heading_.title + QStringLiteral(" - ") + QString::fromStdString(statement_.conts));
    show();
    raise();
    activateWindow();
}

// Close and reopen empty each dataset before appending, so a second statement replaces the first
// rather than adding to it.
void AccountBalancesWindow::fill()
{
    accountRows_.close();
    accountRows_.open();
    accountRows_.reserve(statement_.accounts.size());
    for (const AccountBalance& a : statement_.accounts) {
        std::vector<db::Value> row{a.conta, a.name, a.moneda};
        for (double v : amountsOf(a))
            row.emplace_back(v);
        accountRows_.appendRow(row);
    }
    accountRows_.refresh();

    totalRows_.close();
    totalRows_.open();
    auto addTotal = [this](const QString& label, int accounts, const BalanceTotals& t) {
        std::vector<db::Value> row{label.toStdString(), std::int64_t{accounts}};
        for (double v : amountsOf(t))
            row.emplace_back(v);
        totalRows_.appendRow(row);
    };
    // The lei line counts every account of the statement; the currency lines take their counts and
    // totals from statement_.currencies.
    addTotal(leiTotalLabel(statement_), static_cast<int>(statement_.accounts.size()), statement_.lei);
    for (const CurrencyTotals& c : statement_.currencies)
        addTotal(currencyTotalLabel(c), c.accounts, c.totals);
    totalRows_.refresh();
}

void AccountBalancesWindow::fillPrinted(db::MemoryDataset& rows) const
{
    // Only the accounts the grid shows, in its order, are printed, and their totals are recomputed
    // over them.
    const std::vector<int> order = shownAccounts(accounts_->viewState());
    for (int i : order) {
        const AccountBalance& a = statement_.accounts[static_cast<std::size_t>(i)];
        std::vector<db::Value> row{a.conta, a.name, a.moneda};
        for (double v : amountsOf(a))
            row.emplace_back(v);
        rows.appendRow(row);
    }
    const OrderTotals totals = totalsOf(statement_, order);
    std::vector<db::Value> lei{leiTotalLabel(statement_).toStdString(), db::Value{}, std::string("lei")};
    for (double v : amountsOf(totals.lei))
        lei.emplace_back(v);
    // Pads with empty values up to fifteen columns, so the currency side stays blank.
    lei.resize(kLeadColumns + kStatementAmounts); // nothing on the currency side
    rows.appendRow(lei);
    for (const auto& [code, c] : totals.currencies) {
        std::vector<db::Value> line{currencyTotalLabel(c).toStdString(), db::Value{}, code};
        // Pads to nine values, leaving the lei amounts blank before the six currency amounts.
        line.resize(kFirstCurrencyColumn); // nothing on the lei side
        for (double v : amountsOf(c.totals))
            line.emplace_back(v);
        rows.appendRow(line);
    }
    rows.refresh();
}

void AccountBalancesWindow::exportExcel()
{
    const std::optional<QString> chosen =
        saveDialog_.run(this, QStringLiteral("*.xlsx"), proposedExportPath(desktop_, kStatementFileBase));
    // A cancelled dialog writes nothing.
    if (!chosen)
        return;
    const QString written = withXlsxExtension(*chosen);
    {
        ui::BusyCursor busy;
        // The rows shown are exported; a file inside the all-users folder is written with
        // owner-only access.
        writeStatementWorkbook(statement_, shownAccounts(accounts_->viewState()), written,
                               inAllUsersFolder(desktop_, written));
    }
    // The file is already written; the message only says whether the shell could open it.
    if (desktop_.shellOpen(written))
        status_->showMessage(written);
    else
        status_->showMessage(text("The file \"%1\" could not be opened").arg(QDir::toNativeSeparators(written)));
}

// The statement as printed: the accounts shown and the total lines, one line each.
struct AccountBalancesWindow::PrintedStatement {
    // The printed dataset is built afresh for each print or PDF, so the on-screen datasets stay
    // untouched.
    db::MemoryDataset rows{"dsSolduriTiparite"};
    grid::ViewState view;
};

void AccountBalancesWindow::preparePrinted(PrintedStatement& printed) const
{
    // The fields must be declared and the dataset opened before fillPrinted appends rows; the view
    // is bound only after it is full.
    declareStatementFields(printed.rows);
    printed.rows.open();
    fillPrinted(printed.rows);
    printed.view.setDataset(&printed.rows);
    printed.view.setColumns(statementColumns());
    printed.view.setAmountsInTwoDecimals(true);
}

void AccountBalancesWindow::printPreview()
{
    // Lives on the stack through exec, which blocks, so the pages' reference to printed.view stays
    // valid while the preview repaints.
    PrintedStatement printed;
    preparePrinted(printed);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report::GridPrinter::defaultPageLayout());
    printer.setDocName(heading_.title);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("printPreview"));
    preview.setWindowTitle(heading_.title);
    const report::GridPrinter pages(printed.view, heading_);
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [&pages](QPrinter* target) { ui::runGuarded([&] { pages.print(*target); }); });
    preview.exec();
}

void AccountBalancesWindow::writePdf(const QString& path) const
{
    ui::BusyCursor busy;
    PrintedStatement printed;
    preparePrinted(printed);
    // Writes straight to `path`; the same folder check as the workbook decides owner-only access.
    report::exportGridToPdf(printed.view, heading_, path, inAllUsersFolder(desktop_, path));
}

void AccountBalancesWindow::exportPdf()
{
    // Where this window's last PDF went, under the name of the day.
    const std::optional<QString> chosen = saveDialog_.run(
        this, QStringLiteral("*.pdf"), proposedPdfPath(desktop_, kStatementFileBase, lastPdfFolder_));
    if (!chosen)
        return;
    const QString written = withPdfExtension(*chosen);
    writePdf(written);
    // Recorded only after writePdf returns, so a failed write leaves the last folder unchanged.
    lastPdfFolder_ = QFileInfo(written).absolutePath();
    if (desktop_.shellOpen(written))
        status_->showMessage(written);
    else
        status_->showMessage(text("The file \"%1\" could not be opened").arg(QDir::toNativeSeparators(written)));
}

} // namespace ledger
