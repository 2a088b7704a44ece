/*
 * Carries out the ViewState operations by handing each one to one of three parts: the column
 * layout (columns_), the row pipeline (rows_) or the summary table (summaries_). Where one change
 * touches more than one part, it keeps them in step. A grouping change goes to the pipeline first,
 * and then the layout recomputes its visible columns from the new grouping. A binding or
 * declaration change resets or refreshes the later parts after the layout has accepted it. The
 * footer's column list and line count are worked out here from the visible columns.
 */
#include "ViewState.h"

#include "Phrases.h"

#include <algorithm>

namespace grid {

// Members are built in declaration order, so the layout and the format already exist when rows_ is
// given references to them, and rows_ exists before summaries_ is given it.
ViewState::ViewState() : format_(QLocale()), rows_(columns_, format_), summaries_(columns_, rows_) {}

ViewState::~ViewState() = default;

// ---- Binding and options ----

void ViewState::setDataset(const db::Dataset* dataset)
{
    // The layout binds first, so a failing bind throws before the pipeline sees the new dataset.
    columns_.bind(dataset); // throws before anything changes
    rows_.setDataset(dataset);
    dataChanged();
}

void ViewState::setColumns(std::vector<ColumnDef> defs)
{
    // The new columns are bound against the dataset already set, and only then are the pipeline's
    // rows and the chosen summaries dropped.
    columns_.setColumns(std::move(defs), rows_.dataset());
    rows_.reset();
    summaries_.clear();
    dataChanged();
}

void ViewState::setLocale(const QLocale& locale)
{
    // A DisplayFormat built from the new locale would lose the amounts option, so it is read here
    // and put back.
    const bool twoDecimals = format_.amountsInTwoDecimals();
    format_ = DisplayFormat(locale);
    format_.setAmountsInTwoDecimals(twoDecimals);
    rows_.setCollationLocale(locale);
    dataChanged();
}

void ViewState::dataChanged() { rows_.dataChanged(); }

void ViewState::setAmountsInTwoDecimals(bool on)
{
    // Without a change the value filters are left as they are, so nothing is rewritten.
    if (format_.amountsInTwoDecimals() == on)
        return;
    // The old format is kept so that the pipeline can map each amount filter's ticked texts from
    // the old text to the new one.
    const DisplayFormat before = format_;
    format_.setAmountsInTwoDecimals(on);
    rows_.rewriteAmountFilters(before);
}

void ViewState::setRowExclusion(RowExclusion rule) { rows_.setRowExclusion(std::move(rule)); }

// ---- Grouping: a grouped column leaves the screen ----

void ViewState::groupBy(int id, int level)
{
    rows_.groupBy(id, level);
    // The grouped column leaves the header, so the visible list is rebuilt from the pipeline's new
    // grouping.
    columns_.updateVisible(rows_.grouping());
}

void ViewState::ungroup(int id)
{
    // The layout is touched only when the pipeline reports that the column was grouped.
    if (rows_.ungroup(id))
        columns_.updateVisible(rows_.grouping());
}

void ViewState::clearGrouping()
{
    rows_.clearGrouping();
    columns_.updateVisible(rows_.grouping());
}

// ---- Summaries ----

void ViewState::setSummary(int id, SummaryKind kind) { summaries_.set(id, kind); }

void ViewState::addSummary(int id, SummaryKind kind) { summaries_.add(id, kind); }

bool ViewState::summariesShown() const { return footerVisible() && !summaryColumns().empty(); }

std::vector<int> ViewState::summaryColumns() const
{
    std::vector<int> shown;
    // The result holds visible indexes, not column ids; a grouped column is not visible, so its
    // summaries are not counted.
    for (int v = 0; v < visibleColumnCount(); ++v)
        if (summaries_.has(visibleColumn(v)))
            shown.push_back(v);
    return shown;
}

int ViewState::footerLineCount() const
{
    // Starts at 1, so the footer keeps one line even without summaries; with two visible columns
    // holding 2 and 3 summaries the count is 3.
    std::size_t lines = 1;
    for (int v : summaryColumns())
        lines = std::max(lines, summaries_.kinds(visibleColumn(v)).size());
    return static_cast<int>(lines);
}

// ---- The texts ----

QString ViewState::filterDescription() const { return filterPhrase(*this); }

QString ViewState::footerText(int id, SummaryKind kind) const { return footerPhrase(*this, id, kind); }

QString ViewState::footerText(int id) const
{
    QStringList lines;
    for (SummaryKind kind : summaries(id))
        lines.push_back(footerPhrase(*this, id, kind));
    return lines.join(QLatin1Char('\n'));
}

QString ViewState::groupSummaryText(int groupIndex) const { return groupSummaryPhrase(*this, groupIndex); }

std::size_t ViewState::bytesUsed() const { return rows_.bytesUsed() + summaries_.bytesUsed(); }

} // namespace grid
