// The palette in the window as a person uses it: a project made with the IL editor shows the IL
// palette of its model; a filter typed, Down and Enter, a double click and a drag each put an
// instruction into the editor.
#include "idefixture.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/workspace/instructionbar.h"
#include "ladrion/workspace/instructiondlg.h"
#include "ladrion/workspace/instructiontree.h"
#include "ladrion/workspace/workspacepanes.h"

#include "ladrion/editors/ildoc.h"
#include "ladrion/editors/ilview.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/shell/configtables.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/helpviewer.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/panes.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/projcenter.h"
#include "platform/widgets/docmanager.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

namespace {

using Palette = CInstructionTreeCtrl;

// Starts each test with a new project whose main program is open in the IL editor, made through
// the same dialog a person would use. The answers to the prompt and the dialog are queued before
// the command, because the command runs both to their end before it returns.
class PaletteRoadTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        // The window takes its panes from these registrations, so they have to be in place before
        // StartIde builds it.
        RegisterWorkspacePanes();
        RegisterILEditor();
        ASSERT_TRUE(StartIde());
        RegisterDocTemplates();
        const QString parent = Folder().SubFolder(u"projects"_qs);
        Dialogs().ExpectPrompt(platform::PromptAnswer{true, parent, {}, {}});
        AnswerNextModal([](QWidget* dialog) {
            QTest::keyClicks(Control<QLineEdit>(dialog, 1052), u"Line"_qs);
            QTest::mouseClick(Control<QPushButton>(dialog, 1053), Qt::LeftButton);
            PickModel(dialog, u"MR620"_qs);
            auto* editors = Control<QComboBox>(dialog, 1046);
            // The editor is looked up by its item data, 1 for IL, so its place in the list does
            // not matter.
            editors->setCurrentIndex(editors->findData(1));
            QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
        });
        ASSERT_TRUE(TriggerCommand(frameid::kNewProject));
        // Lets events posted while the project was opened run, so the tests meet a palette that
        // has caught up with the editor.
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // Queued ahead of closing, since a question raised there needs its answer waiting. No
        // leaves the edited text unsaved.
        Dialogs().ExpectBox(platform::IDNO);
        GetDocManager().CloseAllDocuments();
        StopIde();
        // Pane registrations outlive the window, so they are emptied once it has stopped;
        // otherwise the next test would start with these panes.
        for (const int pane : {frameid::kProjectTreePane, frameid::kOutputPane, frameid::kPalettePane})
            RegisterPane(pane, {});
        IdeFixture::TearDown();
    }

    // Builds a mouse event from a screen point and delivers it at once. The local position may lie
    // outside the target, as it does when a drag that began in the tree is over the editor. Qt
    // reports no causing button for a move, while buttons holds the state after the event: left
    // for press and move, none for release.
    static void Send(QWidget* target, QEvent::Type type, const QPoint& screenPoint,
                     Qt::MouseButtons buttons) {
        QMouseEvent event(type, target->mapFromGlobal(screenPoint), screenPoint,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }
};

