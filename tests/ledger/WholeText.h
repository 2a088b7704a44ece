#pragma once

#include <QImage>
#include <QLineEdit>

// True when the edit shows its whole text: moving the cursor from the start
// to the end scrolls nothing (without focus no cursor is drawn).
inline bool wholeTextInView(QLineEdit* edit)
{
    edit->setCursorPosition(0);
    const QImage start = edit->grab().toImage();
    edit->setCursorPosition(int(edit->text().size()));
    const QImage end = edit->grab().toImage();
    edit->setCursorPosition(0);
    return start == end;
}
