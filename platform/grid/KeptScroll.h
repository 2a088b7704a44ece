#pragma once

#include <QAbstractItemView>
#include <QScrollBar>

namespace grid {

// Puts a table's scroll position back after a change that reorders its rows
// (a sort, clearing it): the rows the user looked at move, the view does not
// jump to the focused row or to the column focused before. The table lays
// its rows out first, so that the scroll bars know their new ranges.
class KeptScroll {
public:
    explicit KeptScroll(QAbstractItemView* view)
        : view_(view),
          horizontal_(view->horizontalScrollBar()->value()),
          vertical_(view->verticalScrollBar()->value())
    {
    }
    ~KeptScroll()
    {
        view_->doItemsLayout();
        view_->horizontalScrollBar()->setValue(horizontal_);
        view_->verticalScrollBar()->setValue(vertical_);
    }
    KeptScroll(const KeptScroll&) = delete;
    KeptScroll& operator=(const KeptScroll&) = delete;

private:
    QAbstractItemView* view_;
    int horizontal_;
    int vertical_;
};

} // namespace grid
