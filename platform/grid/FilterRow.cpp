/*
 * Keeps one line editor per visible column under the header's captions and places each under its
 * section. sync creates editors for new columns and loads their text from the view state;
 * layoutEditors sizes and places them. The header's resize and geometry signals re-run the layout.
 * The user's typing comes back as filterTextEdited with the column id.
 */
#include "FilterRow.h"

#include "GridHeader.h"
#include "gridstate/ViewState.h"

#include <QLineEdit>

#include <set>

namespace grid {

FilterRow::FilterRow(const ViewState& state, GridHeader& header)
    : QWidget(header.viewport()), state_(state), header_(header), editorHeight_(QLineEdit().sizeHint().height())
{
    setObjectName(QStringLiteral("filterRow"));
    setVisible(false);
    connect(&header_, &QHeaderView::sectionResized, this, [this] { layoutEditors(); });
    connect(&header_, &QHeaderView::geometriesChanged, this, [this] { layoutEditors(); });
}

void FilterRow::setRowVisible(bool visible)
{
    // A repeated call with the same value is a no-op and does not make the header lay itself out
    // again.
    if (visible_ == visible)
        return;
    visible_ = visible;
    setVisible(visible);
    // The editors are filled and placed before the header is told to make room for the row.
    sync();
    header_.placeChanged();
}

QLineEdit* FilterRow::editor(int columnId) const
{
    const auto it = editors_.find(columnId);
    return it == editors_.end() ? nullptr : it->second;
}

void FilterRow::sync()
{
    std::set<int> shown;
    for (int i = 0; i < state_.visibleColumnCount(); ++i) {
        const int id = state_.visibleColumn(i);
        shown.insert(id);
        // For an unseen id, operator[] inserts a null entry, which is filled just below.
        QLineEdit*& editor = editors_[id];
        if (!editor) {
            editor = new QLineEdit(this);
            editor->setObjectName(QStringLiteral("filterRow_") + QString::fromStdString(state_.column(id).field));
            connect(editor, &QLineEdit::textEdited, this,
                    [this, id](const QString& text) { emit filterTextEdited(id, text); });
        }
        const QString text = state_.filterText(id);
        // Set only when the text differs, so the text and caret of the editor being typed in stay
        // put; setText raises no textEdited, so nothing loops back.
        if (editor->text() != text)
            editor->setText(text);
    }
    // Editors of hidden columns are hidden, not deleted, and come back with the column.
    for (auto& [id, editor] : editors_)
        if (!shown.contains(id))
            editor->hide();
    layoutEditors();
}

// The row spans the sections from the captions' top, so that an editor's
// place is the one its header has in the viewport; the captions' band is
// masked out and takes no mouse.
void FilterRow::layoutEditors()
{
    if (!visible_)
        return; // placed when shown
    const int top = header_.labelHeight();
    // Negative when scrolled: if the view is scrolled 50 pixels, left is -50 and the row starts
    // off the left edge.
    const int left = header_.count() > 0 ? header_.sectionViewportPosition(0) : 0;
    const int width = header_.length();
    setGeometry(left, 0, width, top + editorHeight_);
    // When the width is 0, no mask is set.
    if (width > 0)
        setMask(QRegion(0, top, width, editorHeight_));
    // Visible column i is placed at section i, up to whichever count is smaller.
    for (int i = 0; i < state_.visibleColumnCount() && i < header_.count(); ++i) {
        QLineEdit* editor = this->editor(state_.visibleColumn(i));
        if (!editor)
            continue;
        // The row's own origin is at left, so each section's position is shifted by it.
        editor->setGeometry(header_.sectionViewportPosition(i) - left, top, header_.sectionSize(i), editorHeight_);
        editor->show();
    }
}

} // namespace grid
