// The statement of balances per analytic account against the ledger's
// running columns, whatever the sheet's grid shows: sorted, filtered,
// grouped. A small company computed by hand, and the demo company's
// customers (4111, with accounts in lei and in euro), its VAT account (472)
// and its euro bank account (5124), for a month and for the whole year.
#include "LedgerTestData.h"
#include "ModalBoxes.h"
#include "PgFixture.h"
#include "SheetFixture.h"

#include "grid/GridView.h"
#include "gridstate/ViewState.h"
#include "ledger/AccountBalances.h"
#include "ledger/DateEdit.h"
#include "ledger/TfFisaContA_Morv.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

// What a view does to the sheet's rows before the statement is asked for.
struct ViewChange {
    const char* name;
    std::function<void(grid::GridView&, const grid::ViewState&)> apply;
};

// Each change starts from the sheet as read.
const ViewChange kViewChanges[] = {
    {"as read", [](grid::GridView&, const grid::ViewState&) {}},
    {"dates descending",
     [](grid::GridView& g, const grid::ViewState& v) {
         const int visible = v.visibleIndexOf(columnOf(v, "data_doc"));
         g.sortClick(visible, Qt::NoModifier);
         g.sortClick(visible, Qt::NoModifier);
     }},
    {"grouped by partner", [](grid::GridView& g, const grid::ViewState& v) { g.groupBy(columnOf(v, "partener")); }},
    // The opening rows have no partner: the filter drops them from the view.
    {"filtered by partner, opening rows out",
     [](grid::GridView& g, const grid::ViewState& v) { g.setFilterText(columnOf(v, "partener"), QStringLiteral("a")); }},
    {"amounts descending, grouped by account and by document type",
     [](grid::GridView& g, const grid::ViewState& v) {
         const int visible = v.visibleIndexOf(columnOf(v, "valoare_db_lei"));
         g.sortClick(visible, Qt::NoModifier);
         g.sortClick(visible, Qt::NoModifier);
         g.groupBy(columnOf(v, "conta"));
         g.groupBy(columnOf(v, "tip_doc"));
     }},
};

void resetView(grid::GridView& g)
{
    g.applyView([](grid::ViewState& v) {
        v.clearGrouping();
        v.clearSorting();
    });
    g.clearFilter();
}

bool sameCents(double a, double b) { return std::abs(a - b) < 0.005; }

QString sides(const ledger::DebitCredit& d) { return QStringLiteral("%1/%2").arg(d.debit, 0, 'f', 2).arg(d.credit, 0, 'f', 2); }

// An account's statement as one line, to compare with what is written by hand.
QString line(const ledger::AccountBalance& a)
{
    return QStringLiteral("%1 %2 lei %3 %4 %5 currency %6 %7 %8")
        .arg(QString::fromStdString(a.conta), QString::fromStdString(a.moneda), sides(a.openingLei),
             sides(a.turnoverLei), sides(a.closingLei), sides(a.opening), sides(a.turnover), sides(a.closing));
}

QString line(const std::string& name, const ledger::BalanceTotals& t)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(QString::fromStdString(name), sides(t.opening), sides(t.turnover), sides(t.closing));
}

// A signed balance (debit positive) as the two sides.
ledger::DebitCredit split(double v) { return v >= 0 ? ledger::DebitCredit{v, 0} : ledger::DebitCredit{0, -v}; }

// The demo company's data as the demo servers load it. The demo keys what
// differs between its companies on the database's name; a test database
// has a name of its own, so the name is given in its place.
void loadDemoCompany(testsupport::ScratchDatabase& db)
{
    std::string sql;
    const QStringList files = QDir(qEnvironmentVariable("WMORV_SOURCE_DIR") + QStringLiteral("/server/demo/company"))
                                  .entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());
    for (const QString& f : files)
        sql += ledgertest::sourceFile(("server/demo/company/" + f).toStdString()) + "\n";
    for (std::size_t at = 0; (at = sql.find("current_database()", at)) != std::string::npos;)
        sql.replace(at, 18, "'morv_demo'::text");
    db.exec("begin;\n" + sql + "\ncommit;");
}

} // namespace