TEST_F(PaletteRoadTest, FollowsTheILEditorFiltersAndInserts) {
    QDockWidget* pane = theApp.GetMainFrame()->GetPane(frameid::kPalettePane);
    auto* bar = qobject_cast<CInstructionBar*>(pane->widget());
    ASSERT_NE(bar, nullptr);
    auto* doc = qobject_cast<CILDoc*>(GetDocManager().GetActiveDocument());
    ASSERT_NE(doc, nullptr) << "the main program in the IL editor";
    EXPECT_EQ(bar->GetPaletteKind(), Palette::KIND_IL);
    EXPECT_EQ(pane->windowTitle(), g_language.GetString(u"210519"_qs, 1));
    // Controls carry their numeric id as object name, so "1" finds the tree and "2124" the filter
    // field.
    Palette* tree = pane->findChild<Palette*>(u"1"_qs);
    ASSERT_GT(tree->topLevelItemCount(), 1) << "the model's groups";

    CZQMTextCtrl* editor = doc->GetILView()->GetCtrl();
    auto* filter = pane->findChild<QLineEdit*>(u"2124"_qs);
    QTest::keyClicks(filter, u"mov"_qs);
    // Matches are listed at the top level without their groups. Three are needed, because Enter,
    // the double click and the drag each use a different one.
    ASSERT_GE(tree->topLevelItemCount(), 3);
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        EXPECT_TRUE(Palette::InsertText(tree->topLevelItem(i)).contains(u"MOV"_qs));
    const QString first = Palette::InsertText(tree->topLevelItem(0));

    // F1 on an instruction opens its entry in the manual.
    QTreeWidgetItem* mov = nullptr;
    // The filter also lets longer names through, so the part before " (" is compared as a whole:
    // an entry "MOV (...)" yields "MOV".
    for (int i = 0; i < tree->topLevelItemCount() && !mov; ++i) {
        if (tree->topLevelItem(i)->text(0).section(u" ("_qs, 0, 0) == u"MOV"_qs)
            mov = tree->topLevelItem(i);
    }
    ASSERT_NE(mov, nullptr);
    tree->setCurrentItem(mov);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F1);
    ASSERT_NE(CHelpViewer::Current(), nullptr);
    const QUrl shown = CHelpViewer::Current()->Browser()->source();
    EXPECT_EQ(shown.fragment(), u"MOV"_qs);
    EXPECT_TRUE(shown.fileName().startsWith(u"instructions-"_qs)) << shown.toString().toStdString();
    delete CHelpViewer::Current();
    // With MOV still current, Down would not have to start at the top. Clearing it makes the first
    // match the one that Enter inserts.
    tree->setCurrentItem(nullptr);
    filter->setFocus();
    QTest::keyClick(filter, Qt::Key_Down);
    QTest::keyClick(tree, Qt::Key_Return);
    // An inserted instruction is followed by a space, which is trimmed here and expected between
    // the two texts after the double click.
    EXPECT_EQ(editor->text().trimmed(), first);

    QTreeWidgetItem* second = tree->topLevelItem(1);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(second).center());
    EXPECT_TRUE(editor->text().contains(first + u' ' + Palette::InsertText(second)));

    // Dragged onto the editor's text.
    QTreeWidgetItem* third = tree->topLevelItem(2);
    const QPoint from = tree->viewport()->mapToGlobal(tree->visualItemRect(third).center());
    // A point close to the top left corner lies at the start of the text, so the dropped
    // instruction must end up before the two inserted earlier.
    const QPoint onto = editor->viewport()->mapToGlobal(QPoint(5, 5));
    Send(tree->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
    // This short move of 30 pixels gets the drag going before the pointer jumps to the editor. The
    // events keep going to the tree, where the button was pressed.
    Send(tree->viewport(), QEvent::MouseMove, from + QPoint(30, 0), Qt::LeftButton);
    Send(tree->viewport(), QEvent::MouseMove, onto, Qt::LeftButton);
    // Asked before the release, while the drag is still under way and the editor holds its old
    // text.
    EXPECT_TRUE(theApp.GetMainFrame()->CanDropPaletteInstruction(Palette::InsertText(third), onto));
    Send(tree->viewport(), QEvent::MouseButtonRelease, onto, Qt::NoButton);
    EXPECT_TRUE(editor->text().startsWith(Palette::InsertText(third) + u' ')) << editor->text().toStdString();

    // Runs when the environment variable names a file; a normal run skips it.
    if (const QString picture = qEnvironmentVariable("LADRION_PALETTE_PICTURE"); !picture.isEmpty()) {
        tree->setCurrentItem(third);
        QCoreApplication::processEvents();
        EXPECT_TRUE(theApp.GetMainFrame()->grab().save(picture));
    }

    // A second IL unit: the palette stays the IL palette, filtered as typed.
    const std::uint32_t unit = theApp.NewProgramFile(FILE_CATEGORY_SUB, FILE_TYPE_IL, false, 0, u"SBR_B"_qs);
    ASSERT_NE(theApp.OpenProjectFile(unit), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->GetPaletteKind(), Palette::KIND_IL);
    EXPECT_TRUE(tree->IsFiltered());
}

