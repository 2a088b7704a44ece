#pragma once

#include "dataset/Dataset.h"

#include <QObject>

class QModelIndex;
class QTableView;

namespace grid {

class ViewState;

// Keeps a dataset's current row and a grid's focused row in step: focusing
// a data row moves the dataset, moving the dataset focuses its row. Each
// side's move is not echoed back to it.
//
// The link subscribes to the dataset it is bound to and unsubscribes when
// bound to another or destroyed; it reads the shown rows from the view state
// and focuses them in the table, whose selection model it follows (the
// table has its model before the link is made).
class CursorLink : public QObject {
    Q_OBJECT
public:
    CursorLink(const ViewState& state, QTableView& table);
    ~CursorLink() override;
    CursorLink(const CursorLink&) = delete;
    CursorLink& operator=(const CursorLink&) = delete;

    // Binds the dataset (nullptr: none) without focusing anything.
    void bind(db::Dataset* dataset);
    db::Dataset* dataset() const { return dataset_; }

    // Where the focus belongs after the rows were rebuilt: the dataset's
    // current row when it is shown, else the first row; -1 without rows.
    int homeRow() const;
    // Focuses a shown row in the given column and scrolls it into view; a
    // data row moves the dataset there.
    void focusRow(int row, int column);

signals:
    // The focused row changed (-1: none); the dataset follows afterwards.
    void focusedRowChanged(int row);
    // The bound dataset is being destroyed: the grid must stop reading it.
    void datasetDestroyed();
    // The dataset's rows changed: the grid rebuilds what it shows.
    void rowsChanged();

private:
    void onCurrentRowChanged(const QModelIndex& current);
    void onDatasetEvent(db::Dataset::Event event, int row);

    const ViewState& state_;
    QTableView& table_;
    db::Dataset* dataset_ = nullptr;
    int listener_ = 0;
    bool syncing_ = false;
};

} // namespace grid
