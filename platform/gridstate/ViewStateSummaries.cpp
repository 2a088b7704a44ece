// The summaries part of ViewState: footer, group rows' totals, and the
// First/Last values a statement reads its opening and closing balance from.
#include "ViewState.h"

#include "dataset/Dataset.h"

#include <QCoreApplication>

#include <algorithm>
#include <stdexcept>

namespace grid {

// Checks the kind before changing anything, so a throw leaves the column's summaries as they were;
// None removes the column's entry.
void ViewState::setSummary(int id, SummaryKind kind)
{
    if (!summaryApplies(kind, columnKind(id)))
        throw std::invalid_argument("A " + summaryName(kind).toStdString() + " does not apply to the column "
                                    + column(id).field);
    if (kind == SummaryKind::None)
        summaries_.erase(id);
    else
        summaries_[id] = {kind};
    // Marks the cache stale; the totals are computed again only when a value is next read.
    summariesDirty_ = true;
}

void ViewState::addSummary(int id, SummaryKind kind)
{
    if (kind == SummaryKind::None)
        return;
    if (!summaryApplies(kind, columnKind(id)))
        throw std::invalid_argument("A " + summaryName(kind).toStdString() + " does not apply to the column "
                                    + column(id).field);
    // operator[] creates the column's entry on its first summary; a kind already present is not
    // appended again.
    std::vector<SummaryKind>& kinds = summaries_[id];
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
        kinds.push_back(kind);
    summariesDirty_ = true;
}

SummaryKind ViewState::summary(int id) const
{
    const auto it = summaries_.find(id);
    // An entry with an empty list counts as no summary.
    return it == summaries_.end() || it->second.empty() ? SummaryKind::None : it->second.front();
}

std::vector<SummaryKind> ViewState::summaries(int id) const
{
    const auto it = summaries_.find(id);
    return it == summaries_.end() ? std::vector<SummaryKind>{} : it->second;
}

void ViewState::setFooterVisible(bool visible) { footerVisible_ = visible; }

bool ViewState::summariesShown() const { return footerVisible_ && !summaryColumns().empty(); }

std::vector<int> ViewState::summaryColumns() const
{
    std::vector<int> shown;
    for (int v = 0; v < visibleColumnCount(); ++v)
        if (summaries_.contains(visibleColumn(v)))
            shown.push_back(v);
    return shown;
}

int ViewState::footerLineCount() const
{
    std::size_t lines = 1;
    for (int v : summaryColumns())
        lines = std::max(lines, summaries_.at(visibleColumn(v)).size());
    return static_cast<int>(lines);
}

void ViewState::ensureSummaries() const
{
    // ensure() brings rows_ and groups_ up to date first, because the cache is built from them.
    ensure();
    if (!summariesDirty_)
        return;
    // Entries stay for the columns that keep their summary, so that their
    // memory is reused rather than allocated and faulted in again.
    const db::RowStore* rows = store();
    // A pair is cached only while the column still has that kind, is on screen and the kind is not
    // First or Last; those are read straight from the rows by edgeValue.
    auto wanted = [&](int id, SummaryKind kind) {
        const auto it = summaries_.find(id);
        return it != summaries_.end() && std::find(it->second.begin(), it->second.end(), kind) != it->second.end()
            && visibleIndexOf(id) >= 0 && !isEdgeSummary(kind);
    };
    // Without rows every entry is dropped.
    std::erase_if(summaryCache_, [&](const auto& entry) { return !rows || !wanted(entry.first.first, entry.first.second); });
    // With no cached entry the slot map is released too.
    if (summaryCache_.empty())
        summarySlots_ = {};
    bool added = false;
    for (const auto& [id, kinds] : summaries_)
        for (SummaryKind kind : kinds)
            added = added || wanted(id, kind);
    if (rows && added) {
        // Each shown dataset row is added to its innermost group (or to the
        // one total when nothing is grouped); every other group merges the
        // groups inside it, which come after it in depth-first order.
        const auto innermost = static_cast<std::int16_t>(grouping_.size()) - 1;
        std::vector<std::int32_t>& slotOfRow = summarySlots_;
        // Rows not in rows_, because filtered or excluded, keep slot -1.
        slotOfRow.assign(static_cast<std::size_t>(rows->rowCount()), -1);
        if (grouping_.empty()) {
            for (std::int32_t row : rows_)
                slotOfRow[static_cast<std::size_t>(row)] = 0;
        } else {
            // Only innermost groups own rows, given as the range begin..end of positions in rows_.
            for (std::size_t node = 0; node < groups_.size(); ++node)
                if (groups_[node].level == innermost)
                    for (std::int32_t p = groups_[node].begin; p < groups_[node].end; ++p)
                        slotOfRow[static_cast<std::size_t>(rows_[static_cast<std::size_t>(p)])] = static_cast<std::int32_t>(node);
        }
        for (const auto& [id, kinds] : summaries_) {
            for (SummaryKind kind : kinds) {
                if (!wanted(id, kind))
                    continue;
                const Column& c = columns_[static_cast<std::size_t>(id)];
                ColumnSummary& s = summaryCache_[{id, kind}];
                // One accumulator per group node, or a single one when nothing is grouped.
                s.groups.resize(grouping_.empty() ? 1 : groups_.size());
                s.total = {};
                summarize(*rows, c.field, c.kind, kind, slotOfRow, s.groups);
                if (grouping_.empty()) {
                    // Ungrouped, the single slot is the total and groups is emptied, so groupValue
                    // gives null for any index.
                    s.total = s.groups.front();
                    s.groups.clear();
                    continue;
                }
                // Nodes are walked backwards, so a child is complete before it is merged into its
                // parent; children are found by jumping subtreeEnd. E.g. node 0 (subtreeEnd 3)
                // with children 1 (subtreeEnd 2) and 2 merges 1, then 2.
                for (std::size_t node = groups_.size(); node-- > 0;) {
                    const GroupNode& g = groups_[node];
                    if (g.level != innermost)
                        for (auto child = node + 1; child < static_cast<std::size_t>(g.subtreeEnd);
                             child = static_cast<std::size_t>(groups_[child].subtreeEnd))
                            s.groups[node].merge(s.groups[child]);
                }
                // Top-level nodes are visited by following subtreeEnd from node 0, and only they
                // are added to the total, since each already holds its subgroups.
                for (std::size_t node = 0; node < groups_.size(); node = static_cast<std::size_t>(groups_[node].subtreeEnd))
                    s.total.merge(s.groups[node]);
            }
        }
    }
    summariesDirty_ = false;
}

// Null when the pair is not cached: the kind is not chosen, the column is hidden, the kind is
// First or Last, or there are no rows.
const ViewState::ColumnSummary* ViewState::columnSummary(int id, SummaryKind kind) const
{
    ensureSummaries();
    const auto it = summaryCache_.find({id, kind});
    return it == summaryCache_.end() ? nullptr : &it->second;
}

CellValue ViewState::edgeValue(std::int32_t begin, std::int32_t end, int id, SummaryKind kind) const
{
    // The value of the first (last) row that has one, in the order shown: a
    // group's rows are a range of rows_, inner groups included.
    if (kind == SummaryKind::First) {
        for (std::int32_t p = begin; p < end; ++p)
            if (CellValue v = columnValue(rows_[static_cast<std::size_t>(p)], id); !isNull(v))
                return v;
    } else {
        // p-- > begin walks from end-1 down to begin; the result is null when no row in the range
        // has a value.
        for (std::int32_t p = end; p-- > begin;)
            if (CellValue v = columnValue(rows_[static_cast<std::size_t>(p)], id); !isNull(v))
                return v;
    }
    return {};
}

CellValue ViewState::footerValue(int id, SummaryKind kind) const
{
    const std::vector<SummaryKind> kinds = summaries(id);
    // A kind the column lacks, or a column hidden by grouping, gives null.
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end() || visibleIndexOf(id) < 0)
        return {};
    if (isEdgeSummary(kind)) {
        // First and Last read rows_ over every shown row, so the pipeline is brought up to date
        // first.
        ensure();
        return store() ? edgeValue(0, static_cast<std::int32_t>(rows_.size()), id, kind) : CellValue{};
    }
    const ColumnSummary* s = columnSummary(id, kind);
    // The accumulated total is turned into a value by summaryValue, by the kind and the column's
    // type.
    return s ? summaryValue(s->total, kind, columnKind(id)) : CellValue{};
}

