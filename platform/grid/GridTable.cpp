/*
 * Extends the table view with group rows drawn over the base painting, across the full width, with
 * an indented expand glyph and the model's group text. Every fact about a row is read through
 * GridModel's roles. Opening and closing a group goes through the model's setExpanded, so the rows
 * under it arrive as insertions and removals. glyphRect and groupTextRect are the only geometry;
 * painting, glyph hit testing and the cut-text tooltip all use them. Keyboard handling adds group
 * moves and replaces Home and End.
 */
#include "GridTable.h"

#include "GridModel.h"
#include "RowLook.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace grid {

GridTable::GridTable(GridModel& model, const std::optional<TableViewStyleSheet>& sheet, QWidget* parent)
    : QTableView(parent), model_(model), sheet_(sheet)
{
}

bool GridTable::isGroup(int row) const { return model_.data(model_.index(row, 0), GridModel::RowKindRole).toInt() == 1; }

int GridTable::level(int row) const { return model_.data(model_.index(row, 0), GridModel::GroupLevelRole).toInt(); }

QRect GridTable::glyphRect(int row) const
{
    // A 9-pixel square, centred vertically and indented by level. Example: level 1, no horizontal
    // scroll, row at y 40 with height 21 gives left 1*16+4 = 20 and top 40+(21-9)/2 = 46.
    const int size = 9;
    const int top = rowViewportPosition(row) + (rowHeight(row) - size) / 2;
    const int left = -horizontalOffset() + level(row) * levelIndent + 4;
    return QRect(left, top, size, size);
}

void GridTable::paintEvent(QPaintEvent* event)
{
    // Base painting comes first; group rows are painted on top, hiding their cells.
    QTableView::paintEvent(event);
    // No grouping means no group rows, so the loop is skipped.
    if (model_.state().groupColumns().empty() || model_.rowCount() == 0)
        return;
    QPainter painter(viewport());
    // rowAt returns -1 outside the rows. The top is clamped to row 0; a rect reaching below the
    // last row ends at the last row.
    const int first = std::max(0, rowAt(event->rect().top()));
    int last = rowAt(event->rect().bottom());
    if (last < 0)
        last = model_.rowCount() - 1;
    for (int row = first; row <= last; ++row)
        if (isGroup(row))
            paintGroupRow(painter, row);
}

void GridTable::paintGroupRow(QPainter& painter, int row)
{
    const bool current = currentIndex().row() == row;
    RowLook look;
    if (sheet_) {
        look = groupRowLook(*sheet_, palette(), font(), current, hasFocus());
    } else {
        // The highlight's colour group follows focus, which is why focusInEvent and focusOutEvent
        // repaint the viewport.
        const QPalette::ColorGroup cg = hasFocus() ? QPalette::Active : QPalette::Inactive;
        look = current ? RowLook{palette().color(cg, QPalette::Highlight), palette().color(cg, QPalette::HighlightedText),
                                 font()}
                       : RowLook{palette().color(QPalette::Window), palette().color(QPalette::WindowText), font()};
    }
    const int gridLine = showGrid() ? 1 : 0;
    // Spans the viewport's whole width whatever the columns. One pixel is left at the bottom when
    // the grid is shown, so the grid line under the row stays visible.
    const QRect rowRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row) - gridLine);
    painter.fillRect(rowRect, look.background);

    const QRect glyph = glyphRect(row);
    painter.setPen(look.text);
    painter.drawRect(glyph.adjusted(0, 0, -1, -1));
    const int mid = glyph.top() + glyph.height() / 2;
    painter.drawLine(glyph.left() + 2, mid, glyph.right() - 2, mid);
    // The box and its horizontal bar are always drawn; a collapsed group gets the vertical bar
    // too, turning the minus into a plus.
    if (!model_.data(model_.index(row, 0), GridModel::GroupExpandedRole).toBool()) {
        const int centre = glyph.left() + glyph.width() / 2;
        painter.drawLine(centre, glyph.top() + 2, centre, glyph.bottom() - 2);
    }
    painter.setFont(look.font);
    painter.drawText(groupTextRect(row), Qt::AlignLeft | Qt::AlignVCenter, model_.groupText(row));
}

QRect GridTable::groupTextRect(int row) const
{
    const int gridLine = showGrid() ? 1 : 0;
    const QRect glyph = glyphRect(row);
    // Starts 6 pixels right of the glyph and runs to just short of the viewport's right edge, with
    // the row's height less the grid line.
    return QRect(glyph.right() + 6, rowViewportPosition(row), viewport()->width() - glyph.right() - 7,
                 rowHeight(row) - gridLine);
}

// The face paintGroupRow draws the text in, current row or not (the looks
// differ in colour only where the sheet says so).
QFont GridTable::groupFont() const
{
    return sheet_ ? groupRowLook(*sheet_, palette(), font(), false, hasFocus()).font : font();
}

