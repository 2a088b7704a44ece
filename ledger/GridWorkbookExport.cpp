#include "GridWorkbookExport.h"

#include "grid/GroupText.h"
#include "grid/ViewState.h"
#include "xlsx/Workbook.h"

#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace ledger {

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
    case grid::SummaryKind::Average: return 1;
    case grid::SummaryKind::Count: return db::isTextKind(field) || field == db::FieldKind::Boolean ? 3 : 2;
    case grid::SummaryKind::Max: return 4;
    case grid::SummaryKind::Min: return 5;
    case grid::SummaryKind::Sum:
    case grid::SummaryKind::None: break;
    }
    return 9;
}

class WorkbookVisitor : public grid::SequenceVisitor {
public:
    static constexpr std::uint32_t firstDataRow = 2; // under the header row

    WorkbookVisitor(const grid::ViewState& view, xlsx::WorkbookWriter& writer,
                    const std::function<void(int)>& onRows)
        : view_(view),
          writer_(writer),
          onRows_(onRows),
          dataLevel_(static_cast<int>(view.groupColumns().size())),
          summaries_(view.summariesShown() ? view.summaryColumns() : std::vector<int>{})
    {
        cells_.resize(static_cast<std::size_t>(view.visibleColumnCount()));
    }

    void groupRow(const grid::GroupRow& group) override
    {
        const QString text = grid::groupRowText(view_, group);
        if (summaries_.empty()) {
            writer_.addGroupRow(group.level, text.toStdString());
        } else {
            // The group's rows follow it, inner group rows included. The
            // first column holds the group's text, so it has no total here.
            const std::uint32_t first = row_ + 1;
            const std::uint32_t last = row_ + static_cast<std::uint32_t>(group.count + group.innerGroups);
            std::vector<xlsx::Cell> rest(cells_.size() - 1);
            for (int v : summaries_)
                if (v > 0)
                    rest[static_cast<std::size_t>(v - 1)] =
                        summaryCell(v, view_.groupValue(group.index, view_.visibleColumn(v)), first, last);
            writer_.addGroupRow(group.level, text.toStdString(), rest);
        }
        ++row_;
        counted();
    }

    void dataRow(int datasetRow) override
    {
        for (int i = 0; i < view_.visibleColumnCount(); ++i)
            cells_[static_cast<std::size_t>(i)] = toCell(view_.value(datasetRow, i));
        writer_.addRow(dataLevel_, cells_);
        ++row_;
        counted();
    }

    // The footer row under every row, when summaries are shown.
    void footer()
    {
        if (summaries_.empty())
            return;
        std::fill(cells_.begin(), cells_.end(), xlsx::Cell::null());
        const bool grouped = dataLevel_ > 0;
        for (int v : summaries_) {
            const int id = view_.visibleColumn(v);
            const grid::CellValue value = view_.footerValue(id);
            // With no rows there is no range to compute over. In the first
            // column of a grouped sheet the group rows' texts would count
            // as values.
            const bool countsGroupTexts = grouped && v == 0
                && subtotalFunction(view_.summary(id), view_.columnKind(id)) == 3;
            cells_[static_cast<std::size_t>(v)] = row_ > firstDataRow && !countsGroupTexts
                ? summaryCell(v, value, firstDataRow, row_ - 1)
                : toCell(value);
        }
        writer_.addRow(0, cells_);
    }

private:
    // Tells the listener every 256 rows written.
    void counted()
    {
        const auto written = static_cast<int>(row_ - firstDataRow);
        if (written % 256 == 0 && onRows_)
            onRows_(written);
    }

    xlsx::Cell summaryCell(int visibleIndex, const grid::CellValue& value, std::uint32_t first, std::uint32_t last) const
    {
        const int id = view_.visibleColumn(visibleIndex);
        const std::string column = xlsx::columnLetters(static_cast<std::size_t>(visibleIndex));
        return toCell(value).withFormula("SUBTOTAL(" + std::to_string(subtotalFunction(view_.summary(id), view_.columnKind(id)))
                                         + ',' + column + std::to_string(first) + ':' + column + std::to_string(last) + ')');
    }

    const grid::ViewState& view_;
    xlsx::WorkbookWriter& writer_;
    const std::function<void(int)>& onRows_;
    int dataLevel_;
    std::vector<int> summaries_; // visible indexes
    std::vector<xlsx::Cell> cells_;
    std::uint32_t row_ = firstDataRow; // the worksheet row the next row goes to
};

} // namespace

void exportGridToWorkbook(const grid::ViewState& view, const QString& path, bool ownerOnly,
                          const std::function<void(int)>& onRows, const xlsx::DocumentProperties& properties)
{
    const std::filesystem::path target(path.toStdString());
    xlsx::WorkbookWriter writer(target, QFileInfo(path).completeBaseName().toStdString(),
                                ownerOnly ? xlsx::FileAccess::OwnerOnly : xlsx::FileAccess::UserDefault);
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

} // namespace ledger