class AccountBalancesTest : public QObject, private SheetFixture {
    Q_OBJECT

private:
    void search(const char* conts, QDate from, QDate to) { searchFor(QString::fromLatin1(conts), from, to); }

    // Every account's statement against the running columns of its first
    // and last rows in nr_crt order, and against its own rows' amounts:
    // the opening row's balance plus the movements is the closing balance.
    void checkAgainstTheRows(const ledger::AccountBalances& s)
    {
        std::vector<ledgertest::Row> rows = ledgertest::rowsOf(sheet->dsFisaContAnalitic);
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return std::get<std::int64_t>(a["nr_crt"]) < std::get<std::int64_t>(b["nr_crt"]);
        });
        auto num = [](const ledgertest::Row& r, const char* c) { return r.null(c) ? 0.0 : r.num(c); };
        std::size_t i = 0;
        for (const ledger::AccountBalance& a : s.accounts) {
            QVERIFY(i < rows.size());
            const ledgertest::Row& first = rows[i];
            QCOMPARE(first.text("conta"), a.conta);
            double openingLei = 0, opening = 0, dbLei = 0, crLei = 0, db = 0, cr = 0;
            if (first.text("nr_doc") == "Sold Initial" && first.null("data_doc")) {
                openingLei = num(first, "sold_db_lei_incremental") - num(first, "sold_cr_lei_incremental");
                opening = (first.text("tip_sold_final") == "CR" ? -1 : 1) * first.num("sold_final");
            }
            std::size_t j = i;
            for (; j < rows.size() && rows[j].text("conta") == a.conta; ++j) {
                dbLei += num(rows[j], "valoare_db_lei");
                crLei += num(rows[j], "valoare_cr_lei");
                db += num(rows[j], "valoare_db");
                cr += num(rows[j], "valoare_cr");
                QCOMPARE(rows[j].text("moneda"), a.moneda);
            }
            const ledgertest::Row& last = rows[j - 1];
            const double closingLei = num(last, "sold_db_lei_incremental") - num(last, "sold_cr_lei_incremental");
            const double closing = (last.text("tip_sold_final") == "CR" ? -1 : 1) * last.num("sold_final");
            const QString at = QString::fromStdString(a.conta);
            const std::pair<ledger::DebitCredit, ledger::DebitCredit> expected[] = {
                {a.openingLei, split(openingLei)},
                {a.opening, split(opening)},
                {a.turnoverLei, {last.num("rulaj_db_lei_incremental"), last.num("rulaj_cr_lei_incremental")}},
                {a.turnover, {last.num("rulaj_db_incremental"), last.num("rulaj_cr_incremental")}},
                {a.turnoverLei, {dbLei, crLei}},
                {a.turnover, {db, cr}},
                {a.closingLei, split(closingLei)},
                {a.closing, split(closing)},
                {a.closingLei, split(openingLei + dbLei - crLei)},
                {a.closing, split(opening + db - cr)},
            };
            for (const auto& [got, want] : expected)
                QVERIFY2(sameCents(got.debit, want.debit) && sameCents(got.credit, want.credit),
                         qPrintable(at + QStringLiteral(": ") + sides(got) + QStringLiteral(" instead of ") + sides(want)));
            i = j;
        }
        QCOMPARE(i, rows.size()); // every row belongs to one account's line

        // The lei totals over every account; each currency's over its own accounts alone.
        ledger::BalanceTotals lei;
        std::map<std::string, ledger::BalanceTotals> perCurrency;
        for (const ledger::AccountBalance& a : s.accounts) {
            lei.add(a.openingLei, a.turnoverLei, a.closingLei);
            perCurrency[a.moneda].add(a.opening, a.turnover, a.closing);
        }
        QCOMPARE(line("lei", s.lei), line("lei", lei));
        QCOMPARE(s.currencies.size(), perCurrency.size());
        for (const ledger::CurrencyTotals& c : s.currencies)
            QCOMPARE(line(c.moneda, c.totals), line(c.moneda, perCurrency[c.moneda]));
    }

