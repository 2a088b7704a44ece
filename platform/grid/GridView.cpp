/*
 * Builds the grid's parts around one ViewState and one GridModel, wires their signals to the
 * public operations, and lays them out top to bottom. Each operation is one apply(), which resets
 * the model through GridModel::change and then runs afterReset. afterReset pushes the state back
 * into the parts: column widths, the filter row, the footer, the filter bar, the focused row and
 * the navigator. The CursorLink keeps the table's current row and the dataset's current row in
 * step. Its signals drive the indicator and the navigator, unbinding on dataset loss, and full
 * refreshes when the data changes.
 */
#include "GridView.h"

#include "CursorLink.h"
#include "FilterBar.h"
#include "FilterRow.h"
#include "FlagScope.h"
#include "GridDelegate.h"
#include "GridFooter.h"
#include "GridHeader.h"
#include "GridIndicator.h"
#include "GridModel.h"
#include "GridTable.h"
#include "GroupByBox.h"
#include "KeptScroll.h"
#include "NavigatorBar.h"
#include "ValueFilterPopup.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace grid {

// Members are built in declaration order, which puts table_ before header_ (its parent) and
// header_ before filterRow_ and footer_, which take it by reference.
GridView::GridView(QWidget* parent)
    : GridViewBase(parent),
      model_(new GridModel(state_, this)),
      groupBox_(new GroupByBox(state_, sheet_, this, this)),
      table_(new GridTable(*model_, sheet_, this)),
      header_(new GridHeader(state_, sheet_, this, table_)),
      filterRow_(new FilterRow(state_, *header_)),
      indicator_(new GridIndicator(sheet_, table_)),
      footer_(new GridFooter(state_, sheet_, *header_, this)),
      filterBar_(new FilterBar(sheet_, this)),
      navigator_(new NavigatorBar(this)),
      menus_(*this)
{
    groupBox_->setObjectName(QStringLiteral("groupByBox"));
    table_->setObjectName(QStringLiteral("gridTable"));
    footer_->setObjectName(QStringLiteral("footer"));
    filterBar_->setObjectName(QStringLiteral("filterBar"));
    navigator_->setObjectName(QStringLiteral("navigator"));

    table_->setHorizontalHeader(header_);
    table_->setVerticalHeader(indicator_);
    table_->setModel(model_);
    header_->setFilterRow(filterRow_);
    link_ = std::make_unique<CursorLink>(state_, *table_);
    table_->setItemDelegate(new GridDelegate(sheet_, table_));
    // One whole row is selected at a time, and no trigger opens an editor.
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setTabKeyNavigation(false);
    table_->setWordWrap(false);
    table_->setCornerButtonEnabled(false);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Every row has the same height, so the table never measures rows.
    indicator_->setSectionResizeMode(QHeaderView::Fixed);
    indicator_->hide();
    // The last section is not stretched, so each column keeps exactly the width the state stores.
    header_->setStretchLastSection(false);
    setFocusProxy(table_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(groupBox_);
    layout->addWidget(table_, 1);
    layout->addWidget(footer_);
    layout->addWidget(filterBar_);
    layout->addWidget(navigator_);
    // The navigator and the footer start hidden; from the first reset on, afterReset sets the
    // footer's visibility from state_.footerVisible().
    navigator_->hide();
    footer_->hide();

    connect(link_.get(), &CursorLink::focusedRowChanged, this, [this](int row) {
        indicator_->setFocusedRow(row);
        updateNavigator();
    });
    // Losing the dataset goes through setDataSource(nullptr), which clears the state's dataset and
    // source_ and unbinds the link.
    connect(link_.get(), &CursorLink::datasetDestroyed, this, [this] { setDataSource(nullptr); });
    // A change in the dataset's rows rebuilds the whole sequence through one reset.
    connect(link_.get(), &CursorLink::rowsChanged, this, [this] { apply([](ViewState& s) { s.dataChanged(); }); });
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { updateNavigator(); });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { updateNavigator(); });
    connect(header_, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // A user resize writes the width back to the column's state. applyingWidths_ drops the
        // echoes from applyColumnWidths, and sections beyond the visible columns are ignored.
        if (!applyingWidths_ && logical < state_.visibleColumnCount())
            state_.setColumnWidth(state_.visibleColumn(logical), size);
    });
    // The footer's cells stay under their columns.
    connect(header_, &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
    connect(header_, &QHeaderView::geometriesChanged, footer_, qOverload<>(&QWidget::update));
    connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
    connect(footer_, &GridFooter::menuRequested, this,
            [this](int v, const QPoint& pos) { menus_.showFooterMenu(state_.visibleColumn(v), pos); });
    connect(header_, &GridHeader::sortClicked, this, &GridView::sortClick);
    connect(header_, &GridHeader::filterButtonClicked, this, [this](int v) { showValueFilter(v); });
    connect(filterRow_, &FilterRow::filterTextEdited, this, &GridView::setFilterText);
    connect(header_, &GridHeader::columnDropped, this, &GridView::headerDrop);
    connect(header_, &GridHeader::menuRequested, this,
            [this](int v, const QPoint& pos) { menus_.showColumnMenu(state_.visibleColumn(v), pos); });
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { menus_.showRowMenu(table_->viewport()->mapToGlobal(pos)); });
    connect(groupBox_, &GroupByBox::columnDropped, this, &GridView::groupBoxDrop);
    connect(groupBox_, &GroupByBox::buttonClicked, this, &GridView::toggleGroupOrder);
    connect(groupBox_, &GroupByBox::menuRequested, this,
            [this](int columnId, const QPoint& pos) { menus_.showColumnMenu(columnId, pos); });
    connect(filterBar_, &FilterBar::clearRequested, this, &GridView::clearFilter);
    // setFocusedRow ignores rows out of range, so Next on the last row and Last on an empty model
    // do nothing. Prior is clamped at 0.
    connect(navigator_, &NavigatorBar::firstClicked, this, [this] { setFocusedRow(0); });
    connect(navigator_, &NavigatorBar::priorClicked, this, [this] { setFocusedRow(std::max(0, focusedRow() - 1)); });
    connect(navigator_, &NavigatorBar::nextClicked, this, [this] { setFocusedRow(focusedRow() + 1); });
    connect(navigator_, &NavigatorBar::lastClicked, this, [this] { setFocusedRow(model_->rowCount() - 1); });

    // sheet_ is still empty here, so the first style comes from the widget's own font and palette.
    applyStyle();
}

