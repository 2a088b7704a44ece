#include "ColumnDrag.h"

#include <QDrag>
#include <QDropEvent>
#include <QStringList>
#include <QWidget>

namespace grid {

QMimeData* ColumnDrag::toMime() const
{
    auto* mime = new QMimeData;
    const QString payload = QStringLiteral("%1:%2:%3")
                                .arg(reinterpret_cast<quintptr>(grid))
                                .arg(column)
                                .arg(fromGroupBox ? 1 : 0);
    mime->setData(QString::fromLatin1(mimeType), payload.toLatin1());
    return mime;
}

std::optional<ColumnDrag> ColumnDrag::from(const QMimeData* mime, const void* grid)
{
    if (!mime || !mime->hasFormat(QString::fromLatin1(mimeType)))
        return std::nullopt;
    const QStringList parts = QString::fromLatin1(mime->data(QString::fromLatin1(mimeType))).split(QLatin1Char(':'));
    if (parts.size() != 3 || parts[0].toULongLong() != reinterpret_cast<quintptr>(grid))
        return std::nullopt;
    bool ok = false;
    const int column = parts[1].toInt(&ok);
    if (!ok)
        return std::nullopt;
    return ColumnDrag{grid, column, parts[2] == QLatin1String("1")};
}

void ColumnDrag::exec(QWidget* source, const QPixmap& look, const QPoint& hotSpot) const
{
    auto* drag = new QDrag(source);
    drag->setMimeData(toMime());
    drag->setPixmap(look);
    drag->setHotSpot(hotSpot);
    drag->exec(Qt::MoveAction);
}

ColumnDropTarget::ColumnDropTarget(const void* grid, std::function<int(int x)> slotAt, std::function<void()> repaint)
    : grid_(grid), slotAt_(std::move(slotAt)), repaint_(std::move(repaint))
{
}

void ColumnDropTarget::hover(QDropEvent* event)
{
    if (!ColumnDrag::from(event->mimeData(), grid_)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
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
    leave();
    const std::optional<ColumnDrag> drag = ColumnDrag::from(event->mimeData(), grid_);
    if (!drag) {
        event->ignore();
        return std::nullopt;
    }
    event->acceptProposedAction();
    return Drop{*drag, slotAt_(event->position().toPoint().x())};
}

} // namespace grid
