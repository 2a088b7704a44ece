/*
 * Keeps the account and whole-month period that the grid's rows answer. A search's criteria wait
 * in pending_ until rowsRead moves them to shown_, and rowsDropped clears them. accountMissing
 * only marks criteria already shown, so it must come after rowsRead. The notes and the workbook's
 * properties are built from shown_ alone.
 */
#include "ShownResult.h"

#include "PeriodRule.h"

#include <QCoreApplication>
#include <QStringList>

namespace ledger {

void ShownResult::searchStarted(const QString& account, const QDate& start, const QDate& end)
{
    // The period is widened to whole months: a search from 15 March to 10 May is kept as the first
    // of March to the last day of May.
    pending_ = Criteria{account, firstDayOfMonth(start), lastDayOfMonth(end)};
}

void ShownResult::rowsRead()
{
    // Rows read with no search pending, such as a reopened ledger, leave the shown criteria as
    // they were.
    if (pending_)
        shown_ = std::move(pending_);
    pending_.reset();
}

void ShownResult::accountMissing(bool missing)
{
    if (shown_)
        shown_->missing = missing;
}

void ShownResult::rowsDropped() { shown_.reset(); }

QString ShownResult::periodText(const Criteria& c, const DateText& dateText) const
{
    return dateText(c.start) + QStringLiteral(" - ") + dateText(c.end);
}

QString ShownResult::staleNote(const QString& account, const std::optional<QDate>& start,
                               const std::optional<QDate>& end, const DateText& dateText) const
{
    if (!shown_)
        return {};
    // The edits hold snapped dates, but compare their months in case a value
    // is read between its change and its snap.
    const bool same = account == shown_->account && start && end && firstDayOfMonth(*start) == shown_->start
        && lastDayOfMonth(*end) == shown_->end;
    // A cleared date edit makes `same` false, so the note appears.
    if (same)
        return {};
    return QCoreApplication::translate("ledger", "result for %1, %2").arg(shown_->account, periodText(*shown_, dateText));
}

QString ShownResult::note(int rowsShown, const QString& account, const std::optional<QDate>& start,
                          const std::optional<QDate>& end, const DateText& dateText) const
{
    QString stale = staleNote(account, start, end, dateText);
    // A stale note takes precedence; with nothing read, or with rows on screen, there is nothing
    // more to say.
    if (!stale.isEmpty() || !shown_ || rowsShown > 0)
        return stale;
    if (shown_->missing)
        return QCoreApplication::translate("ledger", "The account '%1' does not exist").arg(shown_->account);
    return QCoreApplication::translate("ledger", "No rows for the account '%1' in the period %2")
        .arg(shown_->account, periodText(*shown_, dateText));
}

xlsx::DocumentProperties ShownResult::workbookProperties(const QString& company, const DateText& dateText) const
{
    const QString sheet = QStringLiteral("Fisa De Cont Analitic");
    xlsx::DocumentProperties p;
    if (!shown_) {
        // With no rows read, the title is the sheet name alone, followed by " - company" when a
        // company is named.
        p.title = (company.isEmpty() ? sheet : sheet + QStringLiteral(" - ") + company).toStdString();
        p.subject = company.toStdString();
        p.keywords = company.toStdString();
        return p;
    }
    const QString period = periodText(*shown_, dateText);
    QString title = sheet + QLatin1Char(' ') + shown_->account;
    if (!company.isEmpty())
        title += QStringLiteral(" - ") + company;
    p.title = title.toStdString();
    QStringList subject;
    if (!company.isEmpty())
        subject << company;
    subject << QStringLiteral("cont ") + shown_->account << QStringLiteral("perioada ") + period;
    p.subject = subject.join(QStringLiteral(", ")).toStdString();
    QStringList keywords;
    // Empty parts are skipped, so an unnamed company leaves no empty keyword between separators.
    for (const QString& k : {company, shown_->account, dateText(shown_->start), dateText(shown_->end)})
        if (!k.isEmpty())
            keywords << k;
    p.keywords = keywords.join(QStringLiteral("; ")).toStdString();
    return p;
}

} // namespace ledger
