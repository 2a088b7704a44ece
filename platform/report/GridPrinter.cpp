#include "report/GridPrinter.h"

#include "gridstate/Phrases.h"
#include "gridstate/ViewState.h"
#include "storage/AtomicFile.h"
#include "storage/PathText.h"
#include "storage/CannotCreate.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cerrno>
#include <array>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace report {

namespace {

constexpr double kGridDpi = 96;            // the grid's column widths are pixels at 96 dpi
constexpr int kGroupIndent = 16;           // grid pixels per grouping level, as on screen
constexpr double kLargestBodyPoints = 8;   // the type of a grid that fits the page as it is
constexpr double kSmallestBodyPoints = 5;  // below this a printed sheet cannot be read
constexpr double kInfoPoints = 8;
constexpr double kTitlePoints = 12;
constexpr double kNarrowest = 0.7;          // the most a text is narrowed before it is cut

const QColor kHeadShade(0xe0, 0xe0, 0xe0);
const QColor kGroupShade(0xf0, 0xf0, 0xf0);
const QColor kRule(0xb0, 0xb0, 0xb0);

bool isNumeric(db::FieldKind kind)
{
    return kind == db::FieldKind::Integer || kind == db::FieldKind::LargeInt || kind == db::FieldKind::Float;
}

// Sizes and positions on one device, in its units.
struct Layout {
    double width = 0;
    double height = 0;
    QFont titleFont;
    QFont infoFont;
    QFont infoBold;
    QFont bodyFont;
    QFont bodyBold;
    double infoLine = 0;
    double titleLine = 0;
    double rowHeight = 0;
    double padding = 0;
    double headingHeight = 0; // heading and column captions
    double footHeight = 0;
    double indent = 0;          // one grouping level
    std::vector<double> left;   // each visible column's left edge, and the last one's right edge
    int rowsPerPage = 1;
};

QFont fontOf(double points, bool bold)
{
    QFont font;
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

Layout layoutFor(const grid::ViewState& view, QPagedPaintDevice& device)
{
    Layout l;
    l.width = device.width();
    l.height = device.height();
    const double dpi = device.logicalDpiY();

    const int levels = static_cast<int>(view.groupColumns().size());
    double gridWidth = levels * kGroupIndent;
    for (int v = 0; v < view.visibleColumnCount(); ++v)
        gridWidth += view.columnWidth(view.visibleColumn(v));
    const double scale = l.width / std::max(1.0, gridWidth);
    // The type shrinks with the columns when the grid is wider than the page.
    const double shrink = std::min(1.0, scale / (device.logicalDpiX() / kGridDpi));
    const double bodyPoints = std::clamp(kLargestBodyPoints * shrink, kSmallestBodyPoints, kLargestBodyPoints);

    l.titleFont = fontOf(kTitlePoints, true);
    l.infoFont = fontOf(kInfoPoints, false);
    l.infoBold = fontOf(kInfoPoints, true);
    l.bodyFont = fontOf(bodyPoints, false);
    l.bodyBold = fontOf(bodyPoints, true);
    l.infoLine = QFontMetricsF(l.infoFont, &device).height() * 1.3;
    l.titleLine = QFontMetricsF(l.titleFont, &device).height() * 1.3;
    l.rowHeight = QFontMetricsF(l.bodyFont, &device).height() * 1.35;
    l.padding = dpi * 1.2 / 25.4; // 1.2 mm
    l.headingHeight = l.titleLine + l.infoLine + l.padding * 2 + l.rowHeight;
    l.footHeight = l.infoLine * 1.5;
    l.indent = kGroupIndent * scale;

    double x = levels * l.indent;
    l.left.push_back(x);
    for (int v = 0; v < view.visibleColumnCount(); ++v) {
        x += view.columnWidth(view.visibleColumn(v)) * scale;
        l.left.push_back(x);
    }
    l.rowsPerPage = std::max(1, static_cast<int>((l.height - l.headingHeight - l.footHeight) / l.rowHeight));
    return l;
}

class RowCounter : public grid::SequenceVisitor {
public:
    void groupRow(const grid::GroupRow&) override { ++rows; }
    void dataRow(int) override { ++rows; }
    long long rows = 0;
};

// The body's lines: the shown sequence and, under it, the footer's summaries.
long long bodyLines(const grid::ViewState& view)
{
    RowCounter counter;
    view.visitAllExpanded(counter);
    return counter.rows + (counter.rows > 0 && view.summariesShown() ? view.footerLineCount() : 0);
}

int pagesFor(long long lines, int rowsPerPage)
{
    return static_cast<int>(std::max(1LL, (lines + rowsPerPage - 1) / rowsPerPage));
}

// A font's widths on the device. Most cells are short ASCII texts (numbers,
// dates, codes); their width is the sum of their characters' widths, which
// spares shaping each text twice, once to measure and once to draw.
class TextWidths {
public:
    TextWidths(const QFont& font, QPaintDevice* device) : metrics(font, device)
    {
        for (int c = 0; c < 128; ++c)
            ascii_[static_cast<std::size_t>(c)] = metrics.horizontalAdvance(QChar(c));
    }

    double advance(const QString& text) const
    {
        double sum = 0;
        for (QChar c : text) {
            if (c.unicode() >= 128)
                return metrics.horizontalAdvance(text);
            sum += ascii_[c.unicode()];
        }
        return sum;
    }

    QFontMetricsF metrics;

private:
    std::array<double, 128> ascii_{};
};

// Paints the pages as the sequence arrives: a page is finished and the next
// begun when a row no longer fits.
class PagePainter : public grid::SequenceVisitor {
public:
    PagePainter(const grid::ViewState& view, const PrintHeading& heading, const Layout& layout,
                QPagedPaintDevice& device, int pages)
        : view_(view), heading_(heading), l_(layout), device_(device), pages_(pages),
          bodyMetrics_(layout.bodyFont, &device), boldMetrics_(layout.bodyBold, &device)
    {
        numeric_.reserve(static_cast<std::size_t>(view.visibleColumnCount()));
        for (int v = 0; v < view.visibleColumnCount(); ++v)
            numeric_.push_back(isNumeric(view.columnKind(view.visibleColumn(v))));
    }

    void begin()
    {
        if (!painter_.begin(&device_))
            throw std::runtime_error("The pages cannot be painted on this printer");
        startPage();
    }

    void groupRow(const grid::GroupRow& group) override
    {
        const double y = nextRow();
        separators(y);
        runTop_ = y + l_.rowHeight;
        const double x = group.level * l_.indent;
        painter_.fillRect(QRectF(x, y, l_.left.back() - x, l_.rowHeight), kGroupShade);
        // The group row reads on paper as in the grid and the workbook.
        QString text = grid::groupRowText(view_, group);
        const QString summaries = view_.groupSummaryText(group.index);
        if (!summaries.isEmpty())
            text += QStringLiteral("   ") + summaries;
        painter_.setFont(l_.bodyBold);
        cell(boldMetrics_, text, x, l_.left.back(), y, false);
        painter_.setFont(l_.bodyFont);
        rule(y + l_.rowHeight);
    }

    void dataRow(int datasetRow) override
    {
        const double y = nextRow();
        for (int v = 0; v < view_.visibleColumnCount(); ++v) {
            const grid::CellValue value = view_.value(datasetRow, v);
            if (grid::isNull(value))
                continue;
            cell(bodyMetrics_, view_.text(value), l_.left[static_cast<std::size_t>(v)],
                 l_.left[static_cast<std::size_t>(v) + 1], y, numeric_[static_cast<std::size_t>(v)],
                 !std::holds_alternative<std::string_view>(value));
        }
        rule(y + l_.rowHeight);
    }

    // One line per summary of the column that has the most, as on screen.
    void footer()
    {
        for (int line = 0; line < view_.footerLineCount(); ++line) {
            const double y = nextRow();
            painter_.setFont(l_.bodyBold);
            for (int v : view_.summaryColumns()) {
                const int id = view_.visibleColumn(v);
                const std::vector<grid::SummaryKind> kinds = view_.summaries(id);
                if (static_cast<std::size_t>(line) < kinds.size())
                    cell(boldMetrics_, view_.footerText(id, kinds[static_cast<std::size_t>(line)]),
                         l_.left[static_cast<std::size_t>(v)], l_.left[static_cast<std::size_t>(v) + 1], y,
                         numeric_[static_cast<std::size_t>(v)], true);
            }
            painter_.setFont(l_.bodyFont);
            if (line == 0) {
                painter_.setPen(QPen(Qt::black, 0));
                painter_.drawLine(QPointF(l_.left.front(), y), QPointF(l_.left.back(), y));
            }
        }
    }

    void empty()
    {
        const double y = nextRow();
        cell(bodyMetrics_, GridPrinter::emptyText(), 0, l_.width, y, false);
    }

    void finish()
    {
        finishPage();
        painter_.end();
    }

private:
    double bodyTop() const { return l_.headingHeight; }

    // The top of the next row, on a new page when this one is full.
    double nextRow()
    {
        if (rowsOnPage_ == l_.rowsPerPage) {
            finishPage();
            if (!device_.newPage())
                throw std::runtime_error("The printer cannot begin a new page");
            startPage();
        }
        return bodyTop() + l_.rowHeight * rowsOnPage_++;
    }

    void startPage()
    {
        ++page_;
        rowsOnPage_ = 0;
        const double w = l_.width;
        // The heading as the report worded it, and a rule under it.
        painter_.setPen(Qt::black);
        painter_.setFont(l_.titleFont);
        painter_.drawText(QRectF(0, 0, w, l_.titleLine), Qt::AlignHCenter | Qt::AlignVCenter, heading_.title);
        painter_.setFont(l_.infoBold);
        painter_.drawText(QRectF(0, 0, w / 3, l_.titleLine), Qt::AlignLeft | Qt::AlignVCenter, heading_.left);
        painter_.setFont(l_.infoFont);
        painter_.drawText(QRectF(w * 2 / 3, 0, w / 3, l_.titleLine), Qt::AlignRight | Qt::AlignVCenter, heading_.right);
        const QRectF second(0, l_.titleLine, w, l_.infoLine);
        painter_.drawText(second, Qt::AlignLeft | Qt::AlignVCenter, heading_.detailLeft);
        painter_.drawText(second, Qt::AlignHCenter | Qt::AlignVCenter, heading_.detailCentre);
        painter_.drawText(second, Qt::AlignRight | Qt::AlignVCenter, heading_.detailRight);
        const double ruleY = l_.titleLine + l_.infoLine + l_.padding;
        painter_.setPen(QPen(Qt::black, 0));
        painter_.drawLine(QPointF(0, ruleY), QPointF(w, ruleY));

        // The column captions, repeated on every page.
        const double y = bodyTop() - l_.rowHeight;
        runTop_ = y;
        painter_.fillRect(QRectF(l_.left.front(), y, l_.left.back() - l_.left.front(), l_.rowHeight), kHeadShade);
        painter_.setFont(l_.bodyBold);
        for (int v = 0; v < view_.visibleColumnCount(); ++v)
            cell(boldMetrics_, view_.column(view_.visibleColumn(v)).caption, l_.left[static_cast<std::size_t>(v)],
                 l_.left[static_cast<std::size_t>(v) + 1], y, false, true);
        painter_.setFont(l_.bodyFont);
        rule(bodyTop());
    }

    void finishPage()
    {
        separators(bodyTop() + l_.rowHeight * rowsOnPage_);
        painter_.setPen(Qt::black);
        painter_.setFont(l_.infoFont);
        painter_.drawText(QRectF(0, l_.height - l_.footHeight, l_.width, l_.footHeight), Qt::AlignCenter,
                          QCoreApplication::translate("report", "Page %1 of %2").arg(page_).arg(pages_));
        painter_.setFont(l_.bodyFont);
    }

    // The columns' separators beside the rows since the last group row (or
    // the captions), down to `bottom`: a group row's text runs across them.
    void separators(double bottom)
    {
        if (bottom > runTop_) {
            painter_.setPen(QPen(kRule, 0));
            for (double x : l_.left)
                painter_.drawLine(QPointF(x, runTop_), QPointF(x, bottom));
            painter_.setPen(Qt::black);
        }
        runTop_ = bottom;
    }

    void rule(double y)
    {
        painter_.setPen(QPen(kRule, 0));
        painter_.drawLine(QPointF(l_.left.front(), y), QPointF(l_.left.back(), y));
        painter_.setPen(Qt::black);
    }

    // One text in the cell from `left` to `right`. A text a little too wide
    // is set narrower; a longer one is cut with an ellipsis, except numbers
    // and dates (`whole`), whose every digit counts: they are only narrowed.
    void cell(const TextWidths& widths, const QString& text, double left, double right, double top,
              bool alignRight, bool whole = false)
    {
        if (text.isEmpty())
            return;
        const double room = right - left - 2 * l_.padding;
        if (room <= 0)
            return;
        const QFontMetricsF& metrics = widths.metrics;
        const double baseline = top + (l_.rowHeight + metrics.ascent() - metrics.descent()) / 2;
        double advance = widths.advance(text);
        // Kerning may make the shaped text a little wider than its characters.
        if (advance > room * 0.97)
            advance = metrics.horizontalAdvance(text);
        if (advance <= room) {
            painter_.drawText(QPointF(alignRight ? right - l_.padding - advance : left + l_.padding, baseline), text);
            return;
        }
        QString shown = text;
        double width = advance;
        if (!whole && room / advance < kNarrowest) {
            shown = metrics.elidedText(text, Qt::ElideRight, room / kNarrowest);
            width = metrics.horizontalAdvance(shown);
        }
        painter_.save();
        painter_.translate(left + l_.padding, baseline);
        painter_.scale(std::min(1.0, room / width), 1);
        painter_.drawText(QPointF(0, 0), shown);
        painter_.restore();
    }

    const grid::ViewState& view_;
    const PrintHeading& heading_;
    const Layout& l_;
    QPagedPaintDevice& device_;
    int pages_;
    TextWidths bodyMetrics_;
    TextWidths boldMetrics_;
    std::vector<bool> numeric_;
    QPainter painter_;
    int page_ = 0;
    int rowsOnPage_ = 0;
    double runTop_ = 0;
};

} // namespace

QString GridPrinter::emptyText()
{
    return QCoreApplication::translate("report", "There are no rows to print.");
}

GridPrinter::GridPrinter(const grid::ViewState& view, PrintHeading heading) : view_(view), heading_(std::move(heading)) {}

QPageLayout GridPrinter::defaultPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

int GridPrinter::pageCount(QPagedPaintDevice& device) const
{
    return pagesFor(bodyLines(view_), layoutFor(view_, device).rowsPerPage);
}

int GridPrinter::print(QPagedPaintDevice& device) const
{
    const Layout layout = layoutFor(view_, device);
    const long long lines = bodyLines(view_);
    const int pages = pagesFor(lines, layout.rowsPerPage);
    PagePainter painter(view_, heading_, layout, device, pages);
    painter.begin();
    if (lines == 0) {
        painter.empty();
    } else {
        view_.visitAllExpanded(painter);
        if (view_.summariesShown())
            painter.footer();
    }
    painter.finish();
    return pages;
}

void exportGridToPdf(const grid::ViewState& view, const PrintHeading& heading, const QString& path, bool ownerOnly)
{
    std::string reason;
    try {
        storage::AtomicFile file{storage::pathFromUtf8(path.toStdString()),
                              ownerOnly ? storage::FileAccess::OwnerOnly : storage::FileAccess::UserDefault};
        // Through the descriptor that created the file: reopened by name, a
        // link put under that name meanwhile would receive the pages.
        QFile out;
        if (!out.open(file.descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            throw std::runtime_error(out.errorString().toStdString());
        {
            QPdfWriter writer(&out);
            writer.setPageLayout(GridPrinter::defaultPageLayout());
            writer.setTitle(heading.title);
            writer.setCreator(QStringLiteral("wMorv"));
            GridPrinter(view, heading).print(writer);
        }
        if (!out.flush() || out.error() != QFileDevice::NoError)
            throw std::runtime_error(out.errorString().toStdString());
        out.close();
        file.commit();
        return;
    } catch (const std::system_error& e) {
        reason = e.code().message();
    } catch (const std::bad_alloc&) {
        reason = std::generic_category().message(ENOMEM);
    } catch (const std::exception& e) {
        reason = e.what();
    }
    // The temporary file is gone by now; a file of that name is as it was.
    throw std::runtime_error(storage::cannotCreateMessage(storage::pathFromUtf8(path.toStdString()), reason));
}

} // namespace report
