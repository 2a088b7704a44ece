/*
 * Draws and hit-tests the footer's summary cells, taking each cell's x and width from the header's
 * sections through the header viewport's screen position, so horizontal scrolling and column
 * resizing carry over without the footer keeping geometry of its own. Each cell stacks one text
 * line per summary kind of its column, in the order ViewState::summaries gives. textRect turns
 * that order into a line band, and paintEvent, cutTextAt and the tooltip all use the same bands,
 * so what is hovered matches what is drawn. The font is the style sheet's footer font when a sheet
 * is set, else the widget's own.
 */
#include "GridFooter.h"

#include "RowLook.h"
#include "gridstate/ViewState.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace grid {

namespace {

// Numbers (double and int64 values) sit at the right of their cell; every other value sits at the
// left.
bool alignsRight(const CellValue& v)
{
    return std::holds_alternative<double>(v) || std::holds_alternative<std::int64_t>(v);
}

} // namespace

GridFooter::GridFooter(const ViewState& state, const std::optional<TableViewStyleSheet>& sheet, const QHeaderView& header,
                       QWidget* parent)
    : QWidget(parent), state_(state), sheet_(sheet), header_(header)
{
    // The fixed vertical policy keeps the height at sizeHint's, set by the number of summary lines
    // rather than by the layout.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QFont GridFooter::cellFont() const
{
    return sheet_ ? fontOf(sheet_->footer, font()) : font();
}

// One line per summary of the column that has the most (a balance's First
// and Last stand one above the other).
QSize GridFooter::sizeHint() const
{
    // With a column holding First and Last and a font 15 pixels high, the hint is 15 * 2 + 6 = 36:
    // 3 pixels above the first line, where textRect starts, and 3 below the last.
    return QSize(100, QFontMetrics(cellFont()).height() * state_.footerLineCount() + 6);
}

QRect GridFooter::cellRect(int visibleIndex) const
{
    // The header's viewport is where the sections start, scrolling included.
    const int origin = mapFromGlobal(header_.viewport()->mapToGlobal(QPoint(0, 0))).x();
    return QRect(origin + header_.sectionViewportPosition(visibleIndex), 0, header_.sectionSize(visibleIndex), height());
}

int GridFooter::cellAt(const QPoint& pos) const
{
    // Stops at whichever is shorter, the state's visible columns or the header's sections, so no
    // index past the header's sections is ever asked for.
    for (int v = 0; v < state_.visibleColumnCount() && v < header_.count(); ++v)
        if (cellRect(v).contains(pos))
            return v;
    return -1;
}

QRect GridFooter::textRect(const QRect& cell, int line) const
{
    const int lineHeight = QFontMetrics(cellFont()).height();
    return QRect(cell.left() + 3, 3 + line * lineHeight, cell.width() - 7, lineHeight);
}

QString GridFooter::cutTextAt(const QPoint& pos) const
{
    const int v = cellAt(pos);
    if (v < 0)
        return {};
    const QRect cell = cellRect(v);
    const int id = state_.visibleColumn(v);
    const QFontMetrics metrics(cellFont());
    int line = 0;
    // `line` counts up in the same order as paintEvent's loop, so the band hit here is the one
    // that kind was drawn in.
    for (SummaryKind kind : state_.summaries(id)) {
        const QRect where = textRect(cell, line++);
        // Only a point inside a line's band counts; the margins between and around lines give no
        // text.
        if (pos.y() < where.top() || pos.y() > where.bottom())
            continue;
        const QString text = state_.footerText(id, kind);
        // Text is returned only when it is wider than its band, the case where paintEvent elided
        // it; text drawn whole gives no tooltip.
        return metrics.horizontalAdvance(text) > where.width() ? text : QString();
    }
    return {};
}

bool GridFooter::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // A summary cut to its cell's width, whole on hover.
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = cutTextAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this, cellRect(cellAt(help->pos())));
        // Consumed in both cases, so QWidget::event never shows a tooltip of its own over the
        // footer.
        return true;
    }
    return QWidget::event(event);
}

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With no sheet, partLook gets no footer style and the look comes from the palette's window
    // colours and the widget font.
    const RowLook look = partLook(sheet_ ? sheet_->footer : std::nullopt, palette().color(QPalette::Window),
                                  palette().color(QPalette::WindowText), font());
    painter.fillRect(rect(), look.background);
    // The top border and the cell separators use the background darkened by 130.
    const QColor line = look.background.darker(130);
    painter.setPen(line);
    painter.drawLine(0, 0, width() - 1, 0);
    painter.setFont(look.font);
    // Cells outside the header's viewport are scrolled away.
    const int origin = mapFromGlobal(header_.viewport()->mapToGlobal(QPoint(0, 0))).x();
    painter.setClipRect(QRect(origin, 0, header_.viewport()->width(), height()));
    for (int v = 0; v < state_.visibleColumnCount() && v < header_.count(); ++v) {
        const QRect cell = cellRect(v);
        painter.setPen(line);
        // Each cell's separator is drawn on its right edge.
        painter.drawLine(cell.right(), 1, cell.right(), height() - 1);
        const int id = state_.visibleColumn(v);
        // This int shadows the colour named `line`; the separator pen above is set before it is
        // declared.
        int line = 0;
        for (SummaryKind kind : state_.summaries(id)) {
            const QString text = state_.footerText(id, kind);
            const QRect where = textRect(cell, line++);
            // The alignment follows the summary's value type, not its text.
            const Qt::Alignment align =
                (alignsRight(state_.footerValue(id, kind)) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            painter.setPen(look.text);
            painter.drawText(where, int(align), painter.fontMetrics().elidedText(text, Qt::ElideRight, where.width()));
        }
    }
}

// Emits the visible index, not the column id.
void GridFooter::contextMenuEvent(QContextMenuEvent* event)
{
    const int v = cellAt(event->pos());
    if (v < 0)
        return;
    event->accept();
    emit menuRequested(v, event->globalPos());
}

} // namespace grid
