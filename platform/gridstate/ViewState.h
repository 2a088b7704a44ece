#pragma once

#include "CellValue.h"
#include "ColumnDef.h"
#include "ColumnLayout.h"
#include "DisplayFormat.h"
#include "RowPipeline.h"
#include "Summary.h"
#include "SummaryTable.h"
#include "ValueFilter.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace db {
class Dataset;
}

namespace grid {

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
//
// Inside it is three parts: the column layout (ColumnLayout), the row
// pipeline (RowPipeline) and the summary table (SummaryTable); the phrases
// it shows the operator are free functions (Phrases.h).
class ViewState {
public:
    static constexpr int defaultColumnWidth = ColumnLayout::defaultColumnWidth;

    ViewState();
    ~ViewState();
    ViewState(const ViewState&) = delete;
    ViewState& operator=(const ViewState&) = delete;

    // ---- Binding
    // Binds the columns to the dataset's fields by name; throws the dataset's
    // "Field '<name>' not found" error when a column names an undeclared field.
    void setDataset(const db::Dataset* dataset);
    const db::Dataset* dataset() const { return rows_.dataset(); }
    // Declares the columns; order, sorting, filters and grouping start afresh.
    void setColumns(std::vector<ColumnDef> columns);
    // The locale of the display texts and of the text collation.
    void setLocale(const QLocale& locale);
    const DisplayFormat& format() const { return format_; }
    // The locale texts are sorted and compared by.
    const QLocale& collationLocale() const { return rows_.collationLocale(); }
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
    using RowExclusion = RowPipeline::RowExclusion;
    void setRowExclusion(RowExclusion rule);
    bool hasRowExclusion() const { return rows_.hasRowExclusion(); }
    // The dataset rows the rule leaves out now.
    int excludedRowCount() const { return rows_.excludedRowCount(); }

    // ---- Columns
    int columnCount() const { return columns_.count(); }
    const ColumnDef& column(int id) const { return columns_.at(id).def; }
    db::FieldKind columnKind(int id) const { return columns_.at(id).kind; }
    int columnWidth(int id) const { return columns_.width(id); }
    void setColumnWidth(int id, int width) { columns_.setWidth(id, width); }
    int visibleColumnCount() const { return columns_.visibleCount(); }
    int visibleColumn(int visibleIndex) const { return columns_.visible(visibleIndex); }
    int visibleIndexOf(int id) const { return columns_.visibleIndexOf(id); } // -1 while the column is grouped
    // Moves a visible column so that it ends at `visibleIndex`.
    void moveColumn(int id, int visibleIndex) { columns_.move(id, visibleIndex, rows_.grouping()); }
    // Every column id in on-screen order, grouped ones at the place they
    // return to. setColumnOrder takes such a list (a restored layout); ids
    // it leaves out or repeats, or does not know, are dropped, and the
    // missing ones follow in their declared order.
    const std::vector<int>& columnOrder() const { return columns_.order(); }
    void setColumnOrder(const std::vector<int>& order) { columns_.setOrder(order, rows_.grouping()); }

    // ---- Sorting
    const std::vector<SortKey>& sortKeys() const { return rows_.sortKeys(); }
    std::optional<SortOrder> sortOrder(int id) const { return rows_.sortOrder(id); }
    void sortBy(int id, SortOrder order) { rows_.sortBy(id, order); } // the column becomes the only sort key
    void addSortKey(int id, SortOrder order) { rows_.addSortKey(id, order); } // appended, or its order changed in place
    void removeSortKey(int id) { rows_.removeSortKey(id); }
    void clearSorting() { rows_.clearSorting(); }

    // ---- Filtering
    // An empty filter removes the column's value filter.
    void setValueFilter(int id, ValueFilter filter) { rows_.setValueFilter(id, std::move(filter)); }
    const ValueFilter* valueFilter(int id) const { return rows_.valueFilter(id); }
    // The column's distinct display texts in value order, blanks left out:
    // what the value filter offers to tick.
    QStringList filterChoices(int id) const { return rows_.filterChoices(id); }
    // The filter row's condition: rows whose display text contains `text`,
    // ignoring case. An empty text removes the condition.
    void setFilterText(int id, const QString& text) { rows_.setFilterText(id, text); }
    QString filterText(int id) const { return rows_.filterText(id); }
    bool hasFilter() const { return rows_.hasFilter(); }
    void clearFilter() { rows_.clearFilter(); }
    // The active filter in words, for the filter bar.
    QString filterDescription() const;

