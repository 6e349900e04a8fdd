// The road through the window: a project made and opened through the File menu shows its tree, and a
// double click or Enter on a unit opens it in the active child window.

#include "docframework.h"
#include "widgetdriver.h"

#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/configtables.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/panes.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/projcenter.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"

#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using Tree = CWorkSpaceTreeCtrl;

class ProjectTreeRoadTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        RegisterWorkspacePanes();
        for (int index : {0, 1})
            SetTemplateDocument(index, [] { return new StandInDoc; });
        for (const QString& name : {u"CILView"_qs, u"CLDView"_qs})
            RegisterViewClass(name, [] { return new StandInView; });
        RegisterViewClass(kLVTViewClass, [] { return new StandInPane; });
        RegisterDocTemplates();
    }
    void TearDown() override {
        StopIde();
        for (int index : {0, 1})
            SetTemplateDocument(index, {});
        RegisterDocTemplates();
        RegisterPane(frameid::kProjectTreePane, {});
        RegisterPane(frameid::kOutputPane, {});
        IdeFixture::TearDown();
    }

    // File, New with the project dialog filled as a person does.
    QString NewProject(const QString& name, const QString& library) {
        const QString parent = Folder().SubFolder(u"projects"_qs);
        QString model;
        for (const tagZqmLib& entry : TheConfigTables().GetSupportedModels()) {
            if (QFileInfo(entry.strLibPath).completeBaseName() == library)
                model = entry.strDisplayName;
        }
        Dialogs().ExpectPrompt(platform::PromptAnswer{true, parent, {}, {}});
        AnswerNextModal([=](QWidget* dialog) {
            QTest::keyClicks(Control<QLineEdit>(dialog, 1052), name);
            QTest::mouseClick(Control<QPushButton>(dialog, 1053), Qt::LeftButton);
            auto* series = Control<QComboBox>(dialog, 2238);
            auto* models = Control<QComboBox>(dialog, 1045);
            for (int n = 0; n < series->count() && models->findText(model) < 0; ++n)
                series->setCurrentIndex(n);
            models->setCurrentIndex(models->findText(model));
            QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
        });
        EXPECT_TRUE(TriggerCommand(frameid::kNewProject));
        return parent + u'/' + name + u'/' + name + u".kprj"_qs;
    }

    static CMDIDocBase* ActiveDocument() {
        CMDIChildFrame* frame = GetDocManager().GetActiveFrame();
        return frame ? qobject_cast<CMDIDocBase*>(frame->GetActiveDocument()) : nullptr;
    }
};

TEST_F(ProjectTreeRoadTest, OpenedProjectShowsItsTreeAndUnitsOpenFromIt) {
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    auto* bar = qobject_cast<CWorkspaceBar*>(frame->GetPane(frameid::kProjectTreePane)->widget());
    ASSERT_NE(bar, nullptr);
    const QString path = NewProject(u"Line"_qs, u"MR620"_qs);
    ASSERT_TRUE(theApp.IsProjectOpen());
    const std::uint32_t sub = theApp.NewProgramFile(FILE_CATEGORY_SUB, FILE_TYPE_IL, false, 0, u"SBR_1"_qs);
    ASSERT_TRUE(TriggerCommand(frameid::kSaveProject));
    ASSERT_TRUE(TriggerCommand(frameid::kCloseProject));
    EXPECT_EQ(bar->GetTree()->topLevelItemCount(), 0) << "the tree empties with the project";

    Dialogs().ExpectPrompt(platform::PromptAnswer{true, path, {}, {}});
    ASSERT_TRUE(TriggerCommand(frameid::kOpenProject));
    ASSERT_TRUE(theApp.IsProjectOpen());
    CWorkSpaceTreeCtrl* tree = bar->GetTree();
    ASSERT_NE(tree->GetCategoryItem(Tree::ROOT), nullptr);
    EXPECT_EQ(tree->GetCategoryItem(Tree::ROOT)->text(0),
              u"Line("_qs + theApp.GetProjCenter()->GetModel() + u")"_qs);
    EXPECT_EQ(frame->GetPane(frameid::kProjectTreePane)->windowTitle(),
              g_language.GetString(u"210518"_qs, 1));
    QTreeWidgetItem* programs = tree->GetCategoryItem(Tree::PROGRAMS);
    QTreeWidgetItem* subItem = tree->FindFileItem(qint32(sub));
    QTreeWidgetItem* mainItem = tree->FindFileItem(1);
    ASSERT_NE(subItem, nullptr);
    ASSERT_NE(mainItem, nullptr);
    EXPECT_EQ(subItem->parent(), programs);
    EXPECT_EQ(programs->child(0), mainItem) << "the main program comes first";
    EXPECT_EQ(subItem->text(0), u"SBR_1"_qs);
    GetDocManager().CloseAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    frame->resize(1280, 800);
    frame->show();
    // scripts/screenshot asks for a picture of the window with the project open.
    if (const QString picture = qEnvironmentVariable("LADRION_TREE_PICTURE"); !picture.isEmpty()) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(frame->grab().save(picture));
    }
    tree->scrollToItem(subItem);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(subItem).center());
    ASSERT_NE(ActiveDocument(), nullptr);
    EXPECT_EQ(ActiveDocument()->GetFileId(), int(sub));

    tree->setCurrentItem(mainItem);
    QTest::keyClick(tree, Qt::Key_Return);
    ASSERT_NE(ActiveDocument(), nullptr);
    EXPECT_EQ(ActiveDocument()->GetFileId(), 1);
    EXPECT_EQ(GetDocManager().GetFrames().size(), 2);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

} // namespace
