#pragma once

#include "CellValue.h"
#include "ColumnDef.h"
#include "DisplayFormat.h"
#include "Summary.h"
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
}

namespace grid {

class ColumnIndex;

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

// The one truth of what a grid shows. Given a dataset and the declared
// columns it keeps the on-screen column order, the sort keys, the value
// filters, the filter-row conditions, the grouping columns and which groups
// are expanded, and turns the dataset's rows into the shown sequence of group
// rows and data rows. The widget paints that sequence; the export visits it.
//
// Columns are named by their id, the position in the declared list; a visible
// index counts the columns on screen, left to right. Grouped columns leave the
// header and come back to their place when ungrouped.
//
// Sorting, filtering and grouping run on arrays of row indexes and on integer
// ranks of each column's distinct values; the sequence is rebuilt lazily,
// when it is next read.
class ViewState {
public:
    static constexpr int defaultColumnWidth = 80;

    ViewState();
    ~ViewState();
    ViewState(const ViewState&) = delete;
    ViewState& operator=(const ViewState&) = delete;

    // ---- Binding
    // Binds the columns to the dataset's fields by name; throws the dataset's
    // "Field '<name>' not found" error when a column names an undeclared field.
    void setDataset(const db::Dataset* dataset);
    const db::Dataset* dataset() const { return dataset_; }
    // Declares the columns; order, sorting, filters and grouping start afresh.
    void setColumns(std::vector<ColumnDef> columns);
    // The locale of the display texts and of the text collation.
    void setLocale(const QLocale& locale);
    const DisplayFormat& format() const { return format_; }
    // The dataset's rows changed (opened, refreshed, closed, a row posted).
    void dataChanged();

    // ---- Options of the view
    // Fractional numbers in two decimals with the locale's thousands
    // separators (DisplayFormat), in the grid, its summaries, the value
    // filter, print and whatever else reads the texts here; the workbook
    // gives such cells a matching number format. Off by default. Value
    // filters on amount columns are rewritten in the new texts, so a change
    // keeps the rows shown.
    void setAmountsInTwoDecimals(bool on);
    bool amountsInTwoDecimals() const { return format_.amountsInTwoDecimals(); }
    // A rule of the owner's that leaves dataset rows out of the view before
    // any filter, sort or grouping: given the dataset, it marks the rows to
    // leave out with 1 (a vector of the dataset's row count). The grid knows
    // nothing of what the rows mean; the rule is asked again whenever the
    // rows change. An empty rule shows every row.
    using RowExclusion = std::function<std::vector<std::uint8_t>(const db::Dataset&)>;
    void setRowExclusion(RowExclusion rule);
    bool hasRowExclusion() const { return static_cast<bool>(exclusion_); }
    // The dataset rows the rule leaves out now.
    int excludedRowCount() const;

    // ---- Columns
    int columnCount() const { return static_cast<int>(columns_.size()); }
    const ColumnDef& column(int id) const { return columns_[static_cast<std::size_t>(id)].def; }
    db::FieldKind columnKind(int id) const { return columns_[static_cast<std::size_t>(id)].kind; }
    int columnWidth(int id) const;
    void setColumnWidth(int id, int width);
    int visibleColumnCount() const { return static_cast<int>(visible_.size()); }
    int visibleColumn(int visibleIndex) const { return visible_[static_cast<std::size_t>(visibleIndex)]; }
    int visibleIndexOf(int id) const; // -1 while the column is grouped
    // Moves a visible column so that it ends at `visibleIndex`.
    void moveColumn(int id, int visibleIndex);
    // Every column id in on-screen order, grouped ones at the place they
    // return to. setColumnOrder takes such a list (a restored layout); ids
    // it leaves out or repeats, or does not know, are dropped, and the
    // missing ones follow in their declared order.
    const std::vector<int>& columnOrder() const { return order_; }
    void setColumnOrder(const std::vector<int>& order);

    // ---- Sorting
    const std::vector<SortKey>& sortKeys() const { return sortKeys_; }
    std::optional<SortOrder> sortOrder(int id) const;
    void sortBy(int id, SortOrder order);     // the column becomes the only sort key
    void addSortKey(int id, SortOrder order); // appended, or its order changed in place
    void removeSortKey(int id);
    void clearSorting();

    // ---- Filtering
    // An empty filter removes the column's value filter.
    void setValueFilter(int id, ValueFilter filter);
    const ValueFilter* valueFilter(int id) const;
    // The column's distinct display texts in value order, blanks left out:
    // what the value filter offers to tick.
    QStringList filterChoices(int id) const;
    // The filter row's condition: rows whose display text contains `text`,
    // ignoring case. An empty text removes the condition.
    void setFilterText(int id, const QString& text);
    QString filterText(int id) const;
    bool hasFilter() const { return !valueFilters_.empty() || !filterTexts_.empty(); }
    void clearFilter();
    // The active filter in words, for the filter bar.
    QString filterDescription() const;

    // ---- Grouping
    const std::vector<int>& groupColumns() const { return grouping_; }
    // Groups by the column at `level` (-1: innermost). Groups start collapsed.
    void groupBy(int id, int level = -1);
    void ungroup(int id);
    void clearGrouping();
    void expandAll();
    void collapseAll();
    // Expands or collapses the group row at `shownRow`; false when nothing changed.
    bool setExpanded(int shownRow, bool expanded);
    // The rows shown under the group row at `shownRow` while it is expanded.
    int groupContentRows(int shownRow) const;

