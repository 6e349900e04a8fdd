// The road in the IDE window: a project of a shipped model, the system block opened from the project tree,
// values changed on two pages and confirmed, the project saved, closed and opened again, and the compiled
// controller image carrying the new values.

#include "idefixture.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/sysblock/outputtablepage.h"
#include "ladrion/sysblock/systemblockdlg.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/sheetseam.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/sysblock/sysblockdata.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

QString Text(const char* key) {
    return g_language.GetString(QString::fromLatin1(key), 1);
}

// Scrolls first, because visualItemRect is relative to the viewport and an item outside it could
// not be hit by the mouse.
void ClickItem(QTreeWidget* tree, QTreeWidgetItem* item, bool twice) {
    tree->scrollToItem(item);
    const QPoint at = tree->visualItemRect(item).center();
    if (twice)
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
}

// Searches direct children only. A null parent or an unknown label gives null, which the caller
// has to check.
QTreeWidgetItem* ChildLabelled(QTreeWidgetItem* parent, const QString& label) {
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == label)
            return parent->child(i);
    return nullptr;
}

// Runs the whole IDE with the workspace panes and the system block opener registered, and undoes
// both registrations after each test.
class SystemBlockRoadTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        // SetSheetOpener returns the opener it replaces, so the current one is read by putting in
        // an empty one and restoring it at once. It has to be saved before
        // RegisterSystemBlockSheet installs another.
        m_saved = SetSheetOpener({});
        SetSheetOpener(m_saved);
        RegisterWorkspacePanes();
        RegisterSystemBlockSheet();
    }
    void TearDown() override {
        // The IDE is stopped before the panes and the opener it uses are taken away; the base
        // fixture is torn down last.
        StopIde();
        ForgetWorkspacePanes();
        SetSheetOpener(m_saved);
        IdeFixture::TearDown();
    }
    CWorkSpaceTreeCtrl* Tree() const {
        QDockWidget* pane = theApp.GetMainFrame()->GetPane(frameid::kProjectTreePane);
        return qobject_cast<CWorkspaceBar*>(pane->widget())->GetTree();
    }
    // Double-clicks the system block's time page in the project tree; act runs on the sheet.
    void OpenTimePage(const std::function<void(CSystemBlockDlg*)>& act) {
        // Looked up on each call, so no tree pointer is held while the project is closed and
        // opened again.
        CWorkSpaceTreeCtrl* tree = Tree();
        QTreeWidgetItem* time =
            ChildLabelled(tree->GetCategoryItem(CWorkSpaceTreeCtrl::SYS_BLOCK), Text("210779"));
        ASSERT_NE(time, nullptr);
        bool shown = false;
        // Prepared before the double click, which does not return until the modal sheet is closed.
        AnswerNextModal([&](QWidget* dialog) {
            auto* sheet = qobject_cast<CSystemBlockDlg*>(dialog);
            ASSERT_NE(sheet, nullptr);
            shown = true;
            act(sheet);
            // If act leaves the sheet open it is cancelled here; otherwise the modal loop would go
            // on and the test would hang.
            if (sheet->isVisible())
                Control<QPushButton>(sheet, 2)->click();
        });
        ClickItem(tree, time, true);
        EXPECT_TRUE(shown);
    }

private:
    SheetOpener m_saved;
};

