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
#include <QVBoxLayout>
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
    auto* close = close_ = new QToolButton(this);
    close->setObjectName(QStringLiteral("findClose"));
    close->setText(QStringLiteral("\u00d7"));
    close->setAutoRaise(true);
    close->setToolTip(QCoreApplication::translate("grid", "Close"));
    // The text, "Find next" and the close button on the first line; what the
    // search found or not on its own line under them, wrapped, so that a
    // long text searched for neither narrows the text box nor is cut.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 2, 2, 2);
    layout->setSpacing(1);
    // The box's size is place()'s: a long word in the message must not widen it.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    auto* line = new QHBoxLayout;
    line->setSpacing(3);
    line->addWidget(edit_, 1);
    line->addWidget(next_);
    line->addWidget(close);
    layout->addLayout(line);
    layout->addWidget(status_);
    status_->setWordWrap(true);
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    status_->hide();
    connect(edit_, &QLineEdit::returnPressed, this, &FindBox::findNext);
    connect(edit_, &QLineEdit::textChanged, this, [this] { say(QString()); });
    connect(next_, &QToolButton::clicked, this, &FindBox::findNext);
    connect(close, &QToolButton::clicked, this, [this] {
        hide();
        table_->setFocus();
    });
    table_->installEventFilter(this);
    hide();
}

// Over the rows' top right corner, below the column headers: the headers'
// filter buttons and captions stay in sight and within reach while the box
// is open. As wide as the rows allow up to its designed width.
void FindBox::place()
{
    const QWidget* viewport = table_->viewport();
    const QRect rows(viewport->mapTo(&grid_, QPoint(0, 0)), viewport->size());
    const int width = std::max(0, std::min(kDesignedWidth, rows.width() - 4));
    // The text box keeps room for a few words: in a narrow grid "Find next"
    // gives way first (Enter and F3 still find the next row).
    const QMargins margins = layout()->contentsMargins();
    const int beside = next_->sizeHint().width() + close_->sizeHint().width() + 2 * 3 + margins.left()
        + margins.right() + 2 * frameWidth();
    next_->setVisible(width - beside >= kEditMinimumWidth);
    const int lineHeight = edit_->sizeHint().height() + margins.top() + margins.bottom() + 2 * frameWidth();
    // The message's lines follow the width; without one the box is one line high.
    const int wanted = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    const int height = std::min(wanted, std::max(lineHeight, rows.height() - 4));
    resize(width, height);
    move(std::max(rows.left(), rows.right() - width - 2), rows.top() + 2);
    raise();
}

void FindBox::say(const QString& text)
{
    status_->setText(text);
    // The whole text on hover as well, should the box be too low for its lines.
    status_->setToolTip(text);
    status_->setVisible(!text.isEmpty());
    if (isVisible())
        place();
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
        say(QString());
        return false;
    }
    // From the focused row on, through collapsed groups as well.
    const ViewState& state = grid_.viewState();
    const int focused = grid_.focusedRow();
    const bool onGroup = focused >= 0 && focused < state.rowCount() && state.isGroupRow(focused);
    const FindHit hit = findInSequence(state, text, onGroup || focused < 0 ? -1 : state.datasetRow(focused),
                                       onGroup ? state.groupRow(focused).index : -1);
    if (hit.datasetRow < 0 && hit.groupIndex < 0) {
        say(QCoreApplication::translate("grid", "No row holds \"%1\"").arg(text));
        return false;
    }
    say(hit.wrapped ? QCoreApplication::translate("grid", "Continued from the top") : QString());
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
