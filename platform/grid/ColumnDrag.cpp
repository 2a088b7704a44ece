/*
 * Turns a column drag into the text payload "token:grid:column:flag" under the grid's own MIME
 * type, and reads it back only when every part matches this process, this grid and a present
 * column. A drag source calls exec, which hands toMime's data to a QDrag. The header or group box
 * forwards its drag events to a ColumnDropTarget, which checks each event with from, moves the
 * insertion marker while the drag hovers and reports the slot on drop. The token is computed once
 * and shared by every drag in the process.
 */
#include "ColumnDrag.h"

#include <QDrag>
#include <QDropEvent>
#include <QRandomGenerator>
#include <QStringList>
#include <QWidget>

namespace grid {

namespace {

// Drawn from the system's random source at the first drag of the process.
const QString& processToken()
{
    // Four 32-bit numbers, each padded to 8 hex digits, give a 32-character token; being a
    // function-local static, it is built on the first call only.
    static const QString token = [] {
        QString text;
        for (int i = 0; i < 4; ++i)
            text += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, QLatin1Char('0'));
        return text;
    }();
    return token;
}

} // namespace

QMimeData* ColumnDrag::toMime() const
{
    auto* mime = new QMimeData;
    // The grid's address goes in as an unsigned decimal number; a column 3 dragged from a header
    // ends in ":3:0".
    const QString payload = QStringLiteral("%1:%2:%3:%4")
                                .arg(processToken())
                                .arg(reinterpret_cast<quintptr>(grid))
                                .arg(column)
                                .arg(fromGroupBox ? 1 : 0);
    mime->setData(QString::fromLatin1(mimeType), payload.toLatin1());
    return mime;
}

std::optional<ColumnDrag> ColumnDrag::from(const QMimeData* mime, const void* grid, int columnCount)
{
    if (!mime || !mime->hasFormat(QString::fromLatin1(mimeType)))
        return std::nullopt;
    const QStringList parts = QString::fromLatin1(mime->data(QString::fromLatin1(mimeType))).split(QLatin1Char(':'));
    // A payload with a missing or extra colon, or another process's token, is refused before any
    // number is parsed.
    if (parts.size() != 4 || parts[0] != processToken())
        return std::nullopt;
    bool ok = false;
    // A part that is not a number parses as 0 with ok false, so it is refused even when it
    // matches.
    if (parts[1].toULongLong(&ok) != reinterpret_cast<quintptr>(grid) || !ok)
        return std::nullopt;
    const int column = parts[2].toInt(&ok);
    // The count is the one at the moment of the event, so a column removed since the drag began is
    // refused.
    if (!ok || column < 0 || column >= columnCount)
        return std::nullopt;
    if (parts[3] != QLatin1String("0") && parts[3] != QLatin1String("1"))
        return std::nullopt;
    return ColumnDrag{grid, column, parts[3] == QLatin1String("1")};
}

void ColumnDrag::exec(QWidget* source, const QPixmap& look, const QPoint& hotSpot) const
{
    auto* drag = new QDrag(source);
    drag->setMimeData(toMime());
    drag->setPixmap(look);
    drag->setHotSpot(hotSpot);
    // The QDrag takes ownership of the mime data; only a move is offered.
    drag->exec(Qt::MoveAction);
}

ColumnDropTarget::ColumnDropTarget(const void* grid, std::function<int()> columnCount,
                                   std::function<int(int x)> slotAt, std::function<void()> repaint)
    : grid_(grid), columnCount_(std::move(columnCount)), slotAt_(std::move(slotAt)), repaint_(std::move(repaint))
{
}

void ColumnDropTarget::hover(QDropEvent* event)
{
    if (!ColumnDrag::from(event->mimeData(), grid_, columnCount_())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Only the horizontal position picks the slot.
    marker_ = slotAt_(event->position().toPoint().x());
    repaint_();
}

void ColumnDropTarget::leave()
{
    marker_ = -1;
    repaint_();
}

std::optional<ColumnDropTarget::Drop> ColumnDropTarget::drop(QDropEvent* event)
{
    // The marker is cleared and repainted first, so it goes away even when the drop is refused.
    leave();
    const std::optional<ColumnDrag> drag = ColumnDrag::from(event->mimeData(), grid_, columnCount_());
    if (!drag) {
        event->ignore();
        return std::nullopt;
    }
    event->acceptProposedAction();
    // The slot comes from the drop point itself, not from the last marker.
    return Drop{*drag, slotAt_(event->position().toPoint().x())};
}

} // namespace grid