    // ---- The shown sequence
    int rowCount() const;
    bool isGroupRow(int shownRow) const;
    int datasetRow(int shownRow) const; // -1 for a group row
    GroupRow groupRow(int shownRow) const;
    // The shown row of a dataset row, or the innermost shown group holding it
    // while its group is collapsed; -1 when the filter hides it.
    int shownRowOf(int datasetRow) const;
    // Data rows that pass the filter.
    int filteredRowCount() const;
    // The place of a shown row among those data rows in the order shown,
    // every group counted expanded; a group row gives its first data row's
    // place. -1 for no row.
    int dataPosition(int shownRow) const;
    CellValue value(int datasetRow, int visibleIndex) const { return columnValue(datasetRow, visibleColumn(visibleIndex)); }
    CellValue columnValue(int datasetRow, int id) const;
    QString text(const CellValue& value) const { return format_.text(value); }

    // ---- Summaries
    // A column's summaries, shown in the footer under the column and, while
    // the footer is shown, in the group rows after their count. The choice
    // stays while the column's grouping, the filters and the rows change;
    // new columns start without. Throws std::invalid_argument for a kind
    // that does not apply to the column's type (summaryApplies).
    // setSummary makes `kind` the column's only summary (None: no summary).
    void setSummary(int id, SummaryKind kind);
    // Adds a summary beside the column's others, as a balance shows its
    // First and its Last; a kind the column has already is not repeated.
    void addSummary(int id, SummaryKind kind);
    // The column's first summary, None without.
    SummaryKind summary(int id) const;
    std::vector<SummaryKind> summaries(int id) const;
    void setFooterVisible(bool visible);
    bool footerVisible() const { return footerVisible_; }
    // The footer is shown and a visible column has a summary: then the group
    // rows and the export carry the summaries too.
    bool summariesShown() const;
    // The visible indexes of the columns with a summary, left to right.
    std::vector<int> summaryColumns() const;
    // The footer's lines: the most summaries a visible column has.
    int footerLineCount() const;
    // A visible column's summary over the data rows that pass the filter,
    // or over the data rows of one group (GroupRow::index); group rows are
    // never counted. Without a kind, the column's first summary. Null for a
    // column without that summary.
    CellValue footerValue(int id) const { return footerValue(id, summary(id)); }
    CellValue footerValue(int id, SummaryKind kind) const;
    CellValue groupValue(int groupIndex, int id) const { return groupValue(groupIndex, id, summary(id)); }
    CellValue groupValue(int groupIndex, int id, SummaryKind kind) const;
    // The footer cell's text: the value, named by its kind unless a sum;
    // one line per summary of the column.
    QString footerText(int id) const;
    QString footerText(int id, SummaryKind kind) const;
    // What a group row shows after its count while summaries are shown,
    // e.g. "valoare_db: 1,234.50   Count of partener: 3"; empty otherwise.
    // First values lead and Last values close, as a statement reads.
    QString groupSummaryText(int groupIndex) const;

    // ---- Export: the sequence with every group expanded, in order.
    void visitAllExpanded(SequenceVisitor& visitor) const;

    // Memory the state holds beside the dataset.
    std::size_t bytesUsed() const;

private:
    struct Column {
        ColumnDef def;
        int field = -1;
        db::FieldKind kind = db::FieldKind::WideMemo;
    };
    struct GroupNode {
        std::int32_t begin;      // range in rows_
        std::int32_t end;
        std::int32_t subtreeEnd; // first node after this group's inner groups
        std::int16_t level;
        bool expanded;
    };
    enum class Stage { Clean, Shown, Rows };
    struct ColumnSummary {
        std::vector<SummaryTotals> groups; // by group node
        SummaryTotals total;
    };

    static void bindFields(std::vector<Column>& columns, const db::Dataset* dataset);
    void updateVisible();
    void invalidate(Stage stage);
    void ensure() const;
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
    const db::RowStore* store() const;
    void ensureSummaries() const;
    const ColumnSummary* columnSummary(int id, SummaryKind kind) const;
    CellValue edgeValue(std::int32_t begin, std::int32_t end, int id, SummaryKind kind) const;
    QString summaryLabel(int id, SummaryKind kind, const CellValue& value, bool inGroupRow) const;
    const std::vector<std::uint8_t>* excludedRows() const;

    const db::Dataset* dataset_ = nullptr;
    std::vector<Column> columns_;
    std::vector<int> order_;   // every column id, on-screen order
    std::vector<int> visible_; // order_ without the grouped columns
    std::vector<SortKey> sortKeys_;
    std::map<int, ValueFilter> valueFilters_;
    std::map<int, QString> filterTexts_;
    std::vector<int> grouping_;
    bool expandedByDefault_ = false;
    std::set<std::vector<db::Value>> toggledGroups_; // paths of groups not in the default state
    std::map<int, std::vector<SummaryKind>> summaries_; // by column id, in the order given
    bool footerVisible_ = false;
    DisplayFormat format_;
    QLocale collationLocale_;
    RowExclusion exclusion_;
    mutable std::vector<std::uint8_t> excluded_; // by dataset row, from exclusion_
    mutable int excludedCount_ = 0;
    mutable bool exclusionDirty_ = true;

    mutable Stage dirty_ = Stage::Rows;
    mutable std::map<int, std::unique_ptr<ColumnIndex>> indexes_; // by field
    mutable std::vector<std::int32_t> rows_;                       // filtered dataset rows, sorted
    mutable std::vector<GroupNode> groups_;                        // depth first
    mutable std::vector<std::int32_t> shown_; // grouped: >= 0 a position in rows_, < 0 group -(n+1)
    mutable bool summariesDirty_ = true;
    mutable std::map<std::pair<int, SummaryKind>, ColumnSummary> summaryCache_; // the visible columns' summaries
    mutable std::vector<std::int32_t> summarySlots_;    // by dataset row: its innermost group, -1 when filtered out
};

} // namespace grid
