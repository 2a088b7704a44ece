#include "FindAndCopy.h"

#include <QCoreApplication>

#include "FindReveal.h"
#include "GridModel.h"
#include "GridTable.h"
#include "GridView.h"
#include "gridstate/SearchFold.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace grid {

namespace {

QString oneLine(QString text)
{
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return text;
}

// Ctrl+C and Ctrl+F on the grid's rows. Copy is taken before the table
// sees it, since the table would copy the focused cell alone.
class GridKeys : public QObject {
public:
    GridKeys(GridView& grid, FindBox& find) : QObject(&grid), grid_(grid), find_(find) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        const bool copy = key->matches(QKeySequence::Copy);
        const bool find = key->matches(QKeySequence::Find);
        if (!copy && !find)
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::ShortcutOverride) {
            // Ours, not a window's shortcut of the same keys.
            event->accept();
            return true;
        }
        if (copy)
            copyRows();
        else
            find_.open();
        return true;
    }

private:
    void copyRows()
    {
        std::vector<int> rows;
        for (const QModelIndex& i : grid_.table()->selectionModel()->selectedRows())
            rows.push_back(i.row());
        if (rows.empty() && grid_.focusedRow() >= 0)
            rows.push_back(grid_.focusedRow());
        QApplication::clipboard()->setText(rowsAsText(*grid_.model(), std::move(rows)));
    }

    GridView& grid_;
    FindBox& find_;
};

} // namespace

QString rowsAsText(const GridModel& model, std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    const int columns = model.columnCount();
    QStringList lines;
    QStringList cells;
    for (int c = 0; c < columns; ++c)
        cells << oneLine(model.headerData(c, Qt::Horizontal).toString());
    lines << cells.join(QLatin1Char('\t'));
    for (int row : rows) {
        if (row < 0 || row >= model.rowCount())
            continue;
        cells.clear();
        for (int c = 0; c < columns; ++c)
            cells << oneLine(model.data(model.index(row, c)).toString());
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

int findRow(const GridModel& model, const QString& text, int from)
{
    const QString folded = searchFolded(text);
    const int count = model.rowCount();
    if (folded.isEmpty() || count == 0)
        return -1;
    const int columns = model.columnCount();
    const int start = std::clamp(from, -1, count - 1);
    for (int step = 1; step <= count; ++step) {
        const int row = (start + step) % count;
        for (int c = 0; c < columns; ++c)
            if (searchContains(model.data(model.index(row, c)).toString(), folded))
                return row;
    }
    return -1;
}

FindBox::FindBox(GridView& grid)
    : QFrame(&grid),
      grid_(grid),
      table_(grid.table()),
      edit_(new QLineEdit(this)),
      next_(new QToolButton(this)),
      status_(new QLabel(this))
{
    setObjectName(QStringLiteral("findBox"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    edit_->setObjectName(QStringLiteral("findText"));
    edit_->setPlaceholderText(QCoreApplication::translate("grid", "Find"));
    edit_->setClearButtonEnabled(true);
    edit_->installEventFilter(this);
    next_->setObjectName(QStringLiteral("findNext"));
    next_->setText(QCoreApplication::translate("grid", "Find next"));
    next_->setAutoRaise(true);
    status_->setObjectName(QStringLiteral("findStatus"));
    // It repeats the text searched for, which may be a cell pasted from a
    // server's value: shown as written, never read as markup.
    status_->setTextFormat(Qt::PlainText);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("findClose"));
    close->setText(QStringLiteral("\u00d7"));
    close->setAutoRaise(true);
    close->setToolTip(QCoreApplication::translate("grid", "Close"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 2, 2, 2);
    layout->setSpacing(3);
    layout->addWidget(edit_, 1);
    layout->addWidget(status_);
    layout->addWidget(next_);
    layout->addWidget(close);
    connect(edit_, &QLineEdit::returnPressed, this, &FindBox::findNext);
    connect(edit_, &QLineEdit::textChanged, status_, &QLabel::clear);
    connect(next_, &QToolButton::clicked, this, &FindBox::findNext);
    connect(close, &QToolButton::clicked, this, [this] {
        hide();
        table_->setFocus();
    });
    table_->installEventFilter(this);
    hide();
}

void FindBox::place()
{
    const QRect rows = table_->geometry();
    const int width = std::min(300, rows.width());
    resize(width, sizeHint().height());
    move(rows.right() - width - 20, rows.top() + 2);
    raise();
}

void FindBox::open()
{
    place();
    show();
    edit_->setFocus();
    edit_->selectAll();
}

bool FindBox::findNext()
{
    const QString text = edit_->text();
    if (text.isEmpty()) {
        status_->clear();
        return false;
    }
    // From the focused row on, through collapsed groups as well.
    const ViewState& state = grid_.viewState();
    const int focused = grid_.focusedRow();
    const bool onGroup = focused >= 0 && focused < state.rowCount() && state.isGroupRow(focused);
    const FindHit hit = findInSequence(state, text, onGroup || focused < 0 ? -1 : state.datasetRow(focused),
                                       onGroup ? state.groupRow(focused).index : -1);
    if (hit.datasetRow < 0 && hit.groupIndex < 0) {
        status_->setText(QCoreApplication::translate("grid", "No row holds \"%1\"").arg(text));
        return false;
    }
    status_->setText(hit.wrapped ? QCoreApplication::translate("grid", "Continued from the top") : QString());
    revealHit(grid_, hit);
    return true;
}

bool FindBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            hide();
            table_->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_F3 || key->matches(QKeySequence::FindNext)) {
            findNext();
            return true;
        }
    }
    if (watched == table_ && event->type() == QEvent::Resize && isVisible())
        place();
    if (watched == table_ && event->type() == QEvent::KeyPress && isVisible()
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        findNext();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

FindBox* addFindAndCopy(GridView& grid)
{
    grid.table()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* find = new FindBox(grid);
    grid.table()->installEventFilter(new GridKeys(grid, *find));
    return find;
}

} // namespace grid