GridView::~GridView()
{
    link_->bind(nullptr);
    // QWidget's destructor deletes the parts after this class's members are
    // gone; what they signal on the way (a selection cleared, a popup closed)
    // must not reach this grid any more.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
}

// ---- Configuration ----

void GridView::setColumns(std::vector<ColumnDef> columns)
{
    apply([&](ViewState& s) { s.setColumns(std::move(columns)); });
}

void GridView::setDataSource(db::DataSource* source)
{
    // The state takes the dataset in its own reset before the link is rebound. The trailing empty
    // apply runs afterReset again with the new binding, so the focused row follows the new
    // dataset.
    db::Dataset* dataset = source ? source->dataset : nullptr;
    apply([&](ViewState& s) { s.setDataset(dataset); });
    source_ = source;
    link_->bind(dataset);
    apply([](ViewState&) {});
}

void GridView::setTableStyleSheet(std::optional<TableViewStyleSheet> sheet)
{
    // The parts hold references to this optional (GridTable keeps one), so assigning it is enough
    // for them; applyStyle recomputes the fonts and the row height.
    sheet_ = std::move(sheet);
    applyStyle();
}

void GridView::setDisplayLocale(const QLocale& locale)
{
    apply([&](ViewState& s) { s.setLocale(locale); });
}

void GridView::setGroupByBoxVisible(bool visible) { groupBox_->setVisible(visible); }

void GridView::setFilterRowVisible(bool visible) { filterRow_->setRowVisible(visible); }

bool GridView::filterRowVisible() const { return filterRow_->rowVisible(); }

void GridView::setIndicatorVisible(bool visible) { indicator_->setVisible(visible); }

void GridView::setNavigatorVisible(bool visible) { navigator_->setVisible(visible); }

