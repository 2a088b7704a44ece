// Times what the grid does with long texts: 30 cells of 16 MiB each in a
// long-text column, painted with the sheet's style sheet and without one,
// copied and printed to PDF. A value is shown by its first characters, so
// each figure should stay far below a second whatever the texts' length.
#include "data/GridStyles.h"
#include "grid/FindAndCopy.h"
#include "grid/GridModel.h"
#include "grid/GridTable.h"
#include "grid/GridView.h"
#include "report/GridPrinter.h"

#include "dataset/MemoryDataset.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// Runs the work once and prints its wall time in milliseconds, marking any figure of a second or
// more.
void timed(const char* what, const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    std::printf("%-52s %8.1f ms   %s\n", what, ms, ms < 1000 ? "" : "(over 1 s)");
}

} // namespace

int main(int argc, char** argv)
{
    // Falls back to the offscreen platform so the bench runs without a display, unless the caller
    // chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int cells = 30;
    // Bytes per cell are mib << 20, so the default 16 gives 16,777,216 bytes.
    const std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 16;

    db::MemoryDataset ds("dsLong");
    ds.addField({"explicatie", db::FieldKind::WideMemo});
    ds.addField({"nr_crt", db::FieldKind::LargeInt});
    ds.open();
    std::string text;
    text.reserve(mib << 20);
    // Repeats the phrase until the text reaches the size, then cuts it to exactly that many bytes.
    while (text.size() < (mib << 20))
        text += "Plata factura ăâîșț ";
    text.resize(mib << 20);
    for (int i = 0; i < cells; ++i)
        ds.appendRow({text, std::int64_t{i}});
    ds.refresh();
    std::printf("%d cells of %zu MiB each\n", cells, mib);
    db::DataSource source{"dsouLong", &ds};

    const grid::StyleRepository repository = datamod::cxStyleRepository();
    // Each pass builds a fresh view; only the styled pass goes on to copy, print and group.
    for (const bool styled : {true, false}) {
        grid::GridView view;
        if (styled)
            view.setTableStyleSheet(datamod::devExpressStyleSheet(repository));
        view.setColumns({{"explicatie", "explicatie", 400}, {"nr_crt", "nr_crt", 60}});
        view.resize(600, 900);
        view.show();
        // Lets the show settle before timing, so only binding and painting are measured.
        QApplication::processEvents();
        timed(styled ? "bind and paint (the sheet's style sheet)" : "bind and paint (the grid's own look)", [&] {
            view.setDataSource(&source);
            QApplication::processEvents();
            view.repaint();
        });
        // Repaints only the table's viewport, once the rows are already bound.
        timed("paint again", [&] { view.table()->viewport()->repaint(); });
        if (!styled)
            continue;
        // Lists every row index, 0 through 29.
        std::vector<int> rows;
        for (int r = 0; r < cells; ++r)
            rows.push_back(r);
        timed("copy the 30 rows as text", [&] { (void)grid::rowsAsText(*view.model(), rows); });
        // The directory and its PDF are removed when this pass's scope ends.
        QTemporaryDir dir;
        timed("print the 30 rows to PDF", [&] {
            report::exportGridToPdf(view.viewState(), report::PrintHeading{QStringLiteral("Long texts")},
                                    dir.filePath(QStringLiteral("long.pdf")));
        });
        // Column 0 is the long-text column, so grouping compares the 16 MiB values themselves.
        timed("group by the long text", [&] {
            view.groupBy(0);
            QApplication::processEvents();
            view.repaint();
        });
    }
    return 0;
}
