// The filtering part of RowPipeline: the value filters, the filter row's
// conditions and the owner's rule that leaves rows out before them.
#include "RowPipeline.h"

#include "ColumnIndex.h"
#include "ColumnLayout.h"
#include "DisplayFormat.h"

#include "dataset/Dataset.h"

#include <QSet>

#include <algorithm>
#include <numeric>
#include <set>

namespace grid {

void RowPipeline::setValueFilter(int id, ValueFilter filter)
{
    // An empty filter removes the entry, so hasFilter() becomes false once none are left.
    if (filter.isEmpty())
        valueFilters_.erase(id);
    else
        valueFilters_[id] = std::move(filter);
    invalidate(Stage::Rows);
}

const ValueFilter* RowPipeline::valueFilter(int id) const
{
    const auto it = valueFilters_.find(id);
    return it == valueFilters_.end() ? nullptr : &it->second;
}

void RowPipeline::setFilterText(int id, const QString& text)
{
    if (text.isEmpty())
        filterTexts_.erase(id);
    else
        filterTexts_[id] = text;
    invalidate(Stage::Rows);
}

QString RowPipeline::filterText(int id) const
{
    const auto it = filterTexts_.find(id);
    return it == filterTexts_.end() ? QString() : it->second;
}

void RowPipeline::clearFilter()
{
    valueFilters_.clear();
    filterTexts_.clear();
    invalidate(Stage::Rows);
}

QStringList RowPipeline::filterChoices(int id) const
{
    QStringList choices;
    const db::RowStore* rows = store();
    if (!rows)
        return choices;
    ColumnIndex& idx = index(id);
    // ranks maps value id to rank. Inverting it lists the value ids in collation order.
    const std::vector<std::uint32_t>& ranks = idx.ranks(*rows, collationLocale_);
    std::vector<std::uint32_t> byRank(ranks.size());
    for (std::uint32_t i = 0; i < ranks.size(); ++i)
        byRank[ranks[i]] = i;
    // Blanks are left out, and values that show the same text appear once.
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

void RowPipeline::rewriteAmountFilters(const DisplayFormat& before)
{
    // A value filter holds display texts: on an amount column it is
    // rewritten in the new texts, so the same rows stay shown.
    if (const db::RowStore* rows = store())
        for (auto& [id, filter] : valueFilters_) {
            // Only Float columns are rewritten; the blanks flag is kept as it is.
            if (columns_.at(id).kind != db::FieldKind::Float)
                continue;
            const ColumnIndex& idx = index(id);
            QSet<QString> values;
            // A value stays selected if its text under `before` was selected, e.g. an amount
            // written "1,234.50" before and "1 234,50" now.
            for (std::uint32_t valueId = 0; valueId < idx.idCount(); ++valueId) {
                const CellValue v = idx.value(*rows, valueId);
                if (!isBlank(v) && filter.values.contains(before.text(v)))
                    values.insert(format_.text(v));
            }
            filter.values = std::move(values);
        }
    invalidate(Stage::Rows);
}

void RowPipeline::filterRows() const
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
    std::set<int> ids;
    for (const auto& [id, f] : valueFilters_)
        ids.insert(id);
    for (const auto& [id, t] : filterTexts_)
        ids.insert(id);
    for (int id : ids) {
        ColumnIndex& idx = index(id);
        const ValueFilter* vf = valueFilter(id);
        const QString contains = filterText(id);
        Test test{&idx, std::vector<std::uint8_t>(idx.idCount(), 0)};
        for (std::uint32_t valueId = 0; valueId < idx.idCount(); ++valueId) {
            const CellValue v = idx.value(rows, valueId);
            const QString t = format_.text(v);
            bool ok = true;
            if (vf)
                ok = isBlank(v) ? vf->blanks : vf->values.contains(t);
            if (ok && !contains.isEmpty())
                ok = t.contains(contains, Qt::CaseInsensitive);
            test.pass[valueId] = ok ? 1 : 0;
        }
        tests.push_back(std::move(test));
    }

    const std::vector<std::uint8_t>* excluded = excludedRows();
    // With nothing to filter or exclude, every row is kept in dataset order.
    if (tests.empty() && !excluded) {
        rows_.resize(static_cast<std::size_t>(n));
        std::iota(rows_.begin(), rows_.end(), 0);
        return;
    }
    rows_.reserve(static_cast<std::size_t>(n));
    for (int row = 0; row < n; ++row) {
        // The exclusion rule applies before the filters. A row must then pass every column's test,
        // and the first failure stops its checks.
        if (excluded && (*excluded)[static_cast<std::size_t>(row)])
            continue;
        bool ok = true;
        for (const Test& t : tests)
            if (!t.pass[t.index->id(row)]) {
                ok = false;
                break;
            }
        if (ok)
            rows_.push_back(row);
    }
    rows_.shrink_to_fit();
}

void RowPipeline::setRowExclusion(RowExclusion rule)
{
    exclusion_ = std::move(rule);
    // The rule is run at the next read, not here.
    exclusionDirty_ = true;
    invalidate(Stage::Rows);
}

int RowPipeline::excludedRowCount() const
{
    // 0 without a rule or a store.
    return excludedRows() ? excludedCount_ : 0;
}

const std::vector<std::uint8_t>* RowPipeline::excludedRows() const
{
    if (!exclusion_ || !store())
        return nullptr;
    // The rule runs once per dataset change or new rule. Its answer is padded with zeros, leaving
    // unanswered rows shown, or cut to the store's row count. The count is the number of nonzero
    // entries.
    if (exclusionDirty_) {
        excluded_ = exclusion_(*dataset_);
        // A rule that answers for fewer rows leaves the others shown.
        excluded_.resize(static_cast<std::size_t>(store()->rowCount()), 0);
        excludedCount_ = static_cast<int>(std::count_if(excluded_.begin(), excluded_.end(), [](std::uint8_t b) { return b != 0; }));
        exclusionDirty_ = false;
    }
    return &excluded_;
}

} // namespace grid
