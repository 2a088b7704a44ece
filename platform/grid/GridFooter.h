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
    // The whole text of the summary at a point whose drawn text is cut to
    // fit its cell; empty elsewhere. Shown on hover.
    QString cutTextAt(const QPoint& pos) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void menuRequested(int visibleIndex, const QPoint& globalPos);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QFont cellFont() const;
    // Where a summary's text is drawn in a cell: its kind's line.
    QRect textRect(const QRect& cell, int line) const;

    const ViewState& state_;
    const std::optional<TableViewStyleSheet>& sheet_;
    const QHeaderView& header_;
};

} // namespace grid
