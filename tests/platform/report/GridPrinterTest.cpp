// The printed pages hold what the grid shows: PDFs read back with pdftotext
// after sorting, filtering, grouping and moving columns, over one page and
// over many.
#include "../gridstate/GridTestData.h"
#include "../xlsx/TestTools.h"
#include "PdfText.h"

#include "gridstate/ViewState.h"
#include "report/GridPrinter.h"
#include "ui/Translations.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLocale>
#include <QPdfWriter>

#include <fstream>

namespace {

// Fonts and paint devices need the application object.
class GuiApplication : public testing::Environment {
public:
    void SetUp() override
    {
        // QGuiApplication keeps references to argc and argv, so they are static to outlive SetUp.
        static int argc = 1;
        static char name[] = "report_printer_test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QGuiApplication>(argc, argv);
        // The pages' own words as a Romanian operator reads them.
        ASSERT_EQ(ui::installTranslations(QLocale(QStringLiteral("ro_RO")), {QStringLiteral("report")}), 1);
    }
    // Destroying the application here runs after all tests, while Qt's objects can still be
    // cleaned up.
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QGuiApplication> app_;
};

// Registering at static initialisation makes gtest run SetUp before any test; gtest takes
// ownership of the environment.
[[maybe_unused]] testing::Environment* const guiApplication = testing::AddGlobalTestEnvironment(new GuiApplication);

enum { Conta, Partener, Valoare, DataDoc, NrCrt };

class Printing : public testing::Test {
protected:
    // Romanian locale gives decimal commas and day.month.year dates on the printed pages.
    void SetUp() override
    {
        view.setLocale(QLocale(QLocale::Romanian, QLocale::Romania));
        view.setColumns(gridtest::ledgerColumns());
        view.setDataset(ds.get());
    }

    pdftest::PdfText printAndRead(const std::string& name = "FisaContAnalitic_17.11.2025.pdf")
    {
        // Every PDF goes into the test's temporary folder so that no file is left behind.
        const std::string path = (folder.path() / name).string();
        report::exportGridToPdf(view, heading, QString::fromStdString(path));
        pdftest::PdfText pdf = pdftest::readPdf(path);
        // A non-zero exit of the reader prints its output to help diagnose the failure.
        EXPECT_EQ(pdf.exitCode, 0) << pdf.output;
        return pdf;
    }

    // The body's lines of one page: those between the column captions and the page's number.
    static std::vector<std::string> body(const pdftest::PdfText& pdf, int page)
    {
        const auto& lines = pdf.pages[static_cast<std::size_t>(page)];
        std::vector<std::string> rows;
        bool inBody = false;
        // The caption line itself is skipped because inBody turns true only after it is checked,
        // and a line starting "Pagina " ends the body.
        for (const std::string& l : lines) {
            if (l.rfind("Pagina ", 0) == 0)
                break;
            if (inBody)
                rows.push_back(l);
            if (l.find("valoare") != std::string::npos && l.find("nr_crt") != std::string::npos)
                inBody = true;
        }
        return rows;
    }

