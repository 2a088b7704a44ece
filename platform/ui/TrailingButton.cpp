/*
 * Adds a tool button inside a line edit's frame and keeps it at the frame's right end.
 * addTrailingButton makes the button a child of the edit and reserves its width as the edit's
 * right text margin. It then attaches a TrailingPlace, owned by the button, which re-places the
 * button whenever the edit is resized, restyled or polished. Both placement and lineEditTextRect
 * start from the same frame computation.
 */
#include "TrailingButton.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

namespace ui {

namespace {

// Taken off each side of the text rectangle by lineEditTextRect.
constexpr int lineEditSideMargin = 2;

// The frame's contents, before the text margins, as QLineEdit computes them.
QRect frameContents(const QLineEdit* edit)
{
    QStyleOptionFrame frame;
    frame.initFrom(edit);
    frame.rect = edit->rect();
    frame.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit) : 0;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    frame.features = QStyleOptionFrame::None;
    return edit->style()->subElementRect(QStyle::SE_LineEditContents, &frame, edit);
}

// Keeps the button at the right end of the edit's frame.
class TrailingPlace : public QObject {
public:
    // Parented to the button, so the filter is deleted with it. place() runs at once, so the
    // button has its geometry before any event arrives.
    TrailingPlace(QLineEdit* edit, QToolButton* button) : QObject(button), edit_(edit), button_(button)
    {
        edit->installEventFilter(this);
        place();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only these events can move the frame contents. The base result is returned, so the edit
        // still receives every event.
        if (watched == edit_
            && (event->type() == QEvent::Resize || event->type() == QEvent::StyleChange
                || event->type() == QEvent::Polish))
            place();
        return QObject::eventFilter(watched, event);
    }

private:
    void place()
    {
        const QRect contents = frameContents(edit_);
        // The right edges align: with contents spanning x 2..97 and a 20-pixel button, x = 97 + 1
        // - 20 = 78, so the button covers 78..97 and spans the contents' full height.
        button_->setGeometry(contents.right() + 1 - button_->width(), contents.top(), button_->width(),
                             contents.height());
    }

    QLineEdit* edit_;
    QToolButton* button_;
};

} // namespace

QToolButton* addTrailingButton(QLineEdit* edit, int width)
{
    auto* button = new QToolButton(edit);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    button->setAutoRaise(true);
    button->setFixedWidth(width);
    const QMargins margins = edit->textMargins();
    // Replaces the right margin with the button's width, so the text stops before the button; the
    // other three margins are kept.
    edit->setTextMargins(margins.left(), margins.top(), width, margins.bottom());
    new TrailingPlace(edit, button);
    return button;
}

QRect lineEditTextRect(const QLineEdit* edit)
{
    return frameContents(edit)
        .marginsRemoved(edit->textMargins())
        .adjusted(lineEditSideMargin, 0, -lineEditSideMargin, 0);
}

} // namespace ui
