// Times the grid over a million ledger-shaped rows: binding, sorting,
// grouping, filtering and scrolling, each as the operator would trigger it
// (the change, the model reset and a full repaint offscreen), the memory
// the grid adds beside the dataset, and the footer and group summaries
// recomputed after filter changes under two levels of grouping, the sheet's
// Account totals, and a saved layout put back on the rows.
#include "LedgerData.h"

#include "ledger/AccountTotals.h"
#include "ledger/IdleAccounts.h"
#include "ledger/SheetLayout.h"
#include "gridstate/ViewLayout.h"
#include "grid/GridModel.h"
#include "grid/GridTable.h"
#include "grid/GridView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <malloc.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

std::size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void settle(grid::GridView& view)
{
    QApplication::processEvents();
    view.repaint();
}

void timed(const char* what, grid::GridView& view, const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    settle(view);
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    std::printf("%-46s %8.1f ms   %s\n", what, ms, ms < 1000 ? "" : "(over 1 s)");
}

// Wall and processor time of `work` up to a repaint; over a goal (ms of
// processor time, 0: none) the line says so.
void timedWithProcessor(const char* what, grid::GridView& view, const std::function<void()>& work, double goalMs = 0)
{
    QElapsedTimer t;
    const double cpuBefore = threadCpuMs();
    t.start();
    work();
    settle(view);
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    const double cpu = threadCpuMs() - cpuBefore;
    std::printf("  %-44s %8.1f ms (processor %6.1f ms)   %s\n", what, ms, cpu,
                goalMs > 0 && cpu >= goalMs ? "(over the goal)" : "");
}

