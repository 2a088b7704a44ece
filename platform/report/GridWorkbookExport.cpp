#include "report/GridWorkbookExport.h"

#include "gridstate/Phrases.h"
#include "gridstate/ViewState.h"
#include "storage/PathText.h"
#include "xlsx/Workbook.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace report {

namespace {

constexpr double kMicrosPerDay = 86'400'000'000.0;

xlsx::Cell toCell(const grid::CellValue& v)
{
    struct Visitor {
        xlsx::Cell operator()(std::monostate) const { return xlsx::Cell::null(); }
        xlsx::Cell operator()(bool b) const { return xlsx::Cell::boolean(b); }
        xlsx::Cell operator()(std::int64_t i) const { return xlsx::Cell::number(static_cast<double>(i)); }
        xlsx::Cell operator()(double d) const { return xlsx::Cell::number(d); }
        xlsx::Cell operator()(db::Date d) const { return xlsx::Cell::date(d.days); }
        xlsx::Cell operator()(db::DateTime t) const { return xlsx::Cell::dateTime(static_cast<double>(t.micros) / kMicrosPerDay); }
        xlsx::Cell operator()(std::string_view s) const { return xlsx::Cell::text(std::string(s)); }
    };
    return std::visit(Visitor{}, v);
}

// The SUBTOTAL function of a summary: SUBTOTAL leaves out the rows a
// spreadsheet filter hides and the SUBTOTAL cells of inner groups, so a
// group's range may span its inner group rows and the footer's every row.
int subtotalFunction(grid::SummaryKind kind, db::FieldKind field)
{
    switch (kind) {
    case grid::SummaryKind::First:
    case grid::SummaryKind::Last:
    case grid::SummaryKind::Average: return 1;
    case grid::SummaryKind::Count: return db::isTextKind(field) || field == db::FieldKind::Boolean ? 3 : 2;
    case grid::SummaryKind::Max: return 4;
    case grid::SummaryKind::Min: return 5;
    case grid::SummaryKind::Sum:
    case grid::SummaryKind::None: break;
    }
    return 9;
}

// A workbook row of summaries: the group row holds each column's first
// summary; a column with more (a balance's First and Last) puts the others
// into rows of their own after the group's last row, one per summary, and
// the footer takes as many rows.
class WorkbookVisitor : public grid::SequenceVisitor {
public:
    static constexpr std::uint32_t firstDataRow = 2; // under the header row

    WorkbookVisitor(const grid::ViewState& view, xlsx::WorkbookWriter& writer,
                    const std::function<void(int)>& onRows)
        : view_(view),
          writer_(writer),
          onRows_(onRows),
          dataLevel_(static_cast<int>(view.groupColumns().size())),
          summaries_(view.summariesShown() ? view.summaryColumns() : std::vector<int>{}),
          closingLines_(summaries_.empty() ? 0 : view.footerLineCount() - 1)
    {
        cells_.resize(static_cast<std::size_t>(view.visibleColumnCount()));
    }

    void groupRow(const grid::GroupRow& group) override
    {
        const QString text = grid::groupRowText(view_, group);
        if (summaries_.empty()) {
            writer_.addGroupRow(group.level, text.toStdString());
        } else {
            // The group's rows follow it, inner group rows and their closing
            // rows included. The first column holds the group's text, so it
            // has no total here.
            const Range range = rangeOf(group);
            std::vector<xlsx::Cell> rest(cells_.size() - 1);
            for (int v : summaries_)
                if (v > 0)
                    rest[static_cast<std::size_t>(v - 1)] = groupCell(group, range, v, 0);
            writer_.addGroupRow(group.level, text.toStdString(), rest);
            open_.push_back(range);
        }
        ++row_;
        counted();
    }

    void dataRow(int datasetRow) override
    {
        for (int i = 0; i < view_.visibleColumnCount(); ++i)
            cells_[static_cast<std::size_t>(i)] = cellOf(view_.value(datasetRow, i));
        writer_.addRow(dataLevel_, cells_);
        if (firstWritten_ == 0) {
            firstWritten_ = row_;
            firstDataset_ = datasetRow;
        }
        lastWritten_ = row_;
        lastDataset_ = datasetRow;
        ++row_;
        counted();
    }

