#pragma once

#include "ColumnDrag.h"
#include "TableViewStyleSheet.h"

#include <QHeaderView>
#include <QPointer>

#include <optional>

class QLineEdit;

namespace grid {

class FilterRow;
class ViewState;

// The column headers of a grid. A click sorts (Shift adds the column to the
// sort, Ctrl removes it), the button at a header's right opens the column's
// value filter, dragging a header moves the column or, dropped on the
// group-by box, groups by it; a right click asks for the column's menu.
// Under the captions it makes room for the filter row (a widget of its own,
// in the header's viewport) while that is shown.
// Sections are always in the state's visible order; a move is applied to the
// state, never kept as a header-only mapping.
class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    GridHeader(const ViewState& state, const std::optional<TableViewStyleSheet>& sheet, const void* grid,
               QWidget* parent = nullptr);

    // The filter row the header makes room for.
    void setFilterRow(FilterRow* row);
    // The filter row's editor of a column, null before the first sync or
    // without a filter row.
    QLineEdit* filterEditor(int columnId) const;
    // What is under the captions changed its height: lays the header and
    // the table out again.
    void placeChanged();

    // The height of the captions' band, without the filter row.
    int labelHeight() const;

    // Viewport coordinates of a header's caption area and its filter button.
    QRect labelRect(int visibleIndex) const;
    QRect filterButtonRect(int visibleIndex) const;
    // Where a column dropped at `x` would be inserted (a visible index).
    int dropIndexAt(int x) const;

    QSize sizeHint() const override;

signals:
    void sortClicked(int visibleIndex, Qt::KeyboardModifiers modifiers);
    void filterButtonClicked(int visibleIndex);
    void filterTextEdited(int columnId, const QString& text);
    // A header or group-by button dropped before the visible column `insertBefore`.
    void columnDropped(int columnId, bool fromGroupBox, int insertBefore);
    void menuRequested(int visibleIndex, const QPoint& globalPos);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Press {
        int section;
        QPoint pos;
        Qt::KeyboardModifiers modifiers;
    };

    bool onHandle(const QPoint& pos) const;
    void startColumnDrag(int visibleIndex, const QPoint& pos);

    const ViewState& state_;
    const std::optional<TableViewStyleSheet>& sheet_;
    const void* grid_;
    QPointer<FilterRow> filterRow_;
    std::optional<Press> press_;
    ColumnDropTarget drop_;
};

} // namespace grid
