#include "WaitScope.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace ui {

class WaitScope::InputBlock : public QObject {
public:
    InputBlock(std::function<void()> onStop, QAbstractButton* stopButton)
        : onStop_(std::move(onStop)), stopButton_(stopButton)
    {
        qApp->installEventFilter(this);
        if (stopButton_) {
            connect(stopButton_, &QAbstractButton::clicked, this, [this] { onStop_(); });
            stopButton_->show();
        }
    }

    ~InputBlock() override
    {
        if (stopButton_)
            stopButton_->hide();
        if (closeAsked_ && closable_)
            QMetaObject::invokeMethod(
                closable_.data(), [window = closable_.data()] { window->close(); }, Qt::QueuedConnection);
    }

    void stopOnClose(QWidget* window) { closable_ = window; }
    bool closeAsked() const { return closeAsked_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Widgets only: the window system's events reach them through their
        // windows, and the stop button must still get its clicks.
        if (!watched->isWidgetType())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return watched != stopButton_.data();
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && !key->isAutoRepeat())
                onStop_();
            return true;
        }
        case QEvent::ShortcutOverride:
            // Accepted, so that no shortcut fires: the key goes on as a key
            // press, which is swallowed above.
            event->accept();
            return true;
        case QEvent::Close:
            // Nothing closes half-way; the window that may close says so
            // by stopping the call, and closes after it.
            if (closable_ && watched == closable_.data() && !closeAsked_) {
                closeAsked_ = true;
                onStop_();
            }
            event->ignore();
            return true;
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::Drop:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
        }
    }

private:
    std::function<void()> onStop_;
    QPointer<QAbstractButton> stopButton_;
    QPointer<QWidget> closable_;
    bool closeAsked_ = false;
};

WaitScope::WaitScope(std::function<void()> onStop, QAbstractButton* stopButton)
    : block_(std::make_unique<InputBlock>(std::move(onStop), stopButton))
{
}

WaitScope::~WaitScope() = default;

void WaitScope::stopOnClose(QWidget* window) { block_->stopOnClose(window); }

bool WaitScope::closeAsked() const { return block_->closeAsked(); }

} // namespace ui
