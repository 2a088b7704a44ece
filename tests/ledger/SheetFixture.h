#pragma once

// The account sheet as its window tests need it: a company database of the
// test's own, the data module pointed at it, and the window over recording
// fakes of the desktop services and of the save dialog, with its account picker.
#include "PgFixture.h"

#include "data/TdmCon.h"
#include "desktop/RecordingDesktopServices.h"
#include "desktop/SaveFileDialog.h"
#include "grid/GridView.h"
#include "ledger/TfFisaContA_Morv.h"
#include "ledger/TfrmConts_select.h"

#include <QAction>
#include <QtTest>

#include <memory>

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