QString GridTable::cutGroupTextAt(const QPoint& pos) const
{
    const int row = rowAt(pos.y());
    if (row < 0 || !isGroup(row))
        return {};
    const QString text = model_.groupText(row);
    const QRect textRect = groupTextRect(row);
    // Measured with the same face the painting uses, so the tip appears exactly when the drawn
    // text overflows the rect.
    return QFontMetrics(groupFont()).horizontalAdvance(text) > textRect.width() ? text : QString();
}

bool GridTable::viewportEvent(QEvent* event)
{
    // Tooltips over group rows are handled and consumed here, so the base class never shows a cell
    // tooltip there. The tip's rect is the whole row, so it goes away when the pointer leaves the
    // row.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos().y());
        if (row >= 0 && isGroup(row)) {
            // A group line that runs past the rows' right edge, whole on hover.
            const QString text = cutGroupTextAt(help->pos());
            if (text.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), text, viewport(), QRect(0, rowViewportPosition(row),
                                                                              viewport()->width(), rowHeight(row)));
            return true;
        }
    }
    return QTableView::viewportEvent(event);
}

void GridTable::setExpanded(int row, bool expanded)
{
    // The column is read before the model changes, so the group row can be refocused in the same
    // column.
    const int column = std::max(0, currentIndex().column());
    model_.setExpanded(row, expanded);
    // Keep the group row focused; inserting or removing rows below it does
    // not move it, but a reset of the selection would.
    if (currentIndex().row() != row)
        setCurrentIndex(model_.index(row, column));
}

void GridTable::goToRow(int row)
{
    if (row < 0 || row >= model_.rowCount())
        return;
    setCurrentIndex(model_.index(row, std::max(0, currentIndex().column())));
}

int GridTable::parentGroup(int row) const
{
    // A group row looks for the level above its own. A data row looks for the deepest grouping
    // level, e.g. 1 when grouped by two columns. The scan goes upward to the nearest group row of
    // that level. A top-level group (wanted -1) or no match gives -1, which goToRow ignores.
    const int wanted = isGroup(row) ? level(row) - 1 : int(model_.state().groupColumns().size()) - 1;
    for (int r = row - 1; r >= 0 && wanted >= 0; --r)
        if (isGroup(r) && level(r) == wanted)
            return r;
    return -1;
}

void GridTable::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only a left press inside the glyph, widened by 2 pixels each side, toggles. The group row is
    // focused before it is toggled.
    if (event->button() == Qt::LeftButton && index.isValid() && isGroup(index.row())
        && glyphRect(index.row()).adjusted(-2, -2, 2, 2).contains(event->position().toPoint())) {
        goToRow(index.row());
        setExpanded(index.row(), !model_.data(index, GridModel::GroupExpandedRole).toBool());
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void GridTable::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() && isGroup(index.row())) {
        setExpanded(index.row(), !model_.data(index, GridModel::GroupExpandedRole).toBool());
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void GridTable::keyPressEvent(QKeyEvent* event)
{
    const int row = currentIndex().row();
    if (row >= 0 && isGroup(row)) {
        const bool expanded = model_.data(model_.index(row, 0), GridModel::GroupExpandedRole).toBool();
        switch (event->key()) {
        // Right never moves into the group, it only opens it. Left closes an open group, or moves
        // from a closed one to its parent group.
        case Qt::Key_Plus:
        case Qt::Key_Right:
            setExpanded(row, true);
            return;
        case Qt::Key_Minus:
            setExpanded(row, false);
            return;
        case Qt::Key_Left:
            if (expanded)
                setExpanded(row, false);
            else
                goToRow(parentGroup(row));
            return;
        default: break;
        }
    } else if (row >= 0 && event->key() == Qt::Key_Left && event->modifiers() == Qt::NoModifier
               && !model_.state().groupColumns().empty() && currentIndex().column() == 0) {
        // A data row in the first column jumps to its group row on a plain Left while grouped; in
        // other columns, Left still moves across the cells.
        goToRow(parentGroup(row));
        return;
    }
    // Every key not handled above keeps the table's usual behaviour.
    QTableView::keyPressEvent(event);
}

QModelIndex GridTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const int column = std::max(0, currentIndex().column());
    // Home and End keep the current column and move to the first or last shown row; other moves
    // and an empty model go to the base class.
    if (action == MoveHome && model_.rowCount() > 0)
        return model_.index(0, column);
    if (action == MoveEnd && model_.rowCount() > 0)
        return model_.index(model_.rowCount() - 1, column);
    return QTableView::moveCursor(action, modifiers);
}

// The focused row changes between the selection and the inactive style.
void GridTable::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // paintGroupRow picks its colours by hasFocus, so the whole viewport is repainted when focus
    // changes.
    viewport()->update();
}

void GridTable::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

} // namespace grid