    xlsxtest::TempFolder folder;
    std::unique_ptr<db::MemoryDataset> ds = gridtest::ledgerDataset();
    grid::ViewState view;
    report::PrintHeading heading{QStringLiteral("Fisa De Cont Analitic"), QStringLiteral("Morv Demo (morv_demo)"),
                                 QStringLiteral("Operator: Ioana Pop"), QStringLiteral("Cont: 4111"),
                                 QStringLiteral("Perioada: 01.03.2025 - 31.03.2025"),
                                 QStringLiteral("Tiparit: 17.11.2025 14:05")};
};

TEST_F(Printing, OnePageWithHeadingCaptionsRowsAndPageNumber)
{
    const auto pdf = printAndRead();
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_TRUE(pdf.pageHas(0, "Morv Demo (morv_demo)"));
    EXPECT_TRUE(pdf.pageHas(0, "Fisa De Cont Analitic"));
    EXPECT_TRUE(pdf.pageHas(0, "Operator: Ioana Pop"));
    EXPECT_TRUE(pdf.pageHas(0, "Cont: 4111"));
    EXPECT_TRUE(pdf.pageHas(0, "Perioada: 01.03.2025 - 31.03.2025"));
    EXPECT_TRUE(pdf.pageHas(0, "Tiparit: 17.11.2025 14:05"));
    EXPECT_TRUE(pdf.pageHas(0, "conta partener valoare data_doc nr_crt"));
    EXPECT_TRUE(pdf.pageHas(0, "Pagina 1 din 1"));
    // Null and empty cells print nothing, so rows 2 and 4 close up around their blanks.
    const std::vector<std::string> expected = {
        "401.02 beta 10,5 02.03.2025 1",
        "401.01 Alfa 2 15.01.2025 2",
        "401.02 3",
        "401.01 Gamma 100 31.12.2024 4",
        "401.03 -7,25 02.03.2025 5",
        "401.01 alfa 2 01.02.2025 6",
        "401.02 Beta 9 15.01.2025 7",
    };
    EXPECT_EQ(body(pdf, 0), expected);
}

TEST_F(Printing, FollowsSortFilterAndMovedColumns)
{
    view.sortBy(Valoare, grid::SortOrder::Descending);
    view.setValueFilter(Conta, grid::ValueFilter{{QStringLiteral("401.01"), QStringLiteral("401.02")}, false});
    view.moveColumn(NrCrt, 0);
    const auto pdf = printAndRead();
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_TRUE(pdf.pageHas(0, "nr_crt conta partener valoare data_doc"));
    // Row 2's null amount sorts last under the descending amount, and rows 1 and 5 keep dataset
    // order for their equal amounts.
    const std::vector<std::string> expected = {
        "4 401.01 Gamma 100 31.12.2024", "1 401.02 beta 10,5 02.03.2025", "7 401.02 Beta 9 15.01.2025",
        "2 401.01 Alfa 2 15.01.2025",    "6 401.01 alfa 2 01.02.2025",    "3 401.02",
    };
    EXPECT_EQ(body(pdf, 0), expected);
}

// Groups print expanded, collapsed on screen or not, with their summaries;
// the footer's totals close the body.
TEST_F(Printing, GroupsExpandedWithTheirSummariesAndTheFooter)
{
    view.setFooterVisible(true);
    view.setSummary(Valoare, grid::SummaryKind::Sum);
    view.setSummary(NrCrt, grid::SummaryKind::Count);
    view.groupBy(Conta);
    view.sortBy(NrCrt, grid::SortOrder::Descending);
    // The collapse on screen has no effect on the print.
    view.collapseAll();
    const auto pdf = printAndRead();
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_TRUE(pdf.pageHas(0, "partener valoare data_doc nr_crt")) << "the grouped column leaves the captions";
    // Sums use two decimals and skip nulls: 2+100+2 = 104,00, 10,5+9 = 19,50, and the footer's
    // 104+19,5-7,25 = 116,25.
    const std::vector<std::string> expected = {
        "conta: 401.01 (3) valoare: 104,00 Count of nr_crt: 3",
        "alfa 2 01.02.2025 6",
        "Gamma 100 31.12.2024 4",
        "Alfa 2 15.01.2025 2",
        "conta: 401.02 (3) valoare: 19,50 Count of nr_crt: 3",
        "Beta 9 15.01.2025 7",
        "3",
        "beta 10,5 02.03.2025 1",
        "conta: 401.03 (1) valoare: -7,25 Count of nr_crt: 1",
        "-7,25 02.03.2025 5",
        "116,25 Count: 7",
    };
    EXPECT_EQ(body(pdf, 0), expected);
}

// Many rows: the captions and the heading on every page, the pages numbered
// out of the count that GridPrinter gives, no row lost or repeated.
TEST_F(Printing, ManyPagesRepeatTheCaptionsAndNumberThePages)
{
    auto many = std::make_unique<db::MemoryDataset>("dsMany");
    many->addField({"conta", db::FieldKind::WideString, 25});
    many->addField({"partener", db::FieldKind::WideString, 100});
    many->addField({"valoare", db::FieldKind::Float});
    many->addField({"data_doc", db::FieldKind::Date});
    many->addField({"nr_crt", db::FieldKind::LargeInt});
    many->open();
    constexpr int rows = 500;
    for (int i = 1; i <= rows; ++i)
        many->appendRow({std::string(i % 2 ? "401.01" : "401.02"), std::string("P") + std::to_string(i), i * 1.0,
                         db::Value{db::dateFromCivil(2025, 3, 1 + i % 28)}, std::int64_t{i}});
    many->refresh();
    view.setDataset(many.get());
    view.sortBy(NrCrt, grid::SortOrder::Descending);

    // A probe writer with the printer's default layout predicts the page count without printing.
    QPdfWriter probe(QString::fromStdString((folder.path() / "probe.pdf").string()));
    probe.setPageLayout(report::GridPrinter::defaultPageLayout());
    const int pages = report::GridPrinter(view, heading).pageCount(probe);
    ASSERT_GT(pages, 3);

    const auto pdf = printAndRead("Many.pdf");
    ASSERT_EQ(pdf.pageCount(), pages);
    std::vector<int> numbers;
    for (int p = 0; p < pages; ++p) {
        EXPECT_TRUE(pdf.pageHas(p, "Fisa De Cont Analitic")) << "page " << p + 1;
        EXPECT_TRUE(pdf.pageHas(p, "Cont: 4111")) << "page " << p + 1;
        EXPECT_TRUE(pdf.pageHas(p, "conta partener valoare data_doc nr_crt")) << "page " << p + 1;
        // Each page numbers itself out of the predicted total, which must match the real page
        // count checked above.
        EXPECT_TRUE(pdf.pageHas(p, "Pagina " + std::to_string(p + 1) + " din " + std::to_string(pages)));
        for (const std::string& line : body(pdf, p))
            numbers.push_back(std::stoi(line.substr(line.rfind(' ') + 1)));
    }
    ASSERT_EQ(numbers.size(), std::size_t(rows));
    for (int i = 0; i < rows; ++i)
        EXPECT_EQ(numbers[static_cast<std::size_t>(i)], rows - i);
    // The final row is i = 1: odd, so 401.01, partner P1 and amount 1.
    EXPECT_EQ(body(pdf, pages - 1).back(), "401.01 P1 1 02.03.2025 1");
}

TEST_F(Printing, EmptyGridPrintsOnePageThatSaysSo)
{
    view.setFooterVisible(true);
    view.setSummary(Valoare, grid::SummaryKind::Sum);
    // No conta equals 999, so nothing passes; the body shows only the empty text, with no footer
    // line.
    view.setValueFilter(Conta, grid::ValueFilter{{QStringLiteral("999")}, false});
    auto pdf = printAndRead("Filtered.pdf");
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_EQ(body(pdf, 0), std::vector<std::string>{report::GridPrinter::emptyText().toStdString()});
    EXPECT_TRUE(pdf.pageHas(0, "Pagina 1 din 1"));

    ds->close();
    view.dataChanged();
    // A closed dataset gives the same single empty line while the heading still prints.
    pdf = printAndRead("Closed.pdf");
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_EQ(body(pdf, 0), std::vector<std::string>{report::GridPrinter::emptyText().toStdString()});
    EXPECT_TRUE(pdf.pageHas(0, "Fisa De Cont Analitic"));
}

// The file appears whole or not at all: an unwritable target names the path
// and the system's reason and leaves nothing behind; an existing file is
// replaced only by a complete one.
TEST_F(Printing, WritesAtomically)
{
    const std::string missing = (folder.path() / "missing" / "x.pdf").string();
    try {
        report::exportGridToPdf(view, heading, QString::fromStdString(missing));
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + missing + "\". No such file or directory");
    }
    // The failed export must not leave a partial or temporary file in the folder.
    EXPECT_TRUE(folder.entries().empty());

    const auto target = folder.path() / "x.pdf";
    std::filesystem::create_directory(target);
    try {
        report::exportGridToPdf(view, heading, QString::fromStdString(target.string()));
        ADD_FAILURE() << "wrote over a folder";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + target.string() + "\". Is a directory");
    }
    // Only the directory remains; the export removed nothing of its own and left it in place.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"x.pdf"});
    EXPECT_TRUE(std::filesystem::is_directory(target));
    std::filesystem::remove(target);

    // An older file in place is overwritten by the complete PDF, which must read back as one page.
    xlsxtest::writeFile(target, "an older file");
    const auto pdf = printAndRead("x.pdf");
    EXPECT_EQ(pdf.pageCount(), 1);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"x.pdf"}) << "no temporary file stays";
}

} // namespace
