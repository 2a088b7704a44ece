/*
 * Builds the readable phrases that describe a view from translated fragments and the texts the
 * ViewState formats: its filters, its summaries in the footer and in group rows, and the current
 * record.
 */
#include "Phrases.h"

#include "ViewState.h"

#include <QCollator>
#include <QCoreApplication>

#include <algorithm>

namespace grid {

QString blanksText()
{
    return QCoreApplication::translate("gridstate", "(Blanks)");
}

QString groupRowText(const ViewState& state, const GroupRow& group)
{
    const QString value = isBlank(group.value) ? blanksText() : state.text(group.value);
    // One arg() call: a value holding "%1" stays as written, where a second
    // call would put the count in its place.
    return QStringLiteral("%1: %2 (%3)").arg(state.column(group.column).caption, value, QString::number(group.count));
}

QString filterPhrase(const ViewState& state)
{
    QStringList parts;
    QCollator collator(state.collationLocale());
    // Numeric mode sorts "2" before "10" among the listed values.
    collator.setNumericMode(true);
    for (int id : state.columnOrder()) {
        const QString& caption = state.column(id).caption;
        if (const ValueFilter* vf = state.valueFilter(id)) {
            QStringList values(vf->values.begin(), vf->values.end());
            std::sort(values.begin(), values.end(), collator);
            QString part = caption;
            // An empty value list reads "is blank", which already names blanks, so " or blank" is
            // added only after listed values.
            if (values.isEmpty())
                part += QCoreApplication::translate("gridstate", " is blank");
            else if (values.size() == 1)
                part += QCoreApplication::translate("gridstate", " is %1").arg(values.front());
            else
                part += QCoreApplication::translate("gridstate", " is one of %1").arg(values.join(QStringLiteral(", ")));
            if (!values.isEmpty() && vf->blanks)
                part += QCoreApplication::translate("gridstate", " or blank");
            parts.push_back(part);
        }
        const QString text = state.filterText(id);
        if (!text.isEmpty())
            parts.push_back(caption + QCoreApplication::translate("gridstate", " contains \"%1\"").arg(text));
    }
    // Example: Account is one of 100, 200 or blank and Memo contains "rent".
    return parts.join(QCoreApplication::translate("gridstate", " and "));
}

QString severalCurrenciesText()
{
    return QCoreApplication::translate("gridstate", "not added: several currencies");
}

QString summaryPhrase(const ViewState& state, int id, SummaryKind kind, const CellValue& value, bool inGroupRow,
                      bool severalCurrencies)
{
    // With several currencies the total is replaced by a notice, not shown as a number.
    const QString text = severalCurrencies ? severalCurrenciesText() : state.format().summaryText(value);
    const QString& caption = state.column(id).caption;
    // In a group row the column has to be named: a sum reads "<caption>: <total>" and other kinds
    // read "<name> of <caption>: <total>"; in the footer a sum is the bare total.
    if (inGroupRow)
        return (kind == SummaryKind::Sum ? caption
                                          : QCoreApplication::translate("gridstate", "%1 of %2").arg(summaryName(kind), caption))
            + QStringLiteral(": ") + text;
    return kind == SummaryKind::Sum ? text : summaryName(kind) + QStringLiteral(": ") + text;
}

QString footerPhrase(const ViewState& state, int id, SummaryKind kind)
{
    // Nothing for a column without a summary or a column grouped off the screen.
    if (kind == SummaryKind::None || state.visibleIndexOf(id) < 0)
        return {};
    return summaryPhrase(state, id, kind, state.footerValue(id, kind), false, state.severalCurrencies(id, kind));
}

QString recordPhrase(int record, int records, int hidden)
{
    // record is 0-based and -1 for none: record 4 of 120 with 3 hidden reads "Record 5 of 120 (3
    // hidden)", and no record reads "Record 0 of 120".
    QString text = QCoreApplication::translate("gridstate", "Record %1 of %2").arg(record < 0 ? 0 : record + 1).arg(records);
    if (hidden > 0)
        text += QCoreApplication::translate("gridstate", " (%1 hidden)").arg(hidden);
    return text;
}

QString groupSummaryPhrase(const ViewState& state, int groupIndex)
{
    if (!state.footerVisible())
        return {};
    // Opening values first, closing values last, the rest between them in
    // the columns' order.
    QStringList first, middle, last;
    for (int v : state.summaryColumns()) {
        // summaryColumns() gives visible indexes, which are mapped here to column ids.
        const int id = state.visibleColumn(v);
        for (SummaryKind kind : state.summaries(id)) {
            QStringList& part = kind == SummaryKind::First ? first : kind == SummaryKind::Last ? last : middle;
            part.push_back(summaryPhrase(state, id, kind, state.groupValue(groupIndex, id, kind), true,
                                         state.severalCurrencies(id, kind, groupIndex)));
        }
    }
    // Three spaces separate the phrases.
    return (first + middle + last).join(QStringLiteral("   "));
}

} // namespace grid
