#pragma once

#include "xlsx/CorePropertiesXml.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace ledger {

// The account and the whole-month period that the grid's rows were read
// for. The edits may change after a search; the rows do not follow them
// until the next search, so the window says what the rows are for whenever
// the edits ask for something else, and an export names them in its file.
class ShownResult {
public:
    using DateText = std::function<QString(const QDate&)>;

    // A search is about to read rows for these edits' contents; they become
    // the shown criteria once its rows are in (rowsRead).
    void searchStarted(const QString& account, const QDate& start, const QDate& end);
    void rowsRead();
    // The search that read the shown rows found none and the chart of
    // accounts lacks the account: the note says the account does not exist.
    void accountMissing(bool missing);
    // The rows are gone (the ledger failed or was closed).
    void rowsDropped();

    bool hasRows() const { return shown_.has_value(); }

    // Empty while the edits ask for the rows shown (after the month snap) or
    // nothing was read; otherwise a line naming the account and period the
    // rows are for.
    QString staleNote(const QString& account, const std::optional<QDate>& start, const std::optional<QDate>& end,
                      const DateText& dateText) const;
    // The stale note when there is one; otherwise, when the search read no
    // row, a line saying so that quotes the account as typed (a stray blank
    // shows between the quotes), or that the account does not exist.
    QString note(int rowsShown, const QString& account, const std::optional<QDate>& start,
                 const std::optional<QDate>& end, const DateText& dateText) const;

    // Title, subject and keywords naming the company and, when rows were
    // read, their account and period.
    xlsx::DocumentProperties workbookProperties(const QString& company, const DateText& dateText) const;

private:
    struct Criteria {
        QString account;
        QDate start; // first day of its month
        QDate end;   // last day of its month
        bool missing = false; // not in the chart of accounts
    };

    QString periodText(const Criteria& c, const DateText& dateText) const;

    std::optional<Criteria> pending_;
    std::optional<Criteria> shown_;
};

} // namespace ledger