private slots:
    void init()
    {
        makeSheet();
        showSheet();
    }

    void cleanup() { releaseSheet(); }

    void handComputedCompanyWhateverTheView_data()
    {
        QTest::addColumn<int>("change");
        for (int i = 0; i < int(std::size(kViewChanges)); ++i)
            QTest::newRow(kViewChanges[i].name) << i;
    }

    // The company of handComputedCompany (SheetFixture.h).
    void handComputedCompanyWhateverTheView()
    {
        QFETCH(int, change);
        handComputedCompany();
        search("411", QDate(2025, 3, 1), QDate(2025, 3, 31));
        grid::GridView& g = *sheet->cxGrid1();
        kViewChanges[change].apply(g, view());

        const ledger::AccountBalances s = ledger::accountBalances(sheet->dsFisaContAnalitic);
        QCOMPARE(s.conts, std::string("411"));
        QStringList lines;
        for (const ledger::AccountBalance& a : s.accounts)
            lines << line(a);
        QCOMPARE(lines, (QStringList{
                            "C001 RON lei 100.00/0.00 50.25/20.00 130.25/0.00 currency 100.00/0.00 50.25/20.00 130.25/0.00",
                            "C002 RON lei 0.00/5.00 1007.00/0.00 1002.00/0.00 currency 0.00/5.00 1007.00/0.00 1002.00/0.00",
                            "C003 EUR lei 49.70/0.00 0.00/49.80 0.00/0.10 currency 10.00/0.00 0.00/10.00 0.00/0.00",
                            "C004 RON lei 0.00/0.00 30.00/0.00 30.00/0.00 currency 0.00/0.00 30.00/0.00 30.00/0.00",
                            "C005 RON lei 0.00/0.00 0.00/0.00 0.00/0.00 currency 0.00/0.00 0.00/0.00 0.00/0.00",
                        }));
        QCOMPARE(line("lei", s.lei), QStringLiteral("lei 149.70/5.00 1087.25/69.80 1162.25/0.10"));
        QCOMPARE(s.currencies.size(), std::size_t{2});
        QCOMPARE(line("EUR", s.currencies[0].totals), QStringLiteral("EUR 10.00/0.00 0.00/10.00 0.00/0.00"));
        QCOMPARE(s.currencies[0].accounts, 1);
        QCOMPARE(line("RON", s.currencies[1].totals), QStringLiteral("RON 100.00/5.00 1087.25/20.00 1162.25/0.00"));
        QCOMPARE(s.currencies[1].accounts, 4);
        QVERIFY(!s.accounts[3].idle());
        QVERIFY(s.accounts[4].idle());
        checkAgainstTheRows(s);
    }

    // The demo's accounts for the last whole month and for the twelve
    // months before the current one, under every view change.
    void demoAccountsWhateverTheView()
    {
        loadDemoCompany(*company);
        const QDate today = QDate::currentDate();
        const QDate monthStart(today.year(), today.month(), 1);
        const struct {
            const char* name;
            QDate from, to;
        } periods[] = {{"last month", monthStart.addMonths(-1), monthStart.addDays(-1)},
                       {"twelve months", monthStart.addMonths(-12), monthStart.addDays(-1)}};
        for (const char* conts : {"4111", "472", "5124"}) {
            for (const auto& p : periods) {
                resetView(*sheet->cxGrid1());
                search(conts, p.from, p.to);
                const ledger::AccountBalances asRead = ledger::accountBalances(sheet->dsFisaContAnalitic);
                QVERIFY(!asRead.accounts.empty());
                if (std::string_view(conts) != "472")
                    QVERIFY2(asRead.currencies.size() >= 2 || std::string_view(conts) == "5124",
                             "4111 holds accounts in lei and in euro");
                for (const ViewChange& change : kViewChanges) {
                    qInfo("%s, %s, %s: %zu accounts, %d rows", conts, p.name, change.name, asRead.accounts.size(),
                          sheet->dsFisaContAnalitic.recordCount());
                    resetView(*sheet->cxGrid1());
                    change.apply(*sheet->cxGrid1(), view());
                    const ledger::AccountBalances s = ledger::accountBalances(sheet->dsFisaContAnalitic);
                    checkAgainstTheRows(s);
                    if (QTest::currentTestFailed())
                        return;
                    QCOMPARE(s.accounts.size(), asRead.accounts.size());
                    QCOMPARE(line("lei", s.lei), line("lei", asRead.lei));
                }
            }
        }
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AccountBalancesTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "AccountBalancesTest.moc"
