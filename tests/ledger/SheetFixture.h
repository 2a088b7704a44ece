#pragma once

// The account sheet as its window tests need it: a company database of the
// test's own, the data module pointed at it, and the window over recording
// fakes of the desktop services and of the save dialog, with its account picker.
#include "LedgerTestData.h"
#include "ModalBoxes.h"
#include "PgFixture.h"

#include "data/TdmCon.h"
#include "desktop/RecordingDesktopServices.h"
#include "desktop/SaveFileDialog.h"
#include "grid/GridView.h"
#include "gridstate/ViewState.h"
#include "ledger/DateEdit.h"
#include "ledger/TfFisaContA_Morv.h"
#include "ledger/TfrmConts_select.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <string>
#include <string_view>

// A column of a view by its field; a test that names a missing one stops.
inline int columnOf(const grid::ViewState& view, std::string_view field)
{
    for (int id = 0; id < view.columnCount(); ++id)
        if (view.column(id).field == field)
            return id;
    qFatal("no column %s", std::string(field).c_str());
}

class SheetFixture {
protected:
    // Everything made, the window not shown yet.
    void makeSheet()
    {
        company = std::make_unique<testsupport::ScratchDatabase>("company_tpl");
        dm = std::make_unique<TdmCon>();
        company->configure(dm->conUlv);
        desktopServices = std::make_unique<desktop::RecordingDesktopServices>();
        saveDialog = std::make_unique<desktop::RecordingSaveFileDialog>();
        // The picker comes after the sheet, as in the program; the sheet
        // reaches it when its ellipsis button is pressed.
        sheet = std::make_unique<TfFisaContA_Morv>(
            *dm, [this]() -> TfrmConts_select& { return *picker; }, *desktopServices, *saveDialog);
        picker = std::make_unique<TfrmConts_select>(&dm->conUlv);
    }

    void showSheet()
    {
        sheet->show();
        QVERIFY(QTest::qWaitForWindowExposed(sheet.get()));
    }

    // One of the window's named commands; a test that names a missing one stops.
    QAction* action(const char* name) const
    {
        auto* found = sheet->findChild<QAction*>(QString::fromLatin1(name));
        if (!found)
            qFatal("the sheet has no action %s", name);
        return found;
    }

    const grid::ViewState& view() const { return sheet->cxGrid1()->viewState(); }

    // The company whose balances of March 2025 on 411 are computed by hand:
    // C001: 100.00 DB + 50.25 - 20.00 = 130.25 DB.
    // C002: 5.00 CR + 7.00 + 1,000.00 = 1,002.00 DB.
    // C003, in euro: 10.00 EUR (49.70 lei) DB, paid 10.00 EUR booked as
    // 49.80 lei: 0.00 EUR, and 0.10 lei on the credit side.
    // C004 came in the period without an opening row: 0 + 30.00 = 30.00 DB.
    // C005 has neither a balance nor a movement.
    // A movement of 401 on a day between them, which no statement of 411 holds.
    void handComputedCompany()
    {
        ledgertest::LedgerData data(*company);
        data.opening({.conta = "C001", .soldDb = "100"});
        data.opening({.conta = "C002", .soldCr = "5"});
        data.opening({.conta = "C003", .moneda = "EUR", .soldDb = "10", .soldDbLei = "49.70"});
        data.opening({.conta = "C005"});
        data.line({.date = "2025-03-05", .nr = "1", .conta = "C001", .dbcr = "DB", .valoare = "50.25"});
        data.line({.date = "2025-03-20", .nr = "2", .conta = "C001", .dbcr = "CR", .valoare = "20"});
        data.line({.date = "2025-03-15", .nr = "6", .conta = "C002", .dbcr = "DB", .valoare = "1000"});
        data.line({.date = "2025-03-07", .nr = "3", .conta = "C002", .dbcr = "DB", .valoare = "7"});
        data.line({.date = "2025-03-10", .tip = "CHIT", .nr = "4", .conta = "C003", .moneda = "EUR", .dbcr = "CR",
                   .valoare = "10", .valoareLei = "49.80", .curs = "4.98"});
        data.line({.date = "2025-03-12", .nr = "5", .conta = "C004", .dbcr = "DB", .valoare = "30"});
        data.line({.date = "2025-03-06", .nr = "9", .conts = "401", .dbcr = "DB", .valoare = "9"});
        data.doc("2025-03-05", "FACT", "1", "Alfa SA", "ana");
        data.doc("2025-03-15", "FACT", "6", "Beta SA", "ana");
    }

    // "Cauta" for an account and whole months; the search must show rows without a box.
    void searchFor(const QString& conts, const QDate& from, const QDate& to)
    {
        testapp::BoxCatcher boxes;
        sheet->cxButtonEdit1()->setText(conts);
        sheet->cxDateEdit1()->setDate(from);
        sheet->cxDateEdit2()->setDate(to);
        QTest::mouseClick(sheet->btnCauta(), Qt::LeftButton);
        QVERIFY2(boxes.seen.empty(), boxes.seen.empty() ? "" : qPrintable(boxes.seen[0].text));
        QVERIFY(sheet->dsFisaContAnalitic.recordCount() > 0);
    }

    // In the reverse order of making.
    void releaseSheet()
    {
        picker.reset();
        sheet.reset();
        saveDialog.reset();
        desktopServices.reset();
        dm.reset();
        company.reset();
    }

    std::unique_ptr<testsupport::ScratchDatabase> company;
    std::unique_ptr<TdmCon> dm;
    std::unique_ptr<desktop::RecordingDesktopServices> desktopServices;
    std::unique_ptr<desktop::RecordingSaveFileDialog> saveDialog;
    std::unique_ptr<TfFisaContA_Morv> sheet;
    std::unique_ptr<TfrmConts_select> picker;
};
