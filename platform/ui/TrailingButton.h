#pragma once

#include <QRect>

class QLineEdit;
class QToolButton;

namespace ui {

// A button inside a line edit's frame at its right end, where a combo box
// has its arrow: the edit's text stops before the button, and the button
// keeps its place as the edit changes size or style. Owned by the edit.
QToolButton* addTrailingButton(QLineEdit* edit, int width);

// Where the edit draws its text, by QLineEdit's own rule: the frame's
// contents less the text margins and 2 pixels at each side. A text fits
// without scrolling when its advance and the cursor's pixel fit in it.
QRect lineEditTextRect(const QLineEdit* edit);

} // namespace ui