void GridView::applyStyle()
{
    QFont content = font();
    QFont headerFont = font();
    QPalette tablePalette = palette();
    // The row height fits the tallest font among the widget, the content font and every row style
    // of the sheet, plus 4 pixels. Example: heights 15 and 17 give 21.
    int rowHeight = QFontMetrics(content).height();
    if (sheet_) {
        content = fontOf(sheet_->content, content);
        // Each entry is an optional style whose font is itself optional; only fonts that are set
        // take part.
        for (const auto* s : {&sheet_->content, &sheet_->contentEven, &sheet_->contentOdd, &sheet_->selection,
                              &sheet_->inactive, &sheet_->group})
            if (*s && (*s)->font)
                rowHeight = std::max(rowHeight, QFontMetrics((*s)->font->toFont()).height());
        headerFont = fontOf(sheet_->header, headerFont);
        if (sheet_->background && sheet_->background->color)
            tablePalette.setColor(QPalette::Base, *sheet_->background->color);
    }
    rowHeight = std::max(rowHeight, QFontMetrics(content).height()) + 4;
    table_->setFont(content);
    table_->setPalette(tablePalette);
    header_->setFont(headerFont);
    indicator_->setMinimumSectionSize(1);
    // The vertical header's default section size is the row height of every row; a minimum of 1
    // lets any computed height through.
    indicator_->setDefaultSectionSize(rowHeight);
    filterBar_->applyStyle();
    footer_->updateGeometry();
    footer_->update();
    groupBox_->updateGeometry();
    groupBox_->update();
    header_->viewport()->update();
    indicator_->viewport()->update();
    table_->viewport()->update();
}

// ---- Changes of the view state ----

void GridView::apply(const std::function<void(ViewState&)>& change)
{
    // The column is kept from before the reset. afterReset runs whether or not the change throws,
    // so the parts never stay out of step with a half-applied state.
    const int column = std::max(0, table_->currentIndex().column());
    try {
        model_->change(change);
    } catch (...) {
        afterReset(column);
        throw;
    }
    afterReset(column);
}

void GridView::afterReset(int column)
{
    applyColumnWidths();
    filterRow_->sync();
    header_->viewport()->update();
    groupBox_->update();
    footer_->setVisible(state_.footerVisible());
    footer_->updateGeometry();
    footer_->update();
    filterBar_->setDescription(state_.filterDescription());

    // The link's home row is refocused, and the old column is clamped to the new column count.
    // Example: column 5 with three columns left becomes 2. A negative target leaves the focus
    // alone.
    const int target = link_->homeRow();
    if (target >= 0)
        link_->focusRow(target, std::min(column, std::max(0, model_->columnCount() - 1)));
    updateNavigator();
}

void GridView::applyColumnWidths()
{
    // Resizing sections here emits sectionResized; the flag held for this scope tells the
    // constructor's handler not to write the same widths back.
    FlagScope scope(applyingWidths_);
    for (int i = 0; i < state_.visibleColumnCount() && i < header_->count(); ++i)
        header_->resizeSection(i, state_.columnWidth(state_.visibleColumn(i)));
}

void GridView::sortClick(int visibleIndex, Qt::KeyboardModifiers modifiers)
{
    if (visibleIndex < 0 || visibleIndex >= state_.visibleColumnCount())
        return;
    const int id = state_.visibleColumn(visibleIndex);
    const std::optional<SortOrder> current = state_.sortOrder(id);
    // Ascending becomes descending; descending or unsorted becomes ascending.
    const SortOrder next = current == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
    KeptScroll place(table_, KeptScroll::FocusedRowInView);
    // Ctrl wins over Shift when both are held.
    if (modifiers & Qt::ControlModifier)
        apply([&](ViewState& s) { s.removeSortKey(id); });
    else if (modifiers & Qt::ShiftModifier)
        apply([&](ViewState& s) { s.addSortKey(id, next); });
    else
        apply([&](ViewState& s) { s.sortBy(id, next); });
}

void GridView::clearSorting()
{
    KeptScroll place(table_, KeptScroll::FocusedRowInView);
    apply([](ViewState& s) { s.clearSorting(); });
}

void GridView::setValueFilter(int columnId, const ValueFilter& filter)
{
    apply([&](ViewState& s) { s.setValueFilter(columnId, filter); });
}

void GridView::setFilterText(int columnId, const QString& text)
{
    apply([&](ViewState& s) { s.setFilterText(columnId, text); });
}

void GridView::clearFilter()
{
    apply([](ViewState& s) { s.clearFilter(); });
}

void GridView::groupBy(int columnId, int level)
{
    apply([&](ViewState& s) { s.groupBy(columnId, level); });
    // The group captions start at the left edge: show them.
    table_->horizontalScrollBar()->setValue(0);
}

void GridView::ungroup(int columnId)
{
    apply([&](ViewState& s) { s.ungroup(columnId); });
}

void GridView::moveColumn(int columnId, int visibleIndex)
{
    apply([&](ViewState& s) { s.moveColumn(columnId, visibleIndex); });
}