    void groupEnd(const grid::GroupRow& group) override
    {
        if (summaries_.empty())
            return;
        const Range range = open_.back();
        open_.pop_back();
        for (int line = 1; line <= closingLines_; ++line) {
            std::fill(cells_.begin(), cells_.end(), xlsx::Cell::null());
            for (int v : summaries_)
                cells_[static_cast<std::size_t>(v)] = groupCell(group, range, v, line);
            labelLine(line);
            writer_.addRow(group.level + 1, cells_);
            ++row_;
            counted();
        }
    }

    // The footer rows under every row, when summaries are shown.
    void footer()
    {
        if (summaries_.empty())
            return;
        const bool grouped = dataLevel_ > 0;
        const std::uint32_t last = row_ - 1;
        for (int line = 0; line <= closingLines_; ++line) {
            std::fill(cells_.begin(), cells_.end(), xlsx::Cell::null());
            for (int v : summaries_) {
                const int id = view_.visibleColumn(v);
                const std::vector<grid::SummaryKind> kinds = view_.summaries(id);
                if (static_cast<std::size_t>(line) >= kinds.size())
                    continue;
                const grid::SummaryKind kind = kinds[static_cast<std::size_t>(line)];
                const grid::CellValue value = view_.footerValue(id, kind);
                if (grid::isEdgeSummary(kind)) {
                    const bool first = kind == grid::SummaryKind::First;
                    cells_[static_cast<std::size_t>(v)] =
                        edgeCell(v, value, first ? firstWritten_ : lastWritten_, first ? firstDataset_ : lastDataset_);
                    continue;
                }
                // With no rows there is no range to compute over. In the first
                // column of a grouped sheet the group rows' texts would count
                // as values.
                const bool countsGroupTexts = grouped && v == 0 && subtotalFunction(kind, view_.columnKind(id)) == 3;
                if (view_.severalCurrencies(id, kind)) {
                    cells_[static_cast<std::size_t>(v)] = xlsx::Cell::text(grid::severalCurrenciesText().toStdString());
                    continue;
                }
                cells_[static_cast<std::size_t>(v)] = row_ > firstDataRow && !countsGroupTexts
                    ? summaryCell(v, kind, value, firstDataRow, last)
                    : cellOf(value);
            }
            if (line > 0)
                labelLine(line);
            writer_.addRow(0, cells_);
        }
    }

private:
    struct Range {
        std::uint32_t first;     // the group's first row under its group row
        std::uint32_t last;      // its last row, closing rows of inner groups included
        std::uint32_t firstData; // its first and last data rows
        std::uint32_t lastData;
    };

    Range rangeOf(const grid::GroupRow& group) const
    {
        // Below a group row come its inner group rows, one per level, then
        // the first data row; after the last data row each inner group that
        // ends there writes its closing rows.
        const auto closing = static_cast<std::uint32_t>(closingLines_);
        const auto innerLevels = static_cast<std::uint32_t>(dataLevel_ - group.level - 1);
        Range r{};
        r.first = row_ + 1;
        r.last = row_ + static_cast<std::uint32_t>(group.count) + static_cast<std::uint32_t>(group.innerGroups) * (1 + closing);
        r.firstData = row_ + 1 + innerLevels;
        r.lastData = r.last - innerLevels * closing;
        return r;
    }

    // A group's summary number `line` of the column at visibleIndex; null
    // when the column has fewer.
    xlsx::Cell groupCell(const grid::GroupRow& group, const Range& range, int visibleIndex, int line) const
    {
        const int id = view_.visibleColumn(visibleIndex);
        const std::vector<grid::SummaryKind> kinds = view_.summaries(id);
        if (static_cast<std::size_t>(line) >= kinds.size())
            return xlsx::Cell::null();
        const grid::SummaryKind kind = kinds[static_cast<std::size_t>(line)];
        const grid::CellValue value = view_.groupValue(group.index, id, kind);
        if (kind == grid::SummaryKind::First)
            return edgeCell(visibleIndex, value, range.firstData, group.firstRow);
        if (kind == grid::SummaryKind::Last)
            return edgeCell(visibleIndex, value, range.lastData, group.lastRow);
        // A formula over the group's rows would add up amounts of several currencies.
        if (view_.severalCurrencies(id, kind, group.index))
            return xlsx::Cell::text(grid::severalCurrenciesText().toStdString());
        return summaryCell(visibleIndex, kind, value, range.first, range.last);
    }

