/*
 * A QHeaderView whose sections are painted and clicked by hand against the ViewState: each logical
 * index is a visible index, and the column behind it comes from state_.visibleColumn. A left press
 * on a caption either hits the filter button or is kept in press_; moving past the drag distance
 * turns it into a column drag, and releasing on the same section turns it into a sort click.
 * Presses on a resize handle or below the captions go on to QHeaderView, so resizing still works.
 * Drags hovering over the header are followed by drop_, whose marker paintEvent draws as a bar
 * between sections. The filter row is only held through a QPointer and adds height.
 */
#include "GridHeader.h"

#include "ColumnDrag.h"
#include "FilterRow.h"
#include "RowLook.h"
#include "gridstate/ViewState.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace grid {

namespace {

// The filter button is a square of this many pixels; arrowWidth is the width kept for the sort
// triangle.
constexpr int buttonSize = 12;
constexpr int arrowWidth = 8;

void drawTriangle(QPainter& p, const QRect& r, bool up, const QColor& color)
{
    const int cx = r.center().x();
    // The height is capped at 5: for h = 5 the base runs from cx - 4 to cx + 4 and the apex is 5
    // pixels above or below it.
    const int h = std::min(r.height(), 5);
    const int top = r.center().y() - h / 2;
    const QPolygon tri = up ? QPolygon({QPoint(cx - h + 1, top + h), QPoint(cx + h - 1, top + h), QPoint(cx, top)})
                            : QPolygon({QPoint(cx - h + 1, top), QPoint(cx + h - 1, top), QPoint(cx, top + h)});
    // save and restore put the caller's pen, brush and render hints back after the unantialiased
    // fill.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(color);
    p.setBrush(color);
    p.drawPolygon(tri);
    p.restore();
}

} // namespace

GridHeader::GridHeader(const ViewState& state, const std::optional<TableViewStyleSheet>& sheet, const void* grid,
                       QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent),
      state_(state),
      sheet_(sheet),
      grid_(grid),
      drop_(grid, [this] { return state_.columnCount(); }, [this](int x) { return dropIndexAt(x); }, [this] { viewport()->update(); })
{
    // QHeaderView's own moving, clicking and highlighting are off: moves go through ColumnDrag and
    // the state, and clicks are taken in the mouse handlers here.
    setSectionsMovable(false);
    setSectionsClickable(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Drags and drops are delivered to the viewport, so it must accept them for the drag handlers
    // to run.
    viewport()->setAcceptDrops(true);
}

// The base sizeHint is the captions' band alone, since the filter row's height is only added by
// this class's override.
int GridHeader::labelHeight() const { return QHeaderView::sizeHint().height(); }

QSize GridHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    // filterRow_ is a QPointer, so a destroyed filter row reads as null and adds nothing.
    if (filterRow_ && filterRow_->rowVisible())
        s.rheight() += filterRow_->rowHeight();
    return s;
}

void GridHeader::setFilterRow(FilterRow* row) { filterRow_ = row; }

QLineEdit* GridHeader::filterEditor(int columnId) const
{
    return filterRow_ ? filterRow_->editor(columnId) : nullptr;
}

void GridHeader::placeChanged()
{
    // updateGeometry makes layouts ask sizeHint again; geometriesChanged is what QAbstractItemView
    // listens to in order to lay out its viewport under the header.
    updateGeometry();
    emit geometriesChanged();
}

QRect GridHeader::labelRect(int visibleIndex) const
{
    return QRect(sectionViewportPosition(visibleIndex), 0, sectionSize(visibleIndex), labelHeight());
}

QRect GridHeader::filterButtonRect(int visibleIndex) const
{
    const QRect label = labelRect(visibleIndex);
    // For a section at 100, 80 wide, with 24-pixel captions: right is 179, so the button is at
    // (165, 6), 12 by 12.
    return QRect(label.right() - buttonSize - 2, label.top() + (label.height() - buttonSize) / 2, buttonSize, buttonSize);
}

