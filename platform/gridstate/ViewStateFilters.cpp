/*
 * Keeps the per-column value filters and filter-row texts, phrases them for the filter bar, lists
 * a column's filter choices and builds the filtered list of dataset rows. Every setter invalidates
 * Stage::Rows, so the list is rebuilt by filterRows on the next read. Value filters compare
 * display texts from format_, so they depend on the current display format. filterRows applies the
 * row exclusion before any condition.
 */
#include "ViewState.h"

#include "ColumnIndex.h"

#include "dataset/Dataset.h"

#include <QCollator>
#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <set>

namespace grid {

// ---- Filtering ----

void ViewState::setValueFilter(int id, ValueFilter filter)
{
    // An empty filter is removed rather than stored, so the description and the row pass do not
    // see it.
    if (filter.isEmpty())
        valueFilters_.erase(id);
    else
        valueFilters_[id] = std::move(filter);
    invalidate(Stage::Rows);
}

const ValueFilter* ViewState::valueFilter(int id) const
{
    const auto it = valueFilters_.find(id);
    return it == valueFilters_.end() ? nullptr : &it->second;
}

void ViewState::setFilterText(int id, const QString& text)
{
    if (text.isEmpty())
        filterTexts_.erase(id);
    else
        filterTexts_[id] = text;
    invalidate(Stage::Rows);
}

QString ViewState::filterText(int id) const
{
    const auto it = filterTexts_.find(id);
    return it == filterTexts_.end() ? QString() : it->second;
}

void ViewState::clearFilter()
{
    valueFilters_.clear();
    filterTexts_.clear();
    invalidate(Stage::Rows);
}

QStringList ViewState::filterChoices(int id) const
{
    QStringList choices;
    const db::RowStore* rows = store();
    if (!rows)
        return choices;
    ColumnIndex& idx = index(id);
    // ranks maps each value id to its place in collation order; byRank inverts it so that the walk
    // below visits value ids in sorted order, e.g. ranks {2,0,1} gives byRank {1,2,0}.
    const std::vector<std::uint32_t>& ranks = idx.ranks(*rows, collationLocale_);
    std::vector<std::uint32_t> byRank(ranks.size());
    for (std::uint32_t i = 0; i < ranks.size(); ++i)
        byRank[ranks[i]] = i;
    // Distinct values can share one display text; each text is offered once, at the place of its
    // first value.
    QSet<QString> seen;
    for (std::uint32_t valueId : byRank) {
        const CellValue v = idx.value(*rows, valueId);
        if (isBlank(v))
            continue;
        QString t = format_.text(v);
        if (!seen.contains(t)) {
            seen.insert(t);
            choices.push_back(std::move(t));
        }
    }
    return choices;
}

QString ViewState::filterDescription() const
{
    QStringList parts;
    // Numeric mode sorts digits by their value, so "2" comes before "10"; the set's own order is
    // not used.
    QCollator collator(collationLocale_);
    collator.setNumericMode(true);
    for (int id : order_) {
        const QString& caption = column(id).caption;
        if (const ValueFilter* vf = valueFilter(id)) {
            QStringList values(vf->values.begin(), vf->values.end());
            std::sort(values.begin(), values.end(), collator);
            QString part = caption;
            // A filter without ticked texts is phrased as " is blank".
            if (values.isEmpty())
                part += QCoreApplication::translate("grid", " is blank");
            else if (values.size() == 1)
                part += QCoreApplication::translate("grid", " is %1").arg(values.front());
            else
                part += QCoreApplication::translate("grid", " is one of %1").arg(values.join(QStringLiteral(", ")));
            // " or blank" is added only after listed values, since the empty case has already said
            // blank.
            if (!values.isEmpty() && vf->blanks)
                part += QCoreApplication::translate("grid", " or blank");
            parts.push_back(part);
        }
        const QString text = filterText(id);
        if (!text.isEmpty())
            parts.push_back(caption + QCoreApplication::translate("grid", " contains \"%1\"").arg(text));
    }
    // Parts follow the on-screen column order, a column's value filter before its contains-text,
    // all joined with " and ".
    return parts.join(QCoreApplication::translate("grid", " and "));
}

void ViewState::filterRows() const
{
    const db::RowStore& rows = *store();
    const int n = rows.rowCount();

    // Each condition is decided once per distinct value; rows then only look
    // up their value's verdict.
    struct Test {
        const ColumnIndex* index;
        std::vector<std::uint8_t> pass;
    };
    std::vector<Test> tests;
    // A std::set visits each filtered column once, in id order, even when it has both kinds of
    // condition.
    std::set<int> ids;
    for (const auto& [id, f] : valueFilters_)
        ids.insert(id);
    for (const auto& [id, t] : filterTexts_)
        ids.insert(id);
    for (int id : ids) {
        ColumnIndex& idx = index(id);
        const ValueFilter* vf = valueFilter(id);
        const QString contains = filterText(id);
        // The verdicts are indexed by value id and sized by the index's idCount, so the row loop
        // can look them up with idx.id(row).
        Test test{&idx, std::vector<std::uint8_t>(idx.idCount(), 0)};
        for (std::uint32_t valueId = 0; valueId < idx.idCount(); ++valueId) {
            const CellValue v = idx.value(rows, valueId);
            const QString t = format_.text(v);
            bool ok = true;
            // A blank value passes only when blanks are ticked; any other value passes only when
            // its display text is among the ticked texts.
            if (vf)
                ok = isBlank(v) ? vf->blanks : vf->values.contains(t);
            // The contains-text is checked only if the value filter passed, so both conditions
            // must hold.
            if (ok && !contains.isEmpty())
                ok = t.contains(contains, Qt::CaseInsensitive);
            test.pass[valueId] = ok ? 1 : 0;
        }
        tests.push_back(std::move(test));
    }

    const std::vector<std::uint8_t>* excluded = excludedRows();
    // With no condition and no exclusion every dataset row is kept, in dataset order 0..n-1.
    if (tests.empty() && !excluded) {
        rows_.resize(static_cast<std::size_t>(n));
        std::iota(rows_.begin(), rows_.end(), 0);
        return;
    }
    rows_.reserve(static_cast<std::size_t>(n));
    for (int row = 0; row < n; ++row) {
        // Excluded rows are skipped before any test is looked up.
        if (excluded && (*excluded)[static_cast<std::size_t>(row)])
            continue;
        bool ok = true;
        // The first failing test ends the row's checks.
        for (const Test& t : tests)
            if (!t.pass[t.index->id(row)]) {
                ok = false;
                break;
            }
        if (ok)
            rows_.push_back(row);
    }
    // The reserve was for every row; capacity the filter left unused is given back.
    rows_.shrink_to_fit();
}

} // namespace grid
