// The road in the IDE window: a project of a model with the newer CAN record, the port in master mode,
// the CANopen item added from the project tree, a network whose device files now lie in the library
// under other names, and File > Save project copying them, found by identity, into the project.
#include "canopenfixture.h"
#include "widgetdriver.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/fieldbus/canopeneds.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class CanopenRoadTest : public CanopenFixture {
protected:
    void SetUp() override {
        CanopenFixture::SetUp();
        RegisterWorkspacePanes();
    }
    void TearDown() override {
        CanopenFixture::TearDown();
        ForgetWorkspacePanes();
    }
    CWorkSpaceTreeCtrl* Tree() const {
        QDockWidget* pane = theApp.GetMainFrame()->GetPane(frameid::kProjectTreePane);
        return qobject_cast<CWorkspaceBar*>(pane->widget())->GetTree();
    }
};

TEST_F(CanopenRoadTest, SavingTheProjectCopiesTheSlavesDeviceFilesFoundByIdentity) {
    OpenProject(u"MR935"_qs);
    theApp.GetMainFrame()->resize(1280, 800);
    theApp.GetMainFrame()->show();
    CanopenData& block = Info().CanopenData;
    block.byProtocol = 2; // the CAN port dialog is not here yet

    CWorkSpaceTreeCtrl* tree = Tree();
    QTreeWidgetItem* can = tree->GetCategoryItem(CWorkSpaceTreeCtrl::CAN);
    ASSERT_NE(can, nullptr);
    ASSERT_EQ(can->childCount(), 0);
    tree->scrollToItem(can);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(can).center());
    ASSERT_EQ(tree->currentItem(), can);
    ASSERT_TRUE(tree->RunCommand(treecmd::kAddPortChild));
    ASSERT_EQ(can->childCount(), 1);
    EXPECT_EQ(can->child(0)->text(0), Text("210772"));
    EXPECT_EQ(block.byConfigured, 1);

    // Two slaves made from the library's files, which were renamed since.
    for (const auto& [file, node] : {std::pair{u"drive402.eds"_qs, 2}, std::pair{u"iocoupler.eds"_qs, 3}}) {
        tagCanSlave slave;
        slave.byNodeId = quint8(node);
        slave.strEdsFile = file;
        InitSlaveFromEds(slave, theApp.GetPublicPath(), block);
        block.lstSlaves.push_back(slave);
    }
    const QDir library(theApp.GetPublicPath());
    ASSERT_TRUE(QFile::rename(library.filePath(u"drive402.eds"_qs), library.filePath(u"servo-a.eds"_qs)));
    ASSERT_TRUE(QFile::rename(library.filePath(u"iocoupler.eds"_qs), library.filePath(u"coupler-b.eds"_qs)));

    ASSERT_TRUE(TriggerCommand(frameid::kSaveProject));
    const QDir config(theApp.GetDataCenter()->GetProjectPath() + u"/Config"_qs);
    EXPECT_EQ(config.entryList({u"*.eds"_qs}, QDir::Files, QDir::Name),
              (QStringList{u"coupler-b.eds"_qs, u"servo-a.eds"_qs}));
    EXPECT_EQ(block.lstSlaves[0].strEdsFile, u"servo-a.eds"_qs);
    EXPECT_EQ(block.lstSlaves[1].strEdsFile, u"coupler-b.eds"_qs);

    // The project keeps the new names.
    const QString project = theApp.GetProjCenter()->GetProjectFilePath();
    theApp.CloseProject(false, true);
    Dialogs().ExpectBox(platform::IDOK); // the main program has no editor in this program
    ASSERT_TRUE(theApp.OpenProject(project));
    const CanopenData& reopened = Info().CanopenData;
    ASSERT_EQ(reopened.lstSlaves.size(), 2u);
    EXPECT_EQ(reopened.lstSlaves[0].strEdsFile, u"servo-a.eds"_qs);
    EXPECT_EQ(reopened.lstSlaves[1].strEdsFile, u"coupler-b.eds"_qs);
    EXPECT_EQ(reopened.byConfigured, 1);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

} // namespace
