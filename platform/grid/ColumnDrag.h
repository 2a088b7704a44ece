#pragma once

#include <QMimeData>
#include <QPixmap>
#include <QPoint>

#include <functional>
#include <optional>

class QDropEvent;
class QWidget;

namespace grid {

// What a header or group-by button carries while it is dragged: the column
// and where it came from. Drops are taken only from the same grid of the same
// process: the payload carries a random token drawn once per process, which
// no other program knows, besides the grid's identity.
struct ColumnDrag {
    static constexpr const char* mimeType = "application/x-wmorv-grid-column";

    const void* grid = nullptr;
    int column = -1;
    bool fromGroupBox = false;

    QMimeData* toMime() const;
    // The drag, when `mime` comes from `grid` in this process and names one
    // of its `columnCount` columns; nothing otherwise.
    static std::optional<ColumnDrag> from(const QMimeData* mime, const void* grid, int columnCount);

    // Drags this column out of `source`, showing `look` under the pointer at
    // `hotSpot`; returns when it is dropped or given up.
    void exec(QWidget* source, const QPixmap& look, const QPoint& hotSpot) const;
};

// The receiving side that the column headers and the group-by box share:
// accepts only this grid's column drags, keeps the slot under the pointer
// for the insertion marker while a drag hovers, and reports where a column
// was dropped. The widget forwards its drag events here.
class ColumnDropTarget {
public:
    // `columnCount` tells how many columns the grid has now; `slotAt` maps a
    // position along the widget to an insertion slot; `repaint` redraws the
    // marker.
    ColumnDropTarget(const void* grid, std::function<int()> columnCount, std::function<int(int x)> slotAt,
                     std::function<void()> repaint);

    // The slot the marker stands at, -1 while no drag hovers.
    int marker() const { return marker_; }

    void hover(QDropEvent* event); // drag entered or moved
    void leave();
    struct Drop {
        ColumnDrag drag;
        int slot = -1;
    };
    std::optional<Drop> drop(QDropEvent* event);

private:
    const void* grid_;
    std::function<int()> columnCount_;
    std::function<int(int)> slotAt_;
    std::function<void()> repaint_;
    int marker_ = -1;
};

} // namespace grid