CellValue ViewState::groupValue(int groupIndex, int id, SummaryKind kind) const
{
    const std::vector<SummaryKind> kinds = summaries(id);
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end() || visibleIndexOf(id) < 0)
        return {};
    if (isEdgeSummary(kind)) {
        ensure();
        if (!store() || groupIndex < 0 || static_cast<std::size_t>(groupIndex) >= groups_.size())
            return {};
        const GroupNode& g = groups_[static_cast<std::size_t>(groupIndex)];
        return edgeValue(g.begin, g.end, id, kind);
    }
    const ColumnSummary* s = columnSummary(id, kind);
    // Without grouping s->groups is empty, so every group index gives null.
    if (!s || groupIndex < 0 || static_cast<std::size_t>(groupIndex) >= s->groups.size())
        return {};
    return summaryValue(s->groups[static_cast<std::size_t>(groupIndex)], kind, columnKind(id));
}

QString ViewState::summaryLabel(int id, SummaryKind kind, const CellValue& value, bool inGroupRow) const
{
    const QString text = format_.summaryText(value);
    // A group row names the column: a Sum reads "caption: value", any other kind reads "<kind> of
    // <caption>: value".
    if (inGroupRow)
        return (kind == SummaryKind::Sum ? column(id).caption
                                          : QCoreApplication::translate("grid", "%1 of %2").arg(summaryName(kind), column(id).caption))
            + QStringLiteral(": ") + text;
    // The footer sits under its column, so a Sum shows its bare value and any other kind is
    // prefixed with its name.
    return kind == SummaryKind::Sum ? text : summaryName(kind) + QStringLiteral(": ") + text;
}

QString ViewState::footerText(int id, SummaryKind kind) const
{
    if (kind == SummaryKind::None || visibleIndexOf(id) < 0)
        return {};
    return summaryLabel(id, kind, footerValue(id, kind), false);
}

QString ViewState::footerText(int id) const
{
    QStringList lines;
    // One line per chosen kind, in the order the kinds were chosen.
    for (SummaryKind kind : summaries(id))
        lines.push_back(footerText(id, kind));
    return lines.join(QLatin1Char('\n'));
}

QString ViewState::groupSummaryText(int groupIndex) const
{
    // Group rows carry summaries only while the footer is shown.
    if (!footerVisible_)
        return {};
    // Opening values first, closing values last, the rest between them in
    // the columns' order.
    QStringList first, middle, last;
    // Only visible columns with a summary are walked; hidden columns would give null anyway.
    for (int v : summaryColumns()) {
        const int id = visibleColumn(v);
        for (SummaryKind kind : summaries(id)) {
            // First values go to the front and Last values to the end, each bucket keeping the
            // columns' left-to-right order.
            QStringList& part = kind == SummaryKind::First ? first : kind == SummaryKind::Last ? last : middle;
            part.push_back(summaryLabel(id, kind, groupValue(groupIndex, id, kind), true));
        }
    }
    // Labels are separated by three spaces.
    return (first + middle + last).join(QStringLiteral("   "));
}

} // namespace grid
