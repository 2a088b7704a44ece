/*
 * Draws the grouping columns as a row of header-like buttons, outermost first, and turns mouse and
 * drag input into signals. buttonRect places each button by summing caption widths from the left
 * margin, and levelAt, dropLevelAt and paintEvent all measure through it, so the layout is
 * computed in one place. Drops are handed to drop_, which calls back for the column count, the
 * level at an x position and a repaint. A left press on a button that moves past the drag distance
 * starts a ColumnDrag of that button's column, while a press released on the same button emits
 * buttonClicked.
 */
#include "GroupByBox.h"

#include <QCoreApplication>

#include "ColumnDrag.h"
#include "RowLook.h"
#include "gridstate/ViewState.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace grid {

namespace {

// Pixel layout: margin around the row of buttons, spacing between buttons, padding before each
// caption and arrowSpace for the sort arrow after it.
constexpr int margin = 6;
constexpr int spacing = 12;
constexpr int padding = 6;
constexpr int arrowSpace = 12;

} // namespace

// Painted across the box only while no column is grouped.
QString GroupByBox::hintText() { return QCoreApplication::translate("grid", "Drag a column header here to group by that column"); }

// drop_ receives the grid pointer and three callbacks: the state's column count, dropLevelAt to
// turn an x position into a level, and update() to repaint the box.
GroupByBox::GroupByBox(const ViewState& state, const std::optional<TableViewStyleSheet>& sheet, const void* grid,
                       QWidget* parent)
    : QWidget(parent),
      state_(state),
      sheet_(sheet),
      grid_(grid),
      drop_(grid, [this] { return state_.columnCount(); }, [this](int x) { return dropLevelAt(x); }, [this] { update(); })
{
    // Without this, no drag events reach the box and drop_ never sees a hover or a drop.
    setAcceptDrops(true);
    // The fixed vertical policy holds the height at sizeHint while the width follows the parent.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QFont GroupByBox::buttonFont() const
{
    // Uses the header style's font when the sheet sets one, so the buttons match the column
    // headers; otherwise the widget's own font.
    return sheet_ ? fontOf(sheet_->header, font()) : font();
}

// Six pixels above the text line: a font height of 16 gives 22-pixel buttons and a box height of
// 22 + 2 * 6 = 34.
int GroupByBox::buttonHeight() const { return QFontMetrics(buttonFont()).height() + 6; }

QSize GroupByBox::sizeHint() const { return QSize(200, buttonHeight() + 2 * margin); }

QSize GroupByBox::minimumSizeHint() const { return sizeHint(); }

// Walks the buttons from the left margin; each is caption width + 2 * padding + arrowSpace wide.
// With captions of 40 and 60 pixels, level 0 is x 6, width 64 and level 1 is x 82, width 84. A
// level past the last button gives a zero-width rect after it, which the drop marker uses for the
// end position.
QRect GroupByBox::buttonRect(int level) const
{
    const QFontMetrics fm(buttonFont());
    int x = margin;
    for (int i = 0; i < static_cast<int>(state_.groupColumns().size()); ++i) {
        const QString caption = state_.column(state_.groupColumns()[static_cast<std::size_t>(i)]).caption;
        const int w = fm.horizontalAdvance(caption) + 2 * padding + arrowSpace;
        if (i == level)
            return QRect(x, margin, w, buttonHeight());
        x += w + spacing;
    }
    return QRect(x, margin, 0, buttonHeight());
}

// Returns -1 for a point in the margin, in a gap between buttons or after the last button.
int GroupByBox::levelAt(const QPoint& pos) const
{
    for (int i = 0; i < static_cast<int>(state_.groupColumns().size()); ++i)
        if (buttonRect(i).contains(pos))
            return i;
    return -1;
}

// Returns the first button whose centre lies right of x, else the button count. With the buttons
// above (centres 37 and 123), x 50 gives level 1 and x 200 gives level 2.
int GroupByBox::dropLevelAt(int x) const
{
    const int levels = static_cast<int>(state_.groupColumns().size());
    for (int i = 0; i < levels; ++i)
        if (x < buttonRect(i).center().x())
            return i;
    return levels;
}

void GroupByBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Without a groupByBox style, the background is the window colour darkened by 12%, so the box
    // stands apart from the area around it.
    const RowLook box = partLook(sheet_ ? sheet_->groupByBox : std::nullopt, palette().color(QPalette::Window).darker(112),
                                 palette().color(QPalette::WindowText), font());
    p.fillRect(rect(), box.background);
    const int levels = static_cast<int>(state_.groupColumns().size());
    if (levels == 0) {
        p.setPen(box.text);
        p.setFont(box.font);
        p.drawText(rect().adjusted(margin + 2, 0, -margin, 0), Qt::AlignLeft | Qt::AlignVCenter, hintText());
    }
    for (int i = 0; i < levels; ++i) {
        const int id = state_.groupColumns()[static_cast<std::size_t>(i)];
        const QRect r = buttonRect(i);
        QColor text = palette().color(QPalette::ButtonText);
        // With a header style, the button is a flat fill with a border one shade darker; without
        // one, it is drawn as a native header section.
        if (sheet_ && sheet_->header) {
            const RowLook look = partLook(sheet_->header, palette().color(QPalette::Button), text, font());
            p.fillRect(r, look.background);
            p.setPen(look.background.darker(130));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            text = look.text;
        } else {
            QStyleOptionHeader opt;
            opt.initFrom(this);
            opt.rect = r;
            opt.state |= QStyle::State_Raised | QStyle::State_Horizontal;
            opt.position = QStyleOptionHeader::OnlyOneSection;
            style()->drawControl(QStyle::CE_HeaderSection, &opt, &p, this);
        }
        p.setPen(text);
        p.setFont(buttonFont());
        // The caption stops arrowSpace short of the right edge, leaving room for the arrow.
        p.drawText(r.adjusted(padding, 0, -arrowSpace, 0), Qt::AlignLeft | Qt::AlignVCenter, state_.column(id).caption);
        // A column with no sort order is drawn with the ascending (upward) arrow.
        const bool up = state_.sortOrder(id).value_or(SortOrder::Ascending) == SortOrder::Ascending;
        const int cx = r.right() - arrowSpace / 2 - 2;
        const int cy = r.center().y();
        p.setBrush(text);
        p.drawPolygon(up ? QPolygon({QPoint(cx - 3, cy + 2), QPoint(cx + 3, cy + 2), QPoint(cx, cy - 2)})
                         : QPolygon({QPoint(cx - 3, cy - 2), QPoint(cx + 3, cy - 2), QPoint(cx, cy + 2)}));
        // Resetting the brush matters: the next button's drawRect would otherwise fill with the
        // text colour.
        p.setBrush(Qt::NoBrush);
        // Joins each button to the one before it with a line at mid height in the box's text
        // colour.
        if (i > 0) {
            p.setPen(box.text);
            const QRect prev = buttonRect(i - 1);
            p.drawLine(prev.right() + 1, cy, r.left() - 1, cy);
        }
    }
    if (const int dropLevel = drop_.marker(); dropLevel >= 0) {
        // The marker sits half a spacing left of the button at the drop level. For a level past
        // the last button it uses buttonRect(levels), the zero-width rect at the end.
        const int x = dropLevel < levels ? buttonRect(dropLevel).left() - spacing / 2 : buttonRect(levels).left() - spacing / 2;
        // A bar 2 pixels wide, kept from starting left of the widget.
        p.fillRect(QRect(std::max(0, x - 1), margin, 2, buttonHeight()), palette().color(QPalette::Highlight));
    }
}