TEST_F(SystemBlockRoadTest, ChangedValuesAreSavedReopenedAndCompiledIntoTheImage) {
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    frame->resize(1280, 800);
    frame->show();
    const QString folder =
        NewProjectByMenu(Dialogs(), u"Block"_qs, u"MR620"_qs, Folder().SubFolder(u"projects"_qs));
    ASSERT_TRUE(theApp.IsProjectOpen());
    // Creating the project may set the flags, so both are cleared to let the checks after the
    // sheet measure its changes alone.
    theApp.GetProjCenter()->SetModified(false);
    theApp.GetDataCenter()->SetModifyFlag(0);

    OpenTimePage([](CSystemBlockDlg* sheet) {
        EXPECT_EQ(sheet->GetActivePage(), sheet->GetRowPage(SysBlockPage::SettingTime));
        // The scan time stays below the watchdog, as the time page requires for OK.
        for (const auto& [id, text] : {std::pair{1053, u"500"_qs}, std::pair{1054, u"100"_qs}}) {
            auto* edit = Control<QLineEdit>(sheet, id);
            edit->selectAll();
            QTest::keyClicks(edit, text);
        }
        auto* navigation = Control<QTreeWidget>(sheet, 101);
        ClickItem(navigation,
                  navigation->findItems(Text("210777"), Qt::MatchExactly | Qt::MatchRecursive).value(0),
                  false);
        auto* configure = Control<QRadioButton>(sheet, COutputTablePage::IDC_CONFIGURE);
        ASSERT_NE(configure, nullptr);
        // Clicks near the left edge, where the indicator is: a radio button or check box in Qt
        // reacts only over its indicator and label, so the middle of a wide control might miss.
        QTest::mouseClick(configure, Qt::LeftButton, {}, QPoint(5, configure->height() / 2));
        auto* y0 = Control<QCheckBox>(sheet, COutputTablePage::CheckBoxId(0, 0));
        QTest::mouseClick(y0, Qt::LeftButton, {}, QPoint(5, y0->height() / 2));
        ASSERT_TRUE(y0->isChecked());
        // scripts/screenshot asks for a picture of the sheet on its output page.
        if (const QString picture = qEnvironmentVariable("LADRION_SYSBLOCK_PICTURE"); !picture.isEmpty()) {
            // Lets pending layout and paint events run, so that the picture shows the output page
            // with its new state.
            QCoreApplication::processEvents();
            EXPECT_TRUE(sheet->grab().save(picture));
        }
        QTest::mouseClick(Control<QPushButton>(sheet, 1), Qt::LeftButton);
        EXPECT_FALSE(sheet->isVisible());
    });
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
    EXPECT_TRUE(theApp.GetDataCenter()->IsModified());

    // Read while the project is still open; the file prompt is answered with it after the close.
    const QString projectFile = theApp.GetProjCenter()->GetProjectFilePath();
    ASSERT_TRUE(TriggerCommand(frameid::kSaveProject));
    ASSERT_TRUE(TriggerCommand(frameid::kCloseProject));
    ASSERT_FALSE(theApp.IsProjectOpen());
    // Both answers are queued before the command, since the prompt and the box appear while it
    // runs.
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, projectFile, {}, {}});
    Dialogs().ExpectBox(platform::IDOK); // the main program has no editor in this program
    ASSERT_TRUE(TriggerCommand(frameid::kOpenProject));
    ASSERT_TRUE(theApp.IsProjectOpen());
    // This sheet is only read and then cancelled by OpenTimePage. Output 1 is checked as well, to
    // show that only the clicked box was stored.
    OpenTimePage([](CSystemBlockDlg* sheet) {
        EXPECT_EQ(Control<QLineEdit>(sheet, 1053)->text(), u"500"_qs);
        EXPECT_EQ(Control<QLineEdit>(sheet, 1054)->text(), u"100"_qs);
        sheet->SetActivePage(sheet->GetRowPage(SysBlockPage::OutputTable));
        EXPECT_TRUE(Control<QRadioButton>(sheet, COutputTablePage::IDC_CONFIGURE)->isChecked());
        EXPECT_TRUE(Control<QCheckBox>(sheet, COutputTablePage::CheckBoxId(0, 0))->isChecked());
        EXPECT_FALSE(Control<QCheckBox>(sheet, COutputTablePage::CheckBoxId(0, 1))->isChecked());
    });

    ASSERT_TRUE(TriggerCommand(frameid::kCompileProject));
    // Compiling goes on after the command returns. qWaitFor keeps processing events until the
    // frame is idle and gives up after 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->IsBusy(); }, 30000));
    const QString image = folder + u"/Release/PLCAPP.SSC"_qs;
    ASSERT_TRUE(QFileInfo::exists(image));
    // A separate block filled from the image file, so the values compared below come from the
    // compiled output and not from the open project.
    CSysBlockData compiled(theApp.GetDataCenter());
    ASSERT_TRUE(compiled.LoadZQMFile(image));
    EXPECT_EQ(compiled.GetSysBlockInfo()->DogTime.wTime, 500);
    EXPECT_EQ(compiled.GetSysBlockInfo()->ScanTime.wTime, 100);
    // The mode stored by choosing the configure button on the output page.
    EXPECT_EQ(compiled.GetSysBlockInfo()->OutputPoint.wMode, 2);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

} // namespace
