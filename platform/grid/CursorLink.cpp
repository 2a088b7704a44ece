/*
 * Relays moves between the table's selection model and the bound dataset. A new current row in the
 * table becomes setRecNo, and a CurrentChanged event from the dataset becomes focusRow. syncing_
 * is raised around each relayed move so that the callback it causes does not relay it back. The
 * view state maps between shown rows and dataset rows in both directions.
 */
#include "CursorLink.h"

#include "FlagScope.h"
#include "gridstate/ViewState.h"

#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>

namespace grid {

CursorLink::CursorLink(const ViewState& state, QTableView& table) : state_(state), table_(table)
{
    connect(table_.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { onCurrentRowChanged(current); });
}

// Unsubscribing here keeps the dataset from calling into a destroyed link.
CursorLink::~CursorLink() { bind(nullptr); }

void CursorLink::bind(db::Dataset* dataset)
{
    if (dataset_ && listener_)
        dataset_->unsubscribe(listener_);
    listener_ = 0;
    dataset_ = dataset;
    if (dataset_)
        listener_ = dataset_->subscribe([this](db::Dataset::Event event, int row) { onDatasetEvent(event, row); });
}

int CursorLink::homeRow() const
{
    int target = -1;
    // When the current record is not shown, for instance when a filter hides it, shownRowOf is
    // negative and the focus falls back to row 0.
    if (dataset_ && dataset_->active() && dataset_->recNo() >= 0)
        target = state_.shownRowOf(dataset_->recNo());
    if (target < 0 && table_.model()->rowCount() > 0)
        target = 0;
    return target;
}

void CursorLink::focusRow(int row, int column)
{
    const QModelIndex index = table_.model()->index(row, column);
    // setCurrentIndex raises currentRowChanged, so focusing a row also moves the dataset unless
    // syncing_ is set.
    table_.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table_.scrollTo(index);
}

void CursorLink::onCurrentRowChanged(const QModelIndex& current)
{
    // This is emitted before the guard, so it fires for echoed moves and for an invalid index (row
    // -1) as well.
    emit focusedRowChanged(current.row());
    if (syncing_ || !dataset_ || !current.isValid())
        return;
    // Rows that map to no dataset row, such as group rows, give a negative number and leave the
    // dataset where it is.
    const int row = state_.datasetRow(current.row());
    if (row < 0 || row == dataset_->recNo())
        return;
    FlagScope scope(syncing_);
    dataset_->setRecNo(row);
}

void CursorLink::onDatasetEvent(db::Dataset::Event event, int row)
{
    if (event == db::Dataset::Event::Destroyed) {
        // The dataset is going: let go of it, and let the grid show nothing
        // rather than read freed rows.
        bind(nullptr);
        emit datasetDestroyed();
        return;
    }
    if (event == db::Dataset::Event::CurrentChanged) {
        if (syncing_)
            return;
        const int shown = state_.shownRowOf(row);
        if (shown >= 0) {
            FlagScope scope(syncing_);
            // Stays in the column the user was in; with no current index the column is -1 and
            // becomes 0.
            focusRow(shown, std::max(0, table_.currentIndex().column()));
        }
        return;
    }
    // Any other event means the rows themselves changed.
    emit rowsChanged();
}

} // namespace grid
