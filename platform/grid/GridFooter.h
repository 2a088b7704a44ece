#pragma once

#include "TableViewStyleSheet.h"

#include <QWidget>

#include <optional>

class QHeaderView;

namespace grid {

class ViewState;

// The footer under a grid's rows: one cell under each visible column, holding
// the column's summary (ViewState::footerText) in the style sheet's footer
// style. Cells line up with the header's sections and follow its scrolling
// and resizing. A right click on a cell asks for the column's summary menu.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    GridFooter(const ViewState& state, const std::optional<TableViewStyleSheet>& sheet, const QHeaderView& header,
               QWidget* parent = nullptr);

    // A visible column's cell, in the footer's coordinates.
    QRect cellRect(int visibleIndex) const;
    int cellAt(const QPoint& pos) const; // -1 where there is no cell
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void menuRequested(int visibleIndex, const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QFont cellFont() const;

    const ViewState& state_;
    const std::optional<TableViewStyleSheet>& sheet_;
    const QHeaderView& header_;
};

} // namespace grid