    // ---- Grouping
    const std::vector<int>& groupColumns() const { return rows_.grouping(); }
    // Groups by the column at `level` (-1: innermost). Groups start collapsed.
    void groupBy(int id, int level = -1);
    void ungroup(int id);
    void clearGrouping();
    void expandAll() { rows_.expandAll(); }
    void collapseAll() { rows_.collapseAll(); }
    // Expands or collapses the group row at `shownRow`; false when nothing changed.
    bool setExpanded(int shownRow, bool expanded) { return rows_.setExpanded(shownRow, expanded); }
    // The rows shown under the group row at `shownRow` while it is expanded.
    int groupContentRows(int shownRow) const { return rows_.groupContentRows(shownRow); }

    // ---- The shown sequence
    int rowCount() const { return rows_.rowCount(); }
    bool isGroupRow(int shownRow) const { return rows_.isGroupRow(shownRow); }
    int datasetRow(int shownRow) const { return rows_.datasetRow(shownRow); } // -1 for a group row
    GroupRow groupRow(int shownRow) const { return rows_.groupRow(shownRow); }
    // The shown row of a dataset row, or the innermost shown group holding it
    // while its group is collapsed; -1 when the filter hides it.
    int shownRowOf(int datasetRow) const { return rows_.shownRowOf(datasetRow); }
    // Data rows that pass the filter.
    int filteredRowCount() const { return rows_.filteredRowCount(); }
    // The place of a shown row among those data rows in the order shown,
    // every group counted expanded; a group row gives its first data row's
    // place. -1 for no row.
    int dataPosition(int shownRow) const { return rows_.dataPosition(shownRow); }
    CellValue value(int datasetRow, int visibleIndex) const { return columnValue(datasetRow, visibleColumn(visibleIndex)); }
    CellValue columnValue(int datasetRow, int id) const { return rows_.columnValue(datasetRow, id); }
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
    SummaryKind summary(int id) const { return summaries_.first(id); }
    std::vector<SummaryKind> summaries(int id) const { return summaries_.kinds(id); }
    void setFooterVisible(bool visible) { summaries_.setFooterVisible(visible); }
    bool footerVisible() const { return summaries_.footerVisible(); }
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
    CellValue footerValue(int id, SummaryKind kind) const { return summaries_.footerValue(id, kind); }
    CellValue groupValue(int groupIndex, int id) const { return groupValue(groupIndex, id, summary(id)); }
    CellValue groupValue(int groupIndex, int id, SummaryKind kind) const { return summaries_.groupValue(groupIndex, id, kind); }
    // Amounts of `amountField` are in the currency `currencyField` names on
    // each row: their Sum and Average over rows of several currencies are
    // not added up (null), and say so.
    void setCurrencyField(const std::string& amountField, const std::string& currencyField)
    {
        summaries_.setCurrencyField(amountField, currencyField);
    }
    // The footer's (groupIndex -1) or a group's figure left out for holding several currencies.
    bool severalCurrencies(int id, SummaryKind kind, int groupIndex = -1) const
    {
        return summaries_.severalCurrencies(id, kind, groupIndex);
    }
    // The footer cell's text: the value, named by its kind unless a sum;
    // one line per summary of the column.
    QString footerText(int id) const;
    QString footerText(int id, SummaryKind kind) const;
    // What a group row shows after its count while summaries are shown,
    // e.g. "valoare_db: 1,234.50   Count of partener: 3"; empty otherwise.
    // First values lead and Last values close, as a statement reads.
    QString groupSummaryText(int groupIndex) const;

    // ---- Export: the sequence with every group expanded, in order.
    void visitAllExpanded(SequenceVisitor& visitor) const { rows_.visitAllExpanded(visitor); }

    // Memory the state holds beside the dataset.
    std::size_t bytesUsed() const;

private:
    // Declared in this order: the pipeline reads the layout and the format,
    // the summaries read the layout and the pipeline.
    DisplayFormat format_;
    ColumnLayout columns_;
    RowPipeline rows_;
    SummaryTable summaries_;
};

} // namespace grid
