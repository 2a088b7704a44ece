#pragma once

#include "BusyCursor.h"

#include <functional>
#include <memory>

class QAbstractButton;
class QWidget;

namespace ui {

// Stands around a long call that waits in a nested event loop of the GUI
// thread (a read from the server, a workbook being written). Meanwhile the
// busy cursor shows and every window keeps repainting and running its
// timers, but none takes input: clicks, keys, the wheel and closing are
// swallowed, so no second operation starts and nothing closes half-way.
// Esc, or a click on the optional stop button (shown only meanwhile), calls
// onStop, which asks the call to end.
//
// A window given to stopOnClose is not kept open by the wait: closing it
// asks the call to end as Esc does, and the window closes once the call has
// returned and the scope is gone (queued, so that whatever follows the call
// in its handler still finds the window there).
class WaitScope {
public:
    explicit WaitScope(std::function<void()> onStop, QAbstractButton* stopButton = nullptr);
    ~WaitScope();

    void stopOnClose(QWidget* window);
    // Whether the window given to stopOnClose was asked to close meanwhile.
    bool closeAsked() const;
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    class InputBlock;

    BusyCursor busy_;
    std::unique_ptr<InputBlock> block_;
};

} // namespace ui
