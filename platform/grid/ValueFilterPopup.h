#pragma once

#include "gridstate/ValueFilter.h"

#include <QFrame>
#include <QStringList>

class QLineEdit;
class QListView;
class QPushButton;
class QSortFilterProxyModel;

namespace grid {

class ValueFilterModel;

// The drop-down of a header's filter button: a search line, the column's
// values to tick, each tick applied at once, and "Clear" to drop the
// column's filter. The search narrows the list as one types, case and
// accents aside; values it hides keep their ticks.
class ValueFilterPopup : public QFrame {
    Q_OBJECT
public:
    ValueFilterPopup(QStringList choices, const ValueFilter* current, QWidget* parent = nullptr);

    ValueFilterModel* model() const { return model_; }
    QListView* list() const { return list_; }
    QLineEdit* searchEdit() const { return search_; }
    // Where a value of the model stands in the list as narrowed by the search
    // (invalid when the search hides it).
    QModelIndex listIndex(int modelRow) const;
    QPushButton* clearButton() const { return clear_; }

signals:
    void filterChanged(const grid::ValueFilter& filter);
    void clearRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ValueFilterModel* model_;
    QSortFilterProxyModel* shown_;
    QLineEdit* search_;
    QListView* list_;
    QPushButton* clear_;
};

} // namespace grid
