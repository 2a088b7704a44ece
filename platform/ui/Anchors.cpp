/*
 * Keeps anchored child widgets at their designed distances from the edges of a resizing parent,
 * and sizes labels to their text. applyAnchors gives each parent of anchored children one
 * AnchorKeeper, which records each child's designed geometry and the parent's size at that moment.
 * The keeper then filters the parent's Resize events and recomputes every child's geometry from
 * those two snapshots. Because the snapshots are taken once, the designed sizes must already be in
 * place when applyAnchors runs.
 */
#include "Anchors.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <map>
#include <vector>

namespace ui {

namespace {

// The edges a widget follows and the snapshots its new geometry is computed from; the QPointer
// turns null when the widget is deleted, so the filter skips it.
struct Anchored {
    QPointer<QWidget> widget;
    bool left, top, right, bottom;
    QRect designed;     // geometry when anchored
    QSize parentSize;   // the parent's size then
};

// Lives as a child of the parent whose resizes it follows.
class AnchorKeeper : public QObject {
public:
    // As the parent's child, the keeper and its event filter are deleted with the parent.
    explicit AnchorKeeper(QWidget* parent) : QObject(parent), parent_(parent) { parent->installEventFilter(this); }

    void add(QWidget* w, const QString& anchors)
    {
        // Names match case-insensitively and empty pieces are dropped; unknown names, or names
        // with spaces around them, match no edge.
        const QStringList edges = anchors.split(QLatin1Char(','), Qt::SkipEmptyParts);
        const auto has = [&](const char* edge) { return edges.contains(QLatin1String(edge), Qt::CaseInsensitive); };
        entries_.push_back({w, has("left"), has("top"), has("right"), has("bottom"), w->geometry(), parent_->size()});
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent_ && event->type() == QEvent::Resize)
            for (const Anchored& a : entries_)
                if (a.widget)
                    a.widget->setGeometry(place(a, parent_->size()));
        // Returning false lets the parent handle its resize as usual.
        return false;
    }

private:
    // One axis: the designed start and length within the designed extent,
    // anchored to the near side, the far side or both.
    static std::pair<int, int> span(int start, int length, int designedExtent, int extent, bool nearSide, bool farSide)
    {
        // Example: start 10 and length 50 in a designed extent of 200 give farGap 140; at extent
        // 300 both sides give (10, 150), the far side only (110, 50).
        const int farGap = designedExtent - (start + length);
        if (nearSide && farSide)
            return {start, extent - start - farGap};
        if (farSide)
            return {extent - farGap - length, length};
        return {start, length};
    }

    static QRect place(const Anchored& a, QSize size)
    {
        const QRect& d = a.designed;
        // A widget anchored to neither side of an axis counts as anchored to the near side, so it
        // keeps its designed position.
        const auto [x, w] = span(d.x(), d.width(), a.parentSize.width(), size.width(), a.left || !a.right, a.right);
        const auto [y, h] = span(d.y(), d.height(), a.parentSize.height(), size.height(), a.top || !a.bottom, a.bottom);
        return {x, y, w, h};
    }

    QWidget* parent_;
    std::vector<Anchored> entries_;
};

} // namespace

void applyAnchors(QWidget* form)
{
    std::map<QWidget*, AnchorKeeper*> keepers;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        const QVariant anchors = w->property("anchors");
        if (!anchors.isValid() || !w->parentWidget())
            continue;
        // One keeper per parent, shared by all its anchored children.
        AnchorKeeper*& keeper = keepers[w->parentWidget()];
        if (!keeper)
            keeper = new AnchorKeeper(w->parentWidget());
        keeper->add(w, anchors.toString());
    }
}

void fitLabelToText(QLabel* label)
{
    const QRect before = label->geometry();
    label->adjustSize();
    // before.right() is x + width - 1, hence the +1 that keeps the right edge where it was.
    if (label->property("anchors").toString().contains(QLatin1String("right")))
        label->move(before.right() - label->width() + 1, before.y());
}

// The height comes from heightForWidth, the height the wrapped text needs at the current width.
void fitWrappedLabel(QLabel* label) { label->resize(label->width(), label->heightForWidth(label->width())); }

void fitLabelsToText(QWidget* form)
{
    for (QLabel* label : form->findChildren<QLabel*>()) {
        if (label->wordWrap())
            fitWrappedLabel(label);
        else
            fitLabelToText(label);
    }
}

} // namespace ui
