// The bus scan as a person runs it, against the simulator's EtherCAT master: the EtherCAT node's context
// menu, Yes to the restart, the found slaves, Update and OK; the project's slave list is then the bus, and
// the add-device dialog appends a drive to it.

#include "ethercatfixture.h"

#include "binfolder.h"
#include "simulatorconnection.h"
#include "simulatorprocess.h"
#include "widgetdriver.h"

#include "ladrion/ethercat/ethercatscandlg.h"
#include "ladrion/ethercat/ethercatupdatedlg.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/core/datamanagecenter.h"
#include "trellink/communicater.h"

#include <QTemporaryDir>
#include <QTest>

using platform::IDOK;
using platform::IDYES;

namespace {

class ScanRoadTest : public EtherCATFixture {
protected:
    ScanRoadTest() { m_bRealLink = true; }
    void TearDown() override {
        CCommunicater::ClosePort();
        EtherCATFixture::TearDown();
    }
};

TEST_F(ScanRoadTest, TheSimulatorsBusBecomesTheProjectsSlaveList) {
    QTemporaryDir dir;
    const QString busFile = dir.filePath(u"bus.txt"_qs), transcript = dir.filePath(u"transcript.txt"_qs);
    {
        QFile file(busFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ready-after 3\n"
                   "0x4C44 0x00010402 0x10000\n"
                   "0x4C44 0x00020008 0x10000 0x1001 0 0x1002\n"
                   "0x4C44 0x00010402 0x10000\n");
    }
    const QString model = QString::number(theApp.GetDataCenter()->GetModuleIdentifier());
    SimulatorProcess simulator({u"--tcp"_qs, u"0"_qs, u"--model"_qs, model, u"--flags"_qs, u"0x4000"_qs,
                                u"--ethercat"_qs, busFile, u"--system-vars"_qs,
                                ladrion::test::ConfigFile(u"SystemVar.data"_qs), u"--transcript"_qs,
                                transcript});
    ASSERT_TRUE(simulator.Ready());
    ConnectToSimulator(theApp.GetMainFrame(), simulator.Port());
    ASSERT_EQ(CommLink().SingleCommand(84), 1) << "the controller runs";

    // The project has the drive already: the scan marks only what differs.
    AddSlave(kDriveProduct);
    RebuildTree();
    const qsizetype keysBefore = Dialogs().Keys().size();
    Dialogs().ExpectBox(IDYES); // restart the bus scan
    Dialogs().ExpectBox(IDOK);  // the scan is finished
    bool scanned = false;
    AnswerNextModal([&](QWidget* window) {
        auto* dialog = qobject_cast<CEthercatScanDlg*>(window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->IsScanOver(); }, 30000));
        scanned = dialog->GetUpdateButton()->isEnabled();
        SaveWindowPicture("LADRION_ETHERCAT_SCAN_PICTURE", dialog);
        AnswerNextModal([](QWidget* update) {
            ASSERT_NE(qobject_cast<CEtherCATUpdateDlg*>(update), nullptr);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(update));
            Press(update, CEtherCATUpdateDlg::IDOK);
        });
        Press(dialog, CEthercatScanDlg::IDOK);
    });
    ASSERT_TRUE(RunEtherCATMenuCommand(33218));

    EXPECT_TRUE(scanned);
    EXPECT_EQ(Dialogs().Keys().mid(keysBefore), (QStringList{u"211087"_qs, u"211079"_qs}));
    ASSERT_EQ(Bus().arrSlaves.size(), 3);
    const quint32 products[] = {kDriveProduct, kCouplerProduct, kDriveProduct};
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(Bus().arrSlaves[n].dwVendorId, 0x4C44u);
        EXPECT_EQ(Bus().arrSlaves[n].dwProductCode, products[n]);
    }
    const QList<quint32>& coupler = Bus().arrSlaves[1].adwSlotIdent;
    ASSERT_GE(coupler.size(), 3);
    EXPECT_EQ(coupler.mid(0, 3), (QList<quint32>{0x1001, 0, 0x1002}));
    QTreeWidgetItem* node = Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::ETHERCAT);
    ASSERT_EQ(node->childCount(), 3);
    EXPECT_EQ(node->child(1)->childCount(), 2) << "the coupler's two modules";
    EXPECT_TRUE(theApp.GetDataCenter()->IsModified());
    // Then the drive once more from the add-device dialog.
    EXPECT_EQ(AddDriveThroughDialog(), 4);
    EXPECT_EQ(node->childCount(), 4);

    // The restart: stop, then run, then the polls of the ready flag.
    QList<int> commands;
    for (const TranscriptLine& line : ReadTranscript(transcript))
        if (line.fromPc && (line.command == 84 || line.command == 85))
            commands << line.command;
    EXPECT_EQ(commands, (QList<int>{84, 85, 84}));
}

} // namespace
