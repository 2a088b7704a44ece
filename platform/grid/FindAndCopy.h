#pragma once

#include <QFrame>

#include <vector>

class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

namespace grid {

class GridModel;
class GridView;

// The shown rows `rows` as tab-separated text for the clipboard, the visible
// columns' captions first: data rows with their cells as the grid shows them,
// group rows with their text in the first column. Tabs and line breaks inside
// a cell become spaces, so every row stays one line.
QString rowsAsText(const GridModel& model, std::vector<int> rows);

// The first shown row after `from`, going round past the end, with a cell
// whose shown text contains `text` (case and accents aside); -1 when none.
int findRow(const GridModel& model, const QString& text, int from);

// The find box of a grid: a line at the top right of its rows. Enter or F3
// moves the focus to the next row holding the text, Esc closes the box.
class FindBox : public QFrame {
    Q_OBJECT
public:
    explicit FindBox(GridView& grid);

    QLineEdit* edit() const { return edit_; }
    QLabel* status() const { return status_; }
    void open();
    // Focuses the next row holding the text; false (and says so) when none does.
    bool findNext();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kDesignedWidth = 300;
    static constexpr int kEditMinimumWidth = 120;

    void place();
    // What the last find found or not, under the text; empty: nothing to say.
    void say(const QString& text);

    GridView& grid_;
    // The grid's rows, which the box watches: kept apart from the grid, whose
    // parts outlive it when it is destroyed and still send events then.
    QTableView* table_;
    QLineEdit* edit_;
    QToolButton* next_;
    QToolButton* close_;
    QLabel* status_;
};

// Gives a grid Ctrl+F (the find box) and Ctrl+C (the selected rows, or the
// focused one, as text with the captions) and lets its rows be selected
// several at a time. Returns the find box.
FindBox* addFindAndCopy(GridView& grid);

} // namespace grid