void GridView::expandAll()
{
    apply([](ViewState& s) { s.expandAll(); });
}

void GridView::collapseAll()
{
    apply([](ViewState& s) { s.collapseAll(); });
}

bool GridView::setExpanded(int row, bool expanded) { return model_->setExpanded(row, expanded); }

void GridView::setFooterVisible(bool visible)
{
    KeptScroll place(table_);
    apply([&](ViewState& s) { s.setFooterVisible(visible); });
}

void GridView::setSummary(int columnId, SummaryKind kind)
{
    KeptScroll place(table_);
    apply([&](ViewState& s) { s.setSummary(columnId, kind); });
}

void GridView::applyView(const std::function<void(ViewState&)>& change) { apply(change); }

void GridView::headerDrop(int columnId, bool fromGroupBox, int insertBefore)
{
    const int from = state_.visibleIndexOf(columnId);
    // A column that is not visible, or one dragged from the group box, is ungrouped and placed in
    // one reset.
    if (from < 0 || fromGroupBox) {
        apply([&](ViewState& s) {
            s.ungroup(columnId);
            s.moveColumn(columnId, insertBefore);
        });
        return;
    }
    // When moving right, insertBefore counts the column's own slot. Example: from 1 with
    // insertBefore 4 gives 3; insertBefore 1 or 2 gives 1, no move.
    const int to = insertBefore > from ? insertBefore - 1 : insertBefore;
    if (to != from)
        moveColumn(columnId, to);
}

void GridView::groupBoxDrop(int columnId, bool fromGroupBox, int level)
{
    const std::vector<int>& grouping = state_.groupColumns();
    const auto it = std::find(grouping.begin(), grouping.end(), columnId);
    if (fromGroupBox && it != grouping.end()) {
        const int from = static_cast<int>(it - grouping.begin());
        // The same slot adjustment for a group dragged within the box: from 0 dropped before level
        // 2 becomes level 1.
        const int to = level > from ? level - 1 : level;
        if (to == from)
            return;
        level = to;
    }
    groupBy(columnId, level);
}

void GridView::toggleGroupOrder(int level)
{
    // level is used as an index into the grouping without a range check, so it must name an
    // existing group level.
    const int id = state_.groupColumns()[static_cast<std::size_t>(level)];
    // An unsorted group column counts as ascending, so the first click sorts it descending.
    // addSortKey keeps the other sort keys.
    const SortOrder next =
        state_.sortOrder(id).value_or(SortOrder::Ascending) == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
    KeptScroll place(table_, KeptScroll::FocusedRowInView);
    apply([&](ViewState& s) { s.addSortKey(id, next); });
}

// ---- Drop-downs ----

ValueFilterPopup* GridView::showValueFilter(int visibleIndex)
{
    if (visibleIndex < 0 || visibleIndex >= state_.visibleColumnCount())
        return nullptr;
    const int id = state_.visibleColumn(visibleIndex);
    // The popup is a child of the grid. Each filterChanged applies at once, and clearRequested
    // applies an empty ValueFilter.
    auto* popup = new ValueFilterPopup(state_.filterChoices(id), state_.valueFilter(id), this);
    connect(popup, &ValueFilterPopup::filterChanged, this, [this, id](const ValueFilter& f) { setValueFilter(id, f); });
    connect(popup, &ValueFilterPopup::clearRequested, this, [this, id] { setValueFilter(id, {}); });
    const QRect label = header_->labelRect(visibleIndex);
    // Placed below the bottom-left corner of the column's header label, in global coordinates.
    popup->move(header_->viewport()->mapToGlobal(label.bottomLeft()));
    popup->show();
    return popup;
}

// ---- The focused row ----

int GridView::focusedRow() const { return table_->currentIndex().row(); }

void GridView::setFocusedRow(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    // Goes through the link, keeping the current column, so the dataset follows the newly focused
    // row.
    link_->focusRow(row, std::max(0, table_->currentIndex().column()));
}

// The information panel counts the dataset's rows, not the group lines.
void GridView::updateNavigator()
{
    const int row = table_->currentIndex().row();
    navigator_->setHiddenCount(state_.excludedRowCount());
    // Gets both counts: the shown row and the shown row count, and the dataset position and the
    // filtered row count.
    navigator_->setPosition(row, model_->rowCount(), state_.dataPosition(row), state_.filteredRowCount());
}

} // namespace grid
