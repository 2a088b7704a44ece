#pragma once

#include <QWidget>

#include <map>

class QLineEdit;

namespace grid {

class GridHeader;
class ViewState;

// The filter row under a grid's column captions: one editor per visible
// column, whose text filters the column's rows as it is typed. The editors
// are kept across changes of the rows, so typing goes on in the same one.
//
// It lives in the header's viewport, over the header's whole height but
// taking the mouse only under the captions, and follows the sections as
// they are resized and scrolled; the header makes room for it while shown.
class FilterRow : public QWidget {
    Q_OBJECT
public:
    FilterRow(const ViewState& state, GridHeader& header);

    void setRowVisible(bool visible);
    bool rowVisible() const { return visible_; }
    // The height the row adds under the captions while shown.
    int rowHeight() const { return editorHeight_; }
    // A column's editor, null before the first sync.
    QLineEdit* editor(int columnId) const;
    // Creates the editors of new visible columns, fills them from the state
    // and places them under their headers.
    void sync();

signals:
    void filterTextEdited(int columnId, const QString& text);

private:
    void layoutEditors();

    const ViewState& state_;
    GridHeader& header_;
    bool visible_ = false;
    int editorHeight_ = 0;
    std::map<int, QLineEdit*> editors_; // by column id
};

} // namespace grid