TEST_F(PaletteRoadTest, ToolsMenuRunsAWizardTheModelSupports) {
    // A wizard consists of a library and a description with the same base name, both placed in the
    // configuration folder. QFile::copy does not overwrite, so a pair left there would fail the
    // assertion; that is why the end of the test removes both.
    const QString built = IdeTestFolder::BuildFolder() + u"/testguides/PIDGUIDE"_qs;
    const QString installed = g_fGetConfigPath() + u"/PIDGUIDE"_qs;
    ASSERT_TRUE(QFile::copy(built + u".so"_qs, installed + u".so"_qs));
    ASSERT_TRUE(QFile::copy(built + u".json"_qs, installed + u".json"_qs));
    QStringList shown;
    // The names are copied while the dialog is open, because its list cannot be read once the
    // command has returned. The exact search must find one entry, so the wizard is not listed
    // twice.
    AnswerNextModal([&shown](QWidget* dialog) {
        auto* list = Control<QListWidget>(dialog, CInstructionDlg::IDC_LIST);
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        const QList<QListWidgetItem*> test = list->findItems(u"PIDGUIDE"_qs, Qt::MatchExactly);
        ASSERT_EQ(test.size(), 1);
        list->setCurrentItem(test[0]);
        Control<QPushButton>(dialog, CInstructionDlg::IDC_NEXT)->click();
    });
    Dialogs().ExpectBox(platform::IDYES);
    ASSERT_TRUE(TriggerCommand(frameid::kInstructionGuides));
    // Beside the shipped wizards of the model.
    EXPECT_TRUE(shown.contains(u"PIDGUIDE"_qs)) << shown.join(u' ').toStdString();
    EXPECT_EQ(Dialogs().Keys().last(), u"210297"_qs);
    tagFileProp unit;
    // The two units are what the wizard adds to the project, so finding them shows that it ran
    // through after the Yes. The properties filled into unit are not looked at.
    EXPECT_TRUE(theApp.GetProjCenter()->FindFileByName(u"PID_SET"_qs, unit));
    EXPECT_TRUE(theApp.GetProjCenter()->FindFileByName(u"PID_EXE"_qs, unit));
    QFile::remove(installed + u".so"_qs);
    QFile::remove(installed + u".json"_qs);
}

// A fixture of its own, so this test does without the project that PaletteRoadTest creates.
class ShippedPaletteTest : public IdeFixture {};

// The models name the ST assignment by an internal word; every shipped model's ST palette shows ":=".
TEST_F(ShippedPaletteTest, StPaletteOfEveryShippedModelShowsTheAssignment) {
    ASSERT_TRUE(StartIde());
    const QList<tagZqmLib>& models = TheConfigTables().GetSupportedModels();
    // Pins the number of shipped models. Adding one means changing this count, and also the 6
    // below if the model offers structured text.
    ASSERT_EQ(models.size(), 15);
    int stModels = 0;
    for (const tagZqmLib& model : models) {
        // Makes the model current before the bar is built, since the palette is filled from it.
        // The model's name is its hardware file's name without folder and last suffix, so
        // "x/MR620.csv" would give "MR620".
        ASSERT_TRUE(theApp.CreateModelDobrins(QFileInfo(model.strHardwareFile).completeBaseName()));
        // A new bar for each model, destroyed at the end of the round, so no entries carry over
        // from the model before.
        CInstructionBar bar(theApp.GetMainFrame());
        bar.SetPaletteKind(Palette::KIND_ST);
        Palette* tree = bar.GetTree();
        QStringList entries;
        // Goes one level down, because the instructions sit below their groups; the group titles
        // are not collected.
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
                entries << tree->topLevelItem(i)->child(j)->text(0);
        }
        // Models without structured text have no ST palette.
        if (entries.isEmpty())
            continue;
        ++stModels;
        EXPECT_TRUE(entries.contains(u":="_qs)) << model.strHardwareFile.toStdString();
        // Joining the entries catches the word inside a longer entry too, in upper or lower case.
        EXPECT_FALSE(entries.join(u' ').contains(u"FUZHI"_qs, Qt::CaseInsensitive))
            << model.strHardwareFile.toStdString();
    }
    EXPECT_EQ(stModels, 6) << "the MR900 and MR700 series";
    // The last model is still loaded after the loop and is released while the application is
    // running.
    theApp.ReleaseModelDobrins();
    StopIde();
}

} // namespace
