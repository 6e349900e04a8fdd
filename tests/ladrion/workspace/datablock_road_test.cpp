// The road through the window: the data block opens from the project tree, lines typed into it are laid
// out as the caret leaves them, and Ctrl+S stores them; the options dialog opens from its menu command.
#include "idefixture.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/editors/dbdoc.h"
#include "ladrion/editors/dbview.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/workspace/optiondlg.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/dbdata.h"
#include "baslet/core/projectrecords.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/ladder/drawsettings.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QPushButton>
#include <QTest>

namespace {

class DataBlockRoadTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        RegisterWorkspacePanes();
        RegisterDBEditor();
        RegisterOptionDialog();
        RegisterDocTemplates();
        ASSERT_TRUE(StartIde());
    }
    void TearDown() override {
        GetDocManager().CloseAllDocuments();
        StopIde();
        RegisterDialog(dialogkey::kOptions, {});
        SetTemplateDocument(FILE_TYPE_DB, {});
        RegisterDocTemplates();
        ForgetWorkspacePanes();
        IdeFixture::TearDown();
    }
};

TEST_F(DataBlockRoadTest, TheDataBlockOpensFromTheTreeIsEditedAndSaved) {
    NewProjectByMenu(Dialogs(), u"Road"_qs, u"MR620"_qs, Folder().SubFolder(u"projects"_qs));
    ASSERT_TRUE(theApp.IsProjectOpen());
    CMainFrame* frame = theApp.GetMainFrame();
    frame->show();
    auto* bar = qobject_cast<CWorkspaceBar*>(frame->GetPane(frameid::kProjectTreePane)->widget());
    ASSERT_NE(bar, nullptr);
    CWorkSpaceTreeCtrl* tree = bar->GetTree();
    QTreeWidgetItem* node = tree->GetCategoryItem(CWorkSpaceTreeCtrl::DATA_BLOCK);
    ASSERT_NE(node, nullptr);
    tree->scrollToItem(node);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());

    CMDIChildFrame* child = GetDocManager().GetActiveFrame();
    ASSERT_NE(child, nullptr);
    auto* doc = qobject_cast<CDBDoc*>(child->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    CZQMTextCtrl* ctrl = doc->GetDBView()->GetCtrl();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    ctrl->setFocus();
    auto settle = [ctrl] {
        ctrl->viewport()->repaint();
        QCoreApplication::processEvents();
    };
    QTest::keyClicks(ctrl, u"d10 1,2 //start"_qs);
    QTest::keyClick(ctrl, Qt::Key_Return);
    settle();
    QTest::keyClicks(ctrl, u"d10 x"_qs);
    QTest::keyClick(ctrl, Qt::Key_Up);
    settle();
    const QString first = u"D10     1, 2"_qs.leftJustified(28) + u"//start"_qs;
    EXPECT_EQ(ctrl->text(), first + u"\nd10 x"_qs);
    EXPECT_TRUE(doc->GetTitle().endsWith(u" *"_qs)) << doc->GetTitle().toStdString();

    // scripts/screenshot asks for a picture of the data block with a laid-out and an invalid line.
    if (const QString picture = qEnvironmentVariable("LADRION_DB_PICTURE"); !picture.isEmpty()) {
        frame->resize(1100, 600);
        settle();
        EXPECT_TRUE(frame->grab().save(picture));
    }
    QTest::qWait(300); // the frame's next command update enables saving, as it does for a person
    QTest::keyClick(ctrl, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc->IsModified());
    CDBData stored;
    ASSERT_TRUE(stored.OpenFile(doc->GetPathName()));
    EXPECT_EQ(stored.GetText(), ctrl->text());
    int line = -1;
    int kind = 0;
    ASSERT_EQ(stored.MarkerCount(), 1);
    stored.GetMarker(0, line, kind);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(kind, CDBDoc::kErrorKind);

    // The options from their command: a ticked box stored as its setting.
    CResourceCenter::m_pSimpleDatas->SetValue(u"VarTableFold"_qs, 0);
    AnswerNextModal([](QWidget* dialog) {
        auto* fold = Control<QCheckBox>(dialog, 2189);
        QTest::mouseClick(fold, Qt::LeftButton, {}, QPoint(6, fold->height() / 2)); // on its box
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    ASSERT_TRUE(TriggerCommand(frameid::kOptions));
    EXPECT_EQ(g_SettingInt(u"VarTableFold"_qs, 0), 1);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

} // namespace
