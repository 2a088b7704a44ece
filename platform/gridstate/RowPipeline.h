#pragma once

#include "CellValue.h"
#include "ColumnDef.h"
#include "ValueFilter.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace db {
class Dataset;
class RowStore;
}

namespace grid {

class ColumnIndex;
class ColumnLayout;
class DisplayFormat;

// A group row of the shown sequence.
struct GroupRow {
    int column = -1;   // id of the grouping column
    int level = 0;     // 0 for the outermost grouping column
    int count = 0;     // data rows in the group, inner levels included
    int firstRow = -1; // the group's first dataset row in the order shown (it holds the group's value)
    int lastRow = -1;  // and its last
    CellValue value;   // the grouping column's typed value
    bool expanded = false;
    int index = -1;      // the group among all groups, depth first: what its summaries are asked by
    int innerGroups = 0; // groups nested in it, all levels: with `count`, the rows under it when all are expanded
};

// Receives the shown sequence with every group expanded: what the export writes.
class SequenceVisitor {
public:
    virtual ~SequenceVisitor() = default;
    virtual void groupRow(const GroupRow& group) = 0;
    // A data row; its typed cells come from ViewState::value(datasetRow, i).
    virtual void dataRow(int datasetRow) = 0;
    // After the last row of a group, inner groups included: where a group's
    // closing figures go.
    virtual void groupEnd(const GroupRow&) {}
};

// The dataset's rows on their way to the screen: left out by the owner's
// rule, filtered, sorted, grouped, expanded. It keeps the sort keys, the
// value filters, the filter-row conditions, the grouping columns and which
// groups are expanded, and rebuilds the sequence lazily, when it is next
// read. The work runs on arrays of row indexes and on integer ranks of each
// column's distinct values (ColumnIndex).
//
// It reads the columns and the display texts of the ViewState that holds it.
class RowPipeline {
public:
    // A group of the sequence, depth first; its rows are a range of rows().
    struct GroupNode {
        std::int32_t begin; // range in rows()
        std::int32_t end;
        std::int32_t subtreeEnd; // first node after this group's inner groups
        std::int16_t level;
        bool expanded;
    };
    using RowExclusion = std::function<std::vector<std::uint8_t>(const db::Dataset&)>;

    RowPipeline(const ColumnLayout& columns, const DisplayFormat& format);
    ~RowPipeline();
    RowPipeline(const RowPipeline&) = delete;
    RowPipeline& operator=(const RowPipeline&) = delete;

    void setDataset(const db::Dataset* dataset) { dataset_ = dataset; }
    const db::Dataset* dataset() const { return dataset_; }
    void setCollationLocale(const QLocale& locale) { collationLocale_ = locale; }
    const QLocale& collationLocale() const { return collationLocale_; }
    // Everything the view decides starts afresh (new columns).
    void reset();
    // The dataset's rows, or the texts they are compared by, changed.
    void dataChanged();
    // The rows the sequence holds now; each rebuild gives a new number.
    std::uint64_t generation() const
    {
        ensure();
        return generation_;
    }

    void setRowExclusion(RowExclusion rule);
    bool hasRowExclusion() const { return static_cast<bool>(exclusion_); }
    int excludedRowCount() const;

    // ---- Sorting
    const std::vector<SortKey>& sortKeys() const { return sortKeys_; }
    std::optional<SortOrder> sortOrder(int id) const;
    void sortBy(int id, SortOrder order);
    void addSortKey(int id, SortOrder order);
    void removeSortKey(int id);
    void clearSorting();

    // ---- Filtering
    void setValueFilter(int id, ValueFilter filter);
    const ValueFilter* valueFilter(int id) const;
    QStringList filterChoices(int id) const;
    void setFilterText(int id, const QString& text);
    QString filterText(int id) const;
    bool hasFilter() const { return !valueFilters_.empty() || !filterTexts_.empty(); }
    void clearFilter();
    // The display texts changed from `before`: value filters on amount
    // columns are rewritten in the new texts, so the same rows stay shown.
    void rewriteAmountFilters(const DisplayFormat& before);

    // ---- Grouping (the grouped columns' ids; the caller keeps the column
    // layout's visible columns in step)
    const std::vector<int>& grouping() const { return grouping_; }
    void groupBy(int id, int level);
    bool ungroup(int id);
    void clearGrouping();
    void expandAll();
    void collapseAll();
    bool setExpanded(int shownRow, bool expanded);
    int groupContentRows(int shownRow) const;

    // ---- The sequence
    int rowCount() const;
    bool isGroupRow(int shownRow) const;
    int datasetRow(int shownRow) const;
    GroupRow groupRow(int shownRow) const;
    int shownRowOf(int datasetRow) const;
    int filteredRowCount() const;
    int dataPosition(int shownRow) const;
    CellValue columnValue(int datasetRow, int id) const;
    void visitAllExpanded(SequenceVisitor& visitor) const;

    // The filtered rows in the order shown and their groups, depth first:
    // what the summaries add up. Current after ensure().
    void ensure() const;
    const std::vector<std::int32_t>& rows() const { return rows_; }
    const std::vector<GroupNode>& groups() const { return groups_; }
    const db::RowStore* store() const;

    std::size_t bytesUsed() const;

private:
    enum class Stage { Clean, Shown, Rows };

    void invalidate(Stage stage);
    void rebuildRows() const;
    void filterRows() const;
    void sortRows() const;
    void buildGroups(int level, std::int32_t begin, std::int32_t end) const;
    void markExpansion() const;
    void rebuildShown() const;
    ColumnIndex& index(int id) const;
    void dropUnusedIndexes() const;
    std::vector<db::Value> groupPath(std::size_t node) const;
    int contentRows(std::size_t node) const;
    GroupRow groupOf(std::size_t node) const;
    const std::vector<std::uint8_t>* excludedRows() const;

    const ColumnLayout& columns_;
    const DisplayFormat& format_;
    const db::Dataset* dataset_ = nullptr;
    QLocale collationLocale_;
    std::vector<SortKey> sortKeys_;
    std::map<int, ValueFilter> valueFilters_;
    std::map<int, QString> filterTexts_;
    std::vector<int> grouping_;
    bool expandedByDefault_ = false;
    std::set<std::vector<db::Value>> toggledGroups_; // paths of groups not in the default state
    RowExclusion exclusion_;
    mutable std::vector<std::uint8_t> excluded_; // by dataset row, from exclusion_
    mutable int excludedCount_ = 0;
    mutable bool exclusionDirty_ = true;

    mutable Stage dirty_ = Stage::Rows;
    mutable std::uint64_t generation_ = 0;
    mutable std::map<int, std::unique_ptr<ColumnIndex>> indexes_; // by field
    mutable std::vector<std::int32_t> rows_;                       // filtered dataset rows, sorted
    mutable std::vector<GroupNode> groups_;                        // depth first
    mutable std::vector<std::int32_t> shown_; // grouped: >= 0 a position in rows_, < 0 group -(n+1)
};

} // namespace grid
