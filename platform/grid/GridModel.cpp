/*
 * Presents the ViewState's shown rows as a flat Qt table, reading counts, texts and group facts
 * from the state only when a view asks for them. Group rows show their text in column 0 alone and
 * expose their level, count and expanded flag through the custom roles. Any edit that can reshape
 * the rows or columns goes through change(), which wraps it in a model reset. Opening or closing a
 * single group goes through setExpanded(), which reports the rows under it as inserted or removed.
 */
#include "GridModel.h"

#include "gridstate/Phrases.h"

namespace grid {

namespace {

// Decides right alignment: only the Float, Integer and LargeInt field kinds count as numeric.
bool isNumeric(db::FieldKind kind)
{
    return kind == db::FieldKind::Float || kind == db::FieldKind::Integer || kind == db::FieldKind::LargeInt;
}

} // namespace

GridModel::GridModel(ViewState& state, QObject* parent) : QAbstractTableModel(parent), state_(state) {}

// Table model with no tree: a valid parent has no children, so only the root reports rows and
// columns.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : state_.rowCount(); }

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : state_.visibleColumnCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    // Rejects indexes that are out of range, that belong to another model, or that have a parent.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    const bool group = state_.isGroupRow(row);
    switch (role) {
    case Qt::DisplayRole:
        if (group)
            return index.column() == 0 ? QVariant(groupText(row)) : QVariant();
        // Maps the shown row to its dataset row and reads that row's value at the visible column
        // index, then lets the state format it.
        return state_.text(state_.value(state_.datasetRow(row), index.column()));
    case Qt::TextAlignmentRole:
        // Group rows stay left-aligned even under a numeric column, because their text runs across
        // the row.
        if (!group && isNumeric(state_.columnKind(state_.visibleColumn(index.column()))))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case RowKindRole: return group ? 1 : 0;
    case DatasetRowRole: return state_.datasetRow(row);
    case GroupLevelRole: return group ? QVariant(state_.groupRow(row).level) : QVariant();
    case GroupCountRole: return group ? QVariant(state_.groupRow(row).count) : QVariant();
    case GroupExpandedRole: return group ? QVariant(state_.groupRow(row).expanded) : QVariant();
    default: return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    if (section < 0 || section >= state_.visibleColumnCount())
        return {};
    return state_.column(state_.visibleColumn(section)).caption;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void GridModel::change(const std::function<void(ViewState&)>& apply)
{
    // The begin/end pair must stay balanced even when the change throws, so the catch block ends
    // the reset before it rethrows.
    beginResetModel();
    try {
        apply(state_);
    } catch (...) {
        endResetModel();
        throw;
    }
    // The result is unused; the call comes before endResetModel, so whatever the state does to
    // answer it is done before views query the model again.
    state_.rowCount();
    endResetModel();
}

bool GridModel::setExpanded(int row, bool expanded)
{
    // Returns false without signalling for an out-of-range row, for a data row, or when the group
    // is already in the asked state.
    if (row < 0 || row >= rowCount() || !state_.isGroupRow(row) || state_.groupRow(row).expanded == expanded)
        return false;
    // Counted before the state flips. Example: a group at row 3 with 4 rows under it inserts or
    // removes rows 4 to 7.
    const int rows = state_.groupContentRows(row);
    if (expanded) {
        beginInsertRows({}, row + 1, row + rows);
        state_.setExpanded(row, true);
        state_.rowCount();
        endInsertRows();
    } else {
        beginRemoveRows({}, row + 1, row + rows);
        state_.setExpanded(row, false);
        state_.rowCount();
        endRemoveRows();
    }
    // The group row itself changed (its glyph and its expanded role), so every column of it is
    // repainted.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    return true;
}

QString GridModel::groupText(int row) const
{
    const GroupRow g = state_.groupRow(row);
    QString text = groupRowText(state_, g);
    // The workbook writes the summaries in cells of their own beside the text.
    const QString summaries = state_.groupSummaryText(g.index);
    // The three-space gap and the summaries are added only when the state gives non-empty summary
    // text.
    if (!summaries.isEmpty())
        text += QStringLiteral("   ") + summaries;
    return text;
}

} // namespace grid
