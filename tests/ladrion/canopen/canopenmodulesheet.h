#pragma once
// The CANopen module sheet over a project of a shipped model: the device description fixtures alone in the
// user's Public folder, read into the library as the communication-module page reads it, and the sheet shown
// as its opener shows it (not modally), driven through its widgets.

#include "canopenfixture.h"
#include "canopenmodulefixture.h"
#include "widgetdriver.h"

#include "ladrion/canopen/canopenmappingpage.h"
#include "ladrion/canopen/canopennetworkpage.h"
#include "ladrion/canopen/canopensheetdlg.h"
#include "ladrion/canopen/canopensymbolpage.h"
#include "ladrion/shell/controls/treectrlex.h"

#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/flexgridmodel.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>

class CanOpenModuleSheetTest : public CanopenFixture {
protected:
    void SetUp() override {
        CanopenFixture::SetUp();
        OpenProject(u"MR935"_qs);
        folder = theApp.GetPublicPath();
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            QFile::remove(QDir(folder).filePath(name));
        // The sheet's tests add couplers often: their default mappings are all valid here.
        WriteEdsFile(folder, u"coupler.eds"_qs, QByteArray(kCouplerEds).replace("0x20010032", "0x20010108"));
        WriteEdsFile(folder, u"drive.eds"_qs, kDriveEds);
        LoadEdsLibrary(library, folder);
        m_baseline = qsizetype(Dialogs().Boxes().size());
    }
    // The keys of the boxes shown since the set-up.
    QStringList Keys() { return Dialogs().Keys().mid(m_baseline); }
    void TearDown() override {
        sheet.reset();
        CanopenFixture::TearDown();
    }
    CCanOpenSheetDlg& OpenSheet(int page = 0) {
        sheet = std::make_unique<CCanOpenSheetDlg>(&module, &library, Text("210772"), nullptr, page);
        sheet->resize(1100, 760);
        sheet->show();
        LayOut();
        return *sheet;
    }
    // The sheet and its active page at their sizes now, as the next paint would have them.
    void LayOut() const { QCoreApplication::processEvents(); }
    CCanOpenNetworkPage* Network() const { return sheet->GetNetworkPage(); }
    CCanOpenMappingPage* Mapping() {
        sheet->SetActivePage(sheet->GetMappingPage());
        LayOut();
        return sheet->GetMappingPage();
    }
    CCanOpenSymbolPage* Symbols() {
        sheet->SetActivePage(sheet->GetSymbolPage());
        LayOut();
        return sheet->GetSymbolPage();
    }
    // Selects the product item of the file in the library tree and adds a slave with "==>", or with a double
    // click on the item (after a pause, so that it is no continuation of an earlier click).
    void AddSlaveFrom(const QString& file, bool doubleClick = false) {
        CTreeCtrlEx* tree = Network()->GetEdsTree();
        const auto roots = tree->findItems(file, Qt::MatchExactly);
        ASSERT_EQ(roots.size(), 1) << file.toStdString();
        QTreeWidgetItem* product = roots[0]->child(0);
        tree->scrollToItem(product);
        QCoreApplication::processEvents();
        const QPoint at = tree->visualItemRect(product).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        if (doubleClick) {
            QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        } else {
            PressButton(Network(), CCanOpenNetworkPage::IDC_ADD);
        }
    }
    static void ClickCell(CVSFlexGrid* grid, int row, int col, bool twice = false) {
        const QModelIndex cell = grid->GetModel()->index(row, col);
        grid->scrollTo(cell);
        const QPoint point = grid->visualRect(cell).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
        if (twice)
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, point);
    }
    static void PressButton(QWidget* page, int id) {
        QPushButton* button = Control<QPushButton>(page, id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    std::vector<int> NodeIds() const {
        std::vector<int> ids;
        for (const auto& slave : sheet->GetModule().lstSlaves)
            ids.push_back(slave->byNodeId);
        return ids;
    }

    QString folder;
    CEdsLibrary library;
    CCommCanOpen module;
    std::unique_ptr<CCanOpenSheetDlg> sheet;

private:
    qsizetype m_baseline = 0;
};