int GridHeader::dropIndexAt(int x) const
{
    // A drop goes before the first section whose middle lies right of `x`: with sections 0–79 and
    // 80–159, x 30 gives 0, x 50 gives 1 and x 130 gives 2, after the last.
    for (int v = 0; v < count(); ++v)
        if (x < sectionViewportPosition(v) + sectionSize(v) / 2)
            return v;
    return count();
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // Sections beyond the state's visible columns are left unpainted.
    if (logicalIndex < 0 || logicalIndex >= state_.visibleColumnCount())
        return;
    const int id = state_.visibleColumn(logicalIndex);
    QRect label = rect;
    // The section's rectangle also spans the filter row; only the captions' band is painted here.
    label.setHeight(labelHeight());

    painter->save();
    QColor textColor = palette().color(QPalette::ButtonText);
    if (sheet_ && sheet_->header) {
        const RowLook look = partLook(sheet_->header, palette().color(QPalette::Button), textColor, font());
        painter->fillRect(label, look.background);
        painter->setPen(look.background.darker(130));
        painter->drawLine(label.topRight(), label.bottomRight());
        painter->drawLine(label.bottomLeft(), label.bottomRight());
        textColor = look.text;
        painter->setFont(look.font);
    } else {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = label;
        opt.section = logicalIndex;
        opt.state |= QStyle::State_Enabled | QStyle::State_Raised | QStyle::State_Horizontal;
        const int last = count() - 1;
        // The position tells the native style which section ends to draw.
        opt.position = last == 0 ? QStyleOptionHeader::OnlyOneSection
            : logicalIndex == 0  ? QStyleOptionHeader::Beginning
            : logicalIndex == last ? QStyleOptionHeader::End
                                   : QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    }

    // filterButtonRect is in viewport coordinates; the shift moves it into the rectangle this call
    // is given when that differs from the section's viewport position.
    const QRect button = filterButtonRect(logicalIndex).translated(rect.left() - sectionViewportPosition(logicalIndex), 0);
    const std::optional<SortOrder> order = state_.sortOrder(id);
    // Room kept right of the caption: 16 pixels for the button, 12 more when sorted, so a sorted
    // caption loses 28 pixels plus the 4 on its left.
    const int glyphs = buttonSize + 4 + (order ? arrowWidth + 4 : 0);
    const QRect textRect = label.adjusted(4, 0, -glyphs, 0);
    painter->setPen(textColor);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(state_.column(id).caption, Qt::ElideRight, textRect.width()));
    if (order)
        drawTriangle(*painter, QRect(button.left() - arrowWidth - 4, label.top(), arrowWidth, label.height()),
                     *order == SortOrder::Ascending, textColor);

    // The filter button: a small drop-down arrow, filled in while the column is filtered.
    const bool filtered = state_.valueFilter(id) != nullptr;
    if (filtered)
        painter->fillRect(button, palette().color(QPalette::Highlight));
    painter->setPen(filtered ? palette().color(QPalette::HighlightedText) : textColor);
    // Shrunk by one pixel so the outline stays within the 12-pixel square.
    painter->drawRect(button.adjusted(0, 0, -1, -1));
    drawTriangle(*painter, button.adjusted(2, 3, -2, -2), false,
                 filtered ? palette().color(QPalette::HighlightedText) : textColor);
    painter->restore();
}

void GridHeader::paintEvent(QPaintEvent* event)
{
    QHeaderView::paintEvent(event);
    // The marker is negative while no drag hovers over the header.
    const int dropIndex = drop_.marker();
    if (dropIndex < 0 || count() == 0)
        return;
    // A marker equal to count() means after the last section; the bar is then drawn 2 pixels
    // inside that section's right edge.
    const int x = dropIndex < count() ? sectionViewportPosition(dropIndex)
                                       : sectionViewportPosition(count() - 1) + sectionSize(count() - 1) - 2;
    // Painted on the viewport after the base paint, so the bar lies over the sections.
    QPainter p(viewport());
    p.fillRect(QRect(x, 0, 2, labelHeight()), palette().color(QPalette::Highlight));
}

bool GridHeader::onHandle(const QPoint& pos) const
{
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    const int left = logicalIndexAt(pos.x() - grip);
    // A point is on a resize handle when the sections a grip margin to its left and to its right
    // differ; left of the first section gives -1 and does not count.
    return left >= 0 && left != logicalIndexAt(pos.x() + grip);
}

void GridHeader::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        const int v = logicalIndexAt(pos);
        // Only the captions' band is handled here; presses on a handle or elsewhere reach
        // QHeaderView, which resizes sections.
        if (v >= 0 && pos.y() < labelHeight() && !onHandle(pos)) {
            if (filterButtonRect(v).contains(pos))
                emit filterButtonClicked(v);
            else
                press_ = Press{v, pos, event->modifiers()};
            // Neither the button nor a recorded press reaches QHeaderView, so it starts no press
            // handling of its own.
            event->accept();
            return;
        }
    }
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseMoveEvent(QMouseEvent* event)
{
    if (!press_) {
        QHeaderView::mouseMoveEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    if ((event->buttons() & Qt::LeftButton) && (pos - press_->pos).manhattanLength() >= QApplication::startDragDistance()) {
        const Press p = *press_;
        // Cleared before the drag starts, so the release ending the drag is not taken as a sort
        // click.
        press_.reset();
        startColumnDrag(p.section, p.pos);
    }
}

void GridHeader::mouseReleaseEvent(QMouseEvent* event)
{
    if (!press_ || event->button() != Qt::LeftButton) {
        QHeaderView::mouseReleaseEvent(event);
        return;
    }
    const Press p = *press_;
    press_.reset();
    // A release off the pressed section sorts nothing; the press's and the release's modifiers are
    // combined, so Shift held at either moment counts.
    if (logicalIndexAt(event->position().toPoint()) == p.section)
        emit sortClicked(p.section, p.modifiers | event->modifiers());
}

void GridHeader::contextMenuEvent(QContextMenuEvent* event)
{
    const int v = logicalIndexAt(event->pos());
    if (v >= 0)
        emit menuRequested(v, event->globalPos());
}

void GridHeader::startColumnDrag(int visibleIndex, const QPoint& pos)
{
    const QRect r = labelRect(visibleIndex);
    // The caption's image is grabbed as the drag's picture, with the press point kept at the same
    // spot inside it.
    ColumnDrag{grid_, state_.visibleColumn(visibleIndex), false}.exec(this, viewport()->grab(r), pos - r.topLeft());
}

void GridHeader::dragEnterEvent(QDragEnterEvent* event) { drop_.hover(event); }

void GridHeader::dragMoveEvent(QDragMoveEvent* event) { drop_.hover(event); }

void GridHeader::dragLeaveEvent(QDragLeaveEvent*) { drop_.leave(); }

void GridHeader::dropEvent(QDropEvent* event)
{
    // Nothing is emitted when drop_ does not take the drop; `slot` is the visible index to insert
    // before.
    if (const auto dropped = drop_.drop(event))
        emit columnDropped(dropped->drag.column, dropped->drag.fromGroupBox, dropped->slot);
}

} // namespace grid
