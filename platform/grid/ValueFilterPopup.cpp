/*
 * A popup frame holding a search line, a list of a column's values and a Clear button. The list
 * shows the ValueFilterModel through SearchedValues, a proxy that hides values whose text does not
 * contain the folded search. Picked list rows are mapped back to model rows before toggling, so
 * ticks stay with values rather than list positions, and hidden values keep theirs. The model's
 * filterChanged is passed on as the popup's signal; Clear emits clearRequested and closes the
 * popup, which deletes itself on close.
 */
#include "ValueFilterPopup.h"

#include <QCoreApplication>

#include "gridstate/SearchFold.h"
#include "ValueFilterModel.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace grid {

namespace {

// The values whose text contains the search, case and accents aside.
class SearchedValues : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setSearch(const QString& text)
    {
        // Folds the search once per change, then invalidateFilter re-runs filterAcceptsRow over
        // every value.
        folded_ = searchFolded(text);
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        // An empty search accepts every row; otherwise each value's display text in column 0 is
        // tested against the folded search.
        return folded_.isEmpty() || searchContains(sourceModel()->index(row, 0, parent).data().toString(), folded_);
    }

private:
    QString folded_;
};

} // namespace

ValueFilterPopup::ValueFilterPopup(QStringList choices, const ValueFilter* current, QWidget* parent)
    : QFrame(parent, Qt::Popup),
      model_(new ValueFilterModel(std::move(choices), current, this)),
      shown_(new SearchedValues(this)),
      search_(new QLineEdit(this)),
      list_(new QListView(this)),
      clear_(new QPushButton(QCoreApplication::translate("grid", "Clear"), this))
{
    setObjectName(QStringLiteral("valueFilterPopup"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    // Closing deletes the popup, and the model and proxy with it as its children.
    setAttribute(Qt::WA_DeleteOnClose);
    shown_->setSourceModel(model_);
    search_->setObjectName(QStringLiteral("valueFilterSearch"));
    search_->setPlaceholderText(QCoreApplication::translate("grid", "Search"));
    search_->setClearButtonEnabled(true);
    search_->installEventFilter(this);
    list_->setModel(shown_);
    list_->setUniformItemSizes(true);
    // Cell editing is off because a click toggles the tick through the clicked handler instead.
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->installEventFilter(this);
    clear_->setObjectName(QStringLiteral("clearValueFilter"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(search_);
    layout->addWidget(list_, 1);
    layout->addWidget(clear_);
    // List rows are proxy rows: under a search, list row 0 may be model row 5, so the index is
    // mapped to the source before toggling.
    connect(list_, &QListView::clicked, this,
            [this](const QModelIndex& index) { model_->toggle(shown_->mapToSource(index).row()); });
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        static_cast<SearchedValues*>(shown_)->setSearch(text);
        // After each search change the first shown value becomes current, so Down or Space acts on
        // it.
        if (shown_->rowCount() > 0)
            list_->setCurrentIndex(shown_->index(0, 0));
    });
    connect(model_, &ValueFilterModel::filterChanged, this, &ValueFilterPopup::filterChanged);
    connect(clear_, &QPushButton::clicked, this, [this] {
        emit clearRequested();
        close();
    });
    resize(220, 280);
    // Focus starts in the search line, so typing narrows the list at once.
    search_->setFocus();
}

QModelIndex ValueFilterPopup::listIndex(int modelRow) const { return shown_->mapFromSource(model_->index(modelRow)); }

bool ValueFilterPopup::eventFilter(QObject* watched, QEvent* event)
{
    // Space toggles the current value; returning true keeps the list from also handling the key.
    if (watched == list_ && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && list_->currentIndex().isValid()) {
        model_->toggle(shown_->mapToSource(list_->currentIndex()).row());
        return true;
    }
    // Down from the search line goes into the list, onto its first value.
    if (watched == search_ && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && shown_->rowCount() > 0) {
        // Keeps an existing current value and picks the first shown value only when none is set.
        if (!list_->currentIndex().isValid())
            list_->setCurrentIndex(shown_->index(0, 0));
        list_->setFocus();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace grid
