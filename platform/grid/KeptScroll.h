#pragma once

#include <QAbstractItemView>
#include <QScrollBar>

namespace grid {

// Puts a table's scroll position back after a change of the view: the
// columns the user looked at stay in view rather than jumping to the
// focused one. A change that only adds or removes totals keeps the rows in
// place too; after a sort, which moves the rows, the focused row is brought
// into view instead. The table lays its rows out first, so that the scroll
// bars know their new ranges.
class KeptScroll {
public:
    enum Rows { RowsInPlace, FocusedRowInView };

    explicit KeptScroll(QAbstractItemView* view, Rows rows = RowsInPlace)
        : view_(view),
          rows_(rows),
          horizontal_(view->horizontalScrollBar()->value()),
          vertical_(view->verticalScrollBar()->value())
    {
    }
    ~KeptScroll()
    {
        view_->doItemsLayout();
        if (rows_ == FocusedRowInView && view_->currentIndex().isValid())
            view_->scrollTo(view_->currentIndex());
        else
            view_->verticalScrollBar()->setValue(vertical_);
        view_->horizontalScrollBar()->setValue(horizontal_);
    }
    KeptScroll(const KeptScroll&) = delete;
    KeptScroll& operator=(const KeptScroll&) = delete;

private:
    QAbstractItemView* view_;
    Rows rows_;
    int horizontal_;
    int vertical_;
};

} // namespace grid
