/*
 * Builds the heading of the account sheet's printed pages and opens a print preview that paints
 * the grid's view through report::GridPrinter. sheetHeading takes the company, database and
 * operator from the data module, the account from the ledger query's parameter and the period from
 * the period row. The account or period text stays empty when its source is closed, empty or holds
 * no dates. showPrintPreview owns the printer and the page painter for the whole of the dialog's
 * modal run.
 */
#include "SheetPrint.h"

#include "FisaContAnaliticQuery.h"

#include "data/TdmCon.h"
#include "desktop/DesktopServices.h"
#include "ui/Guarded.h"

#include <QCoreApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <optional>

namespace ledger {

namespace {

// A date or timestamp becomes a calendar day; any other kind of value, null included, gives
// nullopt.
std::optional<QDate> dayOf(const db::Value& value)
{
    db::Date day;
    if (const auto* d = std::get_if<db::Date>(&value))
        day = *d;
    else if (const auto* t = std::get_if<db::DateTime>(&value))
    {
        constexpr std::int64_t microsPerDay = 86'400'000'000LL;
        // Integer division truncates toward zero, so negative times need one day less: micros -1
        // gives 0 with remainder -1, hence day -1, the day before day 0.
        const std::int64_t days = t->micros / microsPerDay - (t->micros % microsPerDay < 0 ? 1 : 0);
        day = db::Date{static_cast<std::int32_t>(days)};
    }
    else
        return std::nullopt;
    const db::CivilDate c = db::civilFromDate(day);
    return QDate(c.year, c.month, c.day);
}

} // namespace

report::PrintHeading sheetHeading(const TdmCon& dm, const FisaContAnaliticQuery& ledger,
                                  const desktop::DesktopServices& desktop, const QDateTime& printedAt)
{
    QString account;
    // Only an open query's parameters count; if pConts appears more than once, the last one with a
    // value wins.
    if (ledger.dsFisaContAnalitic.active())
        for (const db::Param& p : ledger.dsFisaContAnalitic.params())
            if (p.name == "pConts" && p.value)
                account = QString::fromStdString(*p.value);
    QString period;
    if (dm.dsDataList.active() && !dm.dsDataList.isEmpty()) {
        const auto start = dayOf(dm.dsDataList.value("data_incep"));
        const auto end = dayOf(dm.dsDataList.value("data_sf"));
        // The period is shown only when both ends hold a date or timestamp.
        if (start && end)
            period = desktop.shortDateText(*start) + QStringLiteral(" - ") + desktop.shortDateText(*end);
    }
    const QString printed = desktop.shortDateText(printedAt.date()) + QLatin1Char(' ')
        + printedAt.time().toString(QStringLiteral("HH:mm"));

    report::PrintHeading heading;
    heading.title = QStringLiteral("Fisa De Cont Analitic");
    // The database appears in parentheses only when one is set.
    heading.left = dm.glDataBase.isEmpty() ? dm.glNumeFirma
                                           : QStringLiteral("%1 (%2)").arg(dm.glNumeFirma, dm.glDataBase);
    heading.right = QCoreApplication::translate("ledger", "Operator: %1").arg(dm.glUser);
    heading.detailLeft = QCoreApplication::translate("ledger", "Account: %1").arg(account);
    heading.detailCentre = QCoreApplication::translate("ledger", "Period: %1").arg(period);
    heading.detailRight = QCoreApplication::translate("ledger", "Printed: %1").arg(printed);
    return heading;
}

void showPrintPreview(QWidget* owner, const grid::ViewState& view, const report::PrintHeading& heading)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report::GridPrinter::defaultPageLayout());
    printer.setDocName(QStringLiteral("Fisa De Cont Analitic"));
    QPrintPreviewDialog preview(&printer, owner);
    preview.setObjectName(QStringLiteral("printPreview"));
    preview.setWindowTitle(QStringLiteral("Fisa De Cont Analitic"));
    const report::GridPrinter pages(view, heading);
    // The painter is captured by reference, which holds because exec() is modal and pages outlives
    // it; the preview may ask for a repaint more than once.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&pages](QPrinter* target) { ui::runGuarded([&] { pages.print(*target); }); });
    preview.exec();
}

} // namespace ledger
