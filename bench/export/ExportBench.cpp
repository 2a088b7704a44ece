// Prints how long "Export Excel" takes to write what the account sheet's grid
// shows (the sheet's 22 columns over ledger-shaped rows), its cells per
// second, the processor time it used (all threads; on a machine shared with
// other work the wall time grows, this does not), the process's peak memory
// and the file's size; with --pdf, how long "Export PDF" takes for the same
// rows, its pages, the memory the export itself took at its peak and the
// file's size.
//   export_bench [ROWS ...]         (default 100000 1000000)
//   export_bench --pdf [ROWS ...]   (default 10000 100000)
//   export_bench --pdf --keep FOLDER [ROWS ...]   keeps the PDFs there
#include "LedgerData.h"

#include "gridstate/ViewState.h"
#include "report/GridPrinter.h"
#include "report/GridWorkbookExport.h"

#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The resident set's high-water mark, and its reset (Linux 4.0 and later):
// what one export took at its peak, whatever came before it.
long highWaterKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// User and system time of the process: on a busy machine the wall clock
// also counts the time other programs had the processors.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void resetHighWater() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::vector<grid::ColumnDef> sheetColumns()
{
    const char* fields[] = {"conts", "conta", "data_doc", "tip_doc", "explicatie", "partener", "nr_doc", "conts_coresp",
                            "conta_coresp", "moneda", "valoare_db_lei", "valoare_cr_lei", "valoare_db", "valoare_cr",
                            "sold_final_lei", "sold_final", "tip_sold_final", "data_incep_abonament",
                            "data_sf_abonament", "data_incep", "data_sf", "emitent"};
    std::vector<grid::ColumnDef> columns;
    for (const char* f : fields)
        columns.push_back({f, QString::fromLatin1(f), 80});
    return columns;
}


int benchPdf(const std::vector<int>& sizes, const QString& keep)
{
    QTemporaryDir temporary;
    const QDir folder(keep.isEmpty() ? temporary.path() : keep);
    const report::PrintHeading heading{QStringLiteral("Fisa De Cont Analitic"), QStringLiteral("Morv Demo (morv_demo)"),
                                       QStringLiteral("Operator: demo"), QStringLiteral("Cont: 4111"),
                                       QStringLiteral("Perioada: 01.01.2025 - 31.12.2025"),
                                       QStringLiteral("Tiparit: 17.11.2025 14:05")};
    std::printf("%10s %8s %10s %12s %12s %16s %12s\n", "rows", "pages", "seconds", "cpu seconds", "rows/s",
                "export peak MiB", "file MiB");
    for (int rows : sizes) {
        auto ds = gridbench::ledgerDataset(rows);
        grid::ViewState view;
        view.setColumns(sheetColumns());
        view.setDataset(ds.get());
        view.rowCount(); // the sequence is built before the clock starts, as the grid has it on screen
        const QString path = folder.filePath(QStringLiteral("FisaContAnalitic_%1.pdf").arg(rows));
        const long resident = residentKiB();
        resetHighWater();
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = cpuSeconds();
        report::exportGridToPdf(view, heading, path);
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        const double cpu = cpuSeconds() - cpuBefore;
        const long peak = highWaterKiB();
        QPdfWriter probe(folder.filePath(QStringLiteral("probe.pdf")));
        probe.setPageLayout(report::GridPrinter::defaultPageLayout());
        const int pages = report::GridPrinter(view, heading).pageCount(probe);
        std::printf("%10d %8d %10.2f %12.2f %12.0f %16.1f %12.1f\n", rows, pages, seconds, cpu, rows / seconds,
                    static_cast<double>(peak - resident) / 1024.0,
                    static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0));
    }
    QFile::remove(folder.filePath(QStringLiteral("probe.pdf")));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    bool pdf = false;
    QString keep;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--pdf")
            pdf = true;
        else if (arg == "--keep" && i + 1 < argc)
            keep = QString::fromLocal8Bit(argv[++i]);
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (pdf)
        return benchPdf(sizes.empty() ? std::vector<int>{10000, 100000} : sizes, keep);
    if (sizes.empty())
        sizes = {100000, 1000000};
    QTemporaryDir folder;
    std::printf("%10s %10s %12s %12s %14s %12s %12s\n", "rows", "cells", "seconds", "cpu seconds", "cells/s", "peak MiB",
                "file MiB");
    for (int rows : sizes) {
        auto ds = gridbench::ledgerDataset(rows);
        const long before = peakKiB();
        grid::ViewState view;
        view.setColumns(sheetColumns());
        view.setDataset(ds.get());
        const QString path = folder.filePath(QStringLiteral("FisaContAnalitic_%1.xlsx").arg(rows));
        QElapsedTimer timer;
        const double cpuBefore = cpuSeconds();
        timer.start();
        report::exportGridToWorkbook(view, path);
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        const double cpu = cpuSeconds() - cpuBefore;
        const double cells = static_cast<double>(rows) * 22;
        std::printf("%10d %10.0f %12.2f %12.2f %14.0f %12.1f %12.1f   (peak before the export %.1f MiB)\n", rows, cells,
                    seconds, cpu, cells / seconds, static_cast<double>(peakKiB()) / 1024.0,
                    static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0), static_cast<double>(before) / 1024.0);
    }
    return 0;
}