    // The first column of a closing row names what it holds, unless it
    // holds a total itself.
    void labelLine(int line)
    {
        xlsx::Cell& label = cells_.front();
        if (label.kind() != xlsx::Cell::Kind::Null || !label.formula().empty())
            return;
        QStringList names;
        for (int v : summaries_) {
            const std::vector<grid::SummaryKind> kinds = view_.summaries(view_.visibleColumn(v));
            if (static_cast<std::size_t>(line) < kinds.size() && !names.contains(grid::summaryName(kinds[static_cast<std::size_t>(line)])))
                names.push_back(grid::summaryName(kinds[static_cast<std::size_t>(line)]));
        }
        label = xlsx::Cell::text(names.join(QStringLiteral(", ")).toStdString());
    }

    // Tells the listener every 256 rows written.
    void counted()
    {
        const auto written = static_cast<int>(row_ - firstDataRow);
        if (written % 256 == 0 && onRows_)
            onRows_(written);
    }

    xlsx::Cell summaryCell(int visibleIndex, grid::SummaryKind kind, const grid::CellValue& value, std::uint32_t first,
                           std::uint32_t last) const
    {
        const int id = view_.visibleColumn(visibleIndex);
        const std::string column = xlsx::columnLetters(static_cast<std::size_t>(visibleIndex));
        return cellOf(value).withFormula("SUBTOTAL(" + std::to_string(subtotalFunction(kind, view_.columnKind(id)))
                                         + ',' + column + std::to_string(first) + ':' + column + std::to_string(last) + ')');
    }

    // A First or Last refers to the cell it was read from, when that row's
    // cell holds it (it may come from a later row when the first is empty);
    // otherwise it is the value alone.
    xlsx::Cell edgeCell(int visibleIndex, const grid::CellValue& value, std::uint32_t sheetRow, int datasetRow) const
    {
        if (grid::isNull(value) || datasetRow < 0 || sheetRow < firstDataRow || view_.value(datasetRow, visibleIndex) != value)
            return cellOf(value);
        return cellOf(value).withFormula(xlsx::columnLetters(static_cast<std::size_t>(visibleIndex)) + std::to_string(sheetRow));
    }

    // Fractional numbers carry the grid's amount format when it shows them so.
    xlsx::Cell cellOf(const grid::CellValue& v) const
    {
        xlsx::Cell cell = toCell(v);
        return view_.amountsInTwoDecimals() && std::holds_alternative<double>(v) ? cell.withAmountFormat() : cell;
    }

    const grid::ViewState& view_;
    xlsx::WorkbookWriter& writer_;
    const std::function<void(int)>& onRows_;
    int dataLevel_;
    std::vector<int> summaries_; // visible indexes
    int closingLines_;           // rows after a group for its columns' further summaries
    std::vector<xlsx::Cell> cells_;
    std::vector<Range> open_; // the groups being written, outermost first
    std::uint32_t row_ = firstDataRow; // the worksheet row the next row goes to
    std::uint32_t firstWritten_ = 0;   // the first and last data rows written, for the footer
    std::uint32_t lastWritten_ = 0;
    int firstDataset_ = -1;            // and the dataset's rows in them
    int lastDataset_ = -1;
};

} // namespace

void exportGridToWorkbook(const grid::ViewState& view, const QString& path, bool ownerOnly,
                          const std::function<void(int)>& onRows, const xlsx::DocumentProperties& properties)
{
    const std::filesystem::path target = storage::pathFromUtf8(path.toStdString());
    xlsx::WorkbookWriter writer(target, QFileInfo(path).completeBaseName().toStdString(),
                                ownerOnly ? storage::FileAccess::OwnerOnly : storage::FileAccess::UserDefault);
    std::vector<xlsx::Column> columns;
    for (int i = 0; i < view.visibleColumnCount(); ++i) {
        const int id = view.visibleColumn(i);
        columns.push_back({view.column(id).caption.toStdString(), view.columnWidth(id)});
    }
    writer.setColumns(std::move(columns));
    writer.setProperties(properties);
    writer.setDeepestOutlineLevel(static_cast<int>(view.groupColumns().size()));
    WorkbookVisitor visitor(view, writer, onRows);
    view.visitAllExpanded(visitor);
    visitor.footer();
    writer.finish();
}

} // namespace report