void GroupByBox::mousePressEvent(QMouseEvent* event)
{
    // Only a left press on a button records a level. Any other press sets -1, so the following
    // move and release do nothing.
    pressedLevel_ = event->button() == Qt::LeftButton ? levelAt(event->position().toPoint()) : -1;
    pressPos_ = event->position().toPoint();
}

void GroupByBox::mouseMoveEvent(QMouseEvent* event)
{
    // No drag starts until the left button is held and the pointer has moved the platform drag
    // distance (Manhattan length) from the press.
    if (pressedLevel_ < 0 || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance())
        return;
    const int level = pressedLevel_;
    // Cleared before exec, so one press starts at most one drag and the release that ends it emits
    // no click.
    pressedLevel_ = -1;
    const QRect r = buttonRect(level);
    // The drag carries the button's column id, marked as coming from the group box, with an image
    // of the button and the press offset inside it.
    ColumnDrag{grid_, state_.groupColumns()[static_cast<std::size_t>(level)], true}.exec(this, grab(r),
                                                                                          pressPos_ - r.topLeft());
}

void GroupByBox::mouseReleaseEvent(QMouseEvent* event)
{
    const int level = pressedLevel_;
    pressedLevel_ = -1;
    // A click counts only when the release lands on the same button that was pressed.
    if (level >= 0 && event->button() == Qt::LeftButton && levelAt(event->position().toPoint()) == level)
        emit buttonClicked(level);
}

void GroupByBox::contextMenuEvent(QContextMenuEvent* event)
{
    const int level = levelAt(event->pos());
    // A right-click outside every button reports column id -1.
    emit menuRequested(level < 0 ? -1 : state_.groupColumns()[static_cast<std::size_t>(level)], event->globalPos());
}

// Entering and moving both go through hover, which updates the marker.
void GroupByBox::dragEnterEvent(QDragEnterEvent* event) { drop_.hover(event); }

void GroupByBox::dragMoveEvent(QDragMoveEvent* event) { drop_.hover(event); }

void GroupByBox::dragLeaveEvent(QDragLeaveEvent*) { drop_.leave(); }

void GroupByBox::dropEvent(QDropEvent* event)
{
    // Emits only when drop_ accepts the drop; the slot it returns is the grouping level.
    if (const auto dropped = drop_.drop(event))
        emit columnDropped(dropped->drag.column, dropped->drag.fromGroupBox, dropped->slot);
}

} // namespace grid