// Every group line's text, as a repaint of the whole view would ask for
// them; the number of group lines.
int textEveryGroupLine(const grid::GridView& view)
{
    const grid::ViewState& state = view.viewState();
    int groups = 0;
    for (int r = 0; r < view.model()->rowCount(); ++r)
        if (state.isGroupRow(r)) {
            state.groupSummaryText(state.groupRow(r).index);
            ++groups;
        }
    return groups;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1'000'000;

    std::printf("generating %d ledger rows of 36 fields...\n", rows);
    auto ds = gridbench::ledgerDataset(rows);
    db::DataSource source{"dsouFisaContAnalitic", ds.get()};
    std::printf("dataset storage: %.1f MB (%.0f bytes/row)\n\n", static_cast<double>(ds->rows().bytesUsed()) / 1e6,
                static_cast<double>(ds->rows().bytesUsed()) / rows);

    // The account sheet's 22 columns.
    const char* shown[] = {"conts",          "conta",          "data_doc",   "tip_doc",    "explicatie",
                           "partener",       "nr_doc",         "conts_coresp", "conta_coresp", "moneda",
                           "valoare_db_lei", "valoare_cr_lei", "valoare_db", "valoare_cr", "sold_final_lei",
                           "sold_final",     "tip_sold_final", "data_incep_abonament", "data_sf_abonament",
                           "data_incep",     "data_sf",        "emitent"};
    std::vector<grid::ColumnDef> columns;
    for (const char* name : shown)
        columns.push_back({name, QString::fromLatin1(name), 0});
    auto visible = [&](const char* name) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].field == name)
                return static_cast<int>(i);
        return -1;
    };

    const std::size_t heapBefore = heapInUse();
    grid::GridView view;
    view.setNavigatorVisible(true);
    view.setColumns(columns);
    view.resize(1050, 475);
    view.show();
    settle(view);

    timed("bind the loaded dataset", view, [&] { view.setDataSource(&source); });
    timed("sort by partener (20,000 distinct texts)", view, [&] { view.sortClick(visible("partener"), Qt::NoModifier); });
    timed("sort by sold_final (numbers)", view, [&] { view.sortClick(visible("sold_final"), Qt::NoModifier); });
    timed("sort by data_doc descending (dates)", view, [&] {
        view.sortClick(visible("data_doc"), Qt::NoModifier);
        view.sortClick(visible("data_doc"), Qt::NoModifier);
    });
    timed("add conta to the sort (Shift+click)", view, [&] { view.sortClick(visible("conta"), Qt::ShiftModifier); });
    timed("group by partener (20,000 groups)", view, [&] { view.groupBy(visible("partener")); });
    timed("expand all groups", view, [&] { view.expandAll(); });
    timed("value filter moneda = EUR", view, [&] { view.setValueFilter(visible("moneda"), {{"EUR"}, false}); });

    grid::GridTable* table = view.table();
    table->setFocus();
    timed("scroll a page (Page Down, repaint)", view, [&] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(table, &key);
    });
    timed("jump to the last row (Ctrl+End, repaint)", view, [&] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(table, &key);
    });

    const std::size_t heapAfter = heapInUse();
    std::printf("\nshown rows %d (data rows passing the filter %d)\n", view.model()->rowCount(),
                view.viewState().filteredRowCount());
    std::printf("memory the grid adds: %.1f bytes/row (heap growth), of which the view state %.1f bytes/row\n",
                static_cast<double>(heapAfter - heapBefore) / rows,
                static_cast<double>(view.viewState().bytesUsed()) / rows);

    std::printf("\nhigh-cardinality text sorts (beyond the goals):\n");
    timed("clear filter and grouping", view, [&] {
        view.clearFilter();
        view.ungroup(visible("partener"));
    });
    timed("sort by nr_doc (~333,000 distinct texts)", view, [&] { view.sortClick(visible("nr_doc"), Qt::NoModifier); });
    timed("sort by explicatie (~280,000 distinct texts)", view,
          [&] { view.sortClick(visible("explicatie"), Qt::NoModifier); });
    std::printf("memory after these: %.1f bytes/row\n", static_cast<double>(heapInUse() - heapBefore) / rows);

    // Summaries: the amounts summed, balances and dates at their extremes,
    // documents counted, all shown in the footer and in every group row.
    std::printf("\nsummaries of 8 columns, footer shown (goal: recomputing every summary after a filter change < 100 ms):\n");
    view.setFooterVisible(true);
    const std::pair<const char*, grid::SummaryKind> summaries[] = {
        {"valoare_db_lei", grid::SummaryKind::Sum}, {"valoare_cr_lei", grid::SummaryKind::Sum},
        {"valoare_db", grid::SummaryKind::Sum},     {"valoare_cr", grid::SummaryKind::Sum},
        {"sold_final", grid::SummaryKind::Min},     {"sold_final_lei", grid::SummaryKind::Max},
        {"nr_doc", grid::SummaryKind::Count},       {"data_doc", grid::SummaryKind::Max}};
    for (const auto& [name, kind] : summaries)
        view.setSummary(visible(name), kind);
    const grid::ViewState& state = view.viewState();
    // Every shown summary is computed on the first one asked for.
    // Wall time and this thread's processor time: on a busy machine the
    // second says what the work itself costs.
    auto recompute = [&](const char* what) {
        QElapsedTimer t;
        const double cpuBefore = threadCpuMs();
        t.start();
        state.footerValue(visible("valoare_db_lei"));
        const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
        const double cpu = threadCpuMs() - cpuBefore;
        std::printf("  %-44s %8.1f ms (processor %6.1f ms)   %s\n", what, ms, cpu, ms < 100 ? "" : "(over the goal)");
    };
    const std::pair<const char*, const char*> groupings[] = {{"tip_doc", "conta"}, {"tip_doc", "partener"}};
    for (const auto& [outer, inner] : groupings) {
        view.clearFilter();
        view.ungroup(visible("partener"));
        view.ungroup(visible("conta"));
        view.ungroup(visible("tip_doc"));
        view.groupBy(visible(outer));
        view.groupBy(visible(inner));
        settle(view);
        int groups = 0;
        for (int r = 0; r < view.model()->rowCount(); ++r)
            groups += state.isGroupRow(r) ? 1 : 0;
        state.footerValue(visible("valoare_db_lei"));
        view.expandAll();
        groups = 0;
        for (int r = 0; r < view.model()->rowCount(); ++r)
            groups += state.isGroupRow(r) ? 1 : 0;
        std::printf("grouped by %s, then %s (%d groups):\n", outer, inner, groups);
        view.setValueFilter(visible("moneda"), {{"EUR"}, false});
        recompute("after the filter moneda = EUR");
        view.setValueFilter(visible("moneda"), {{"EUR", "USD", "GBP"}, false});
        recompute("after the filter moneda = EUR, USD or GBP");
        view.setFilterText(visible("explicatie"), QStringLiteral("factura"));
        recompute("after the filter row explicatie ~ factura");
        view.clearFilter();
        recompute("after clearing the filter (every row)");
        timed("  filter change, summaries and repaint", view,
              [&] { view.setValueFilter(visible("moneda"), {{"RON"}, false}); });
    }
    std::printf("footer: %s\n", qPrintable(state.footerText(visible("valoare_db_lei"))));

    // The sheet's "Account totals": grouped by conta, every group's opening
    // and closing balance (First, Last) and turnovers (Sum), footer shown,
    // all of them computed once as the grid asks for the first one.
    std::printf("\nAccount totals (goal: under 200 ms of processor time):\n");
    {
        view.clearFilter();
        int groups = 0;
        timedWithProcessor("Account totals, every group line's text", view, [&] {
            view.applyView(ledger::showAccountTotals);
            groups = textEveryGroupLine(view);
        }, 200);
        std::printf("  %d accounts; footer: %s\n", groups,
                    qPrintable(state.footerText(visible("sold_final_lei")).replace(QLatin1Char('\n'), QStringLiteral(" / "))));
    }
    std::printf("memory the view state holds now: %.1f bytes/row\n", static_cast<double>(state.bytesUsed()) / rows);

    // The sheet shown at the next start: the layout file read and the
    // statement view with both options put back on the same rows, from the
    // designed columns, every group line's text and a repaint included.
    std::printf("\nrestoring a saved layout (Account totals, two decimals, idle accounts hidden):\n");
    {
        QTemporaryDir folder;
        const QString path = ledger::sheetLayoutPath(folder.path(), QStringLiteral("bench"), QStringLiteral("Bench SRL"));
        view.applyView([](grid::ViewState& s) { s.setAmountsInTwoDecimals(true); });
        ledger::saveSheetLayout(path, {grid::viewLayout(state), true, QSize(1066, 620)});
        view.applyView([&](grid::ViewState& s) {
            s.setColumns(columns);
            s.setAmountsInTwoDecimals(false);
        });
        settle(view);
        int groups = 0;
        timedWithProcessor("read, applied, every group line's text", view, [&] {
            const ledger::SheetLayout layout = ledger::loadSheetLayout(path);
            view.applyView([&](grid::ViewState& s) {
                grid::applyViewLayout(s, layout.view);
                s.setRowExclusion(layout.hideIdleAccounts ? grid::ViewState::RowExclusion(ledger::idleAccountRows)
                                                          : nullptr);
            });
            groups = textEveryGroupLine(view);
        });
        std::printf("  %d accounts shown, %d rows hidden; footer: %s\n", groups, state.excludedRowCount(),
                    qPrintable(state.footerText(visible("sold_final_lei")).replace(QLatin1Char('\n'), QStringLiteral(" / "))));
    }
    return 0;
}
