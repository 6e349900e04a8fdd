// The module tool's project tree driven as a person does: modules added, edited, deleted and reset, groups
// opened in the main view, and the window's commands while a group view runs.
#include "qelmprogramfixture.h"

#include "modaldriver.h"

#include "tools/qelm/core/qelmdata.h"
#include "tools/qelm/mainframe.h"
#include "tools/qelm/modulepropertydlg.h"
#include "tools/qelm/qelmapp.h"
#include "tools/qelm/qelmbaseview.h"
#include "tools/qelm/qelmtree.h"
#include "tools/qelm/qelmview.h"
#include "tools/qelm/table/viewnormal.h"

#include "baslet/widgets/tiplistctrl.h"

#include "platform/messagebox.h"

#include <QAction>
#include <QComboBox>
#include <QFile>

using namespace qelm;

namespace {

// The helpers name tree items by the text they show at that moment, so a test has to use the new
// text once a module's station or type has changed.
class QelmTreeTest : public QelmProgramFixture {
protected:
    // Dereferences the application's project unchecked, so a test may call it only after
    // NewProject has made one.
    qelm::CQelmProjectData& Project() { return *m_app->GetProject(); }
    // The texts of the item's children.
    static QStringList Children(const QTreeWidgetItem* item) {
        QStringList texts;
        // The item is tested inside the loop condition, so a null item gives an empty list instead
        // of a crash.
        for (int i = 0; item && i < item->childCount(); ++i)
            texts << item->child(i)->text(0);
        return texts;
    }
    // The station entries the module dialog offers, then Cancel.
    QStringList OfferedStations(const std::function<void()>& open) {
        QStringList stations;
        // The answer has to be queued before open() runs, because the dialog is answered while
        // open() is still on the stack. The handler fills stations by reference, so the list is
        // complete when open() returns.
        AnswerNextModal([&](QWidget* dialog) {
            auto* list = Control<QComboBox>(dialog, CModulePropertyDlg::IDC_STATION);
            for (int i = 0; i < list->count(); ++i)
                stations << list->itemText(i);
            // The selected entry goes to the front, so index 0 is the preset and the offered list
            // starts at index 1.
            stations.prepend(list->currentText());
            Press(dialog, CScrollDialog::IDCANCEL);
        });
        open();
        return stations;
    }
    // Opens the module's group as a double-click does.
    void OpenGroup(const QString& text) {
        // The search is recursive because groups sit below their module, and modules below the
        // root. value(0) gives the first match, or null when the text is not found, which the next
        // line turns into a failure.
        QTreeWidgetItem* item = Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
        ASSERT_NE(item, nullptr) << text.toStdString();
        // OnOpenGroup takes no item, so the selection has to be set first to tell it which group
        // is meant.
        Tree()->SelectItem(item);
        Tree()->OnOpenGroup();
    }
};

TEST_F(QelmTreeTest, ModulesGetFreeStationsFromOneAndTheirShownGroups) {
    ASSERT_TRUE(Start());
    const QString path = NewProject(u"stations"_qs);
    // The selected entry first, then the list.
    QStringList offered = OfferedStations([&] { Trigger(CMainFrame::ID_ADD_MODULE); });
    // One selected entry plus the 247 stations from 1 to 247 make 248.
    ASSERT_EQ(offered.size(), 248);
    EXPECT_EQ(offered[0], u"1"_qs) << "0 is the broadcast address";
    EXPECT_EQ(offered[1], u"1"_qs);
    EXPECT_EQ(offered.last(), u"247"_qs);

    AddModule(101, 1);
    AddModule(102, 2);
    offered = OfferedStations([&] { Trigger(CMainFrame::ID_ADD_MODULE); });
    // Stations 1 and 2 are taken, so 3 is both the preset and the first entry of the list.
    EXPECT_EQ(offered.mid(0, 2), QStringList({u"3"_qs, u"3"_qs}));
    offered = OfferedStations(
        [&] { RunItemCommand(u"1 - TM-4T temperature module"_qs, CQelmTree::ID_MODULE_PROPERTIES); });
    // When an existing module is edited its own station 1 stays on offer, while 2, held by the
    // other module, is left out: preset 1, then 1, then 3.
    EXPECT_EQ(offered.mid(0, 3), QStringList({u"1"_qs, u"1"_qs, u"3"_qs})) << "its own and the free ones";

    QTreeWidgetItem* root = Tree()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), u"stations"_qs);
    EXPECT_EQ(Children(root),
              QStringList({u"1 - TM-4T temperature module"_qs, u"2 - TM-2A alarm controller"_qs}));
    EXPECT_TRUE(root->child(0)->font(0).bold());
    // The second module has list index 1 and station 2, so an item that carried the zero-based
    // index would fail here.
    EXPECT_EQ(CViewTree::ItemData(root->child(1)), CQelmTree::kModuleItem + 2);
    // The hidden group of kind -1 has no item, yet stays in the module and in the file.
    EXPECT_EQ(root->child(0)->childCount(), 4);
    EXPECT_EQ(Project().m_arrModules[0].m_arrGroups.size(), 5);
    EXPECT_EQ(CViewTree::ItemImage(root->child(0)->child(3)), CQelmTree::IMG_TRAJECTORY);
    EXPECT_TRUE(m_app->IsModified());
    ASSERT_EQ(m_app->SaveProject(), 1);
    // The file is read into a project object of its own, so the group count comes from the disk
    // and not from the project in memory.
    qelm::CQelmProjectData reread;
    ASSERT_EQ(reread.OpenFile(path), 1);
    EXPECT_EQ(reread.m_arrModules[0].m_arrGroups.size(), 5);
}

TEST_F(QelmTreeTest, AStationChangeKeepsTheValuesAndATypeChangeLosesThem) {
    ASSERT_TRUE(Start());
    NewProject(u"edits"_qs);
    AddModule(101, 1);
    // 77 is put straight into the project as a marker, and the modified flag is then cleared, so
    // that a flag seen later comes from the dialog's edit.
    Project().m_arrModules[0].m_arrGroups[0].m_arrParams[0].m_dwValues[0] = 77;
    m_app->SetModified(false);

    // Runs the properties command on the item and answers its dialog with the type and station. It
    // checks the preset type against the first module, so it suits a project whose edited module
    // is at index 0.
    const auto edit = [&](const QString& item, int type, int station) {
        AnswerNextModal([&](QWidget* dialog) {
            auto* types = Control<QComboBox>(dialog, CModulePropertyDlg::IDC_TYPE);
            EXPECT_EQ(types->currentData().toInt(), Project().m_arrModules[0].m_nTypeId)
                << "its own type preset";
            types->setCurrentIndex(types->findData(type));
            auto* stations = Control<QComboBox>(dialog, CModulePropertyDlg::IDC_STATION);
            // The entry is looked up by the number stored with it and not by position, since taken
            // stations are missing from the list and shift the later entries.
            stations->setCurrentIndex(stations->findData(station));
            Press(dialog, CScrollDialog::IDOK);
        });
        RunItemCommand(item, CQelmTree::ID_MODULE_PROPERTIES);
    };
    // The type stays 101 and only the station moves from 1 to 5, so the marker 77 must still be
    // there.
    edit(u"1 - TM-4T temperature module"_qs, 101, 5);
    EXPECT_EQ(Project().m_arrModules[0].m_nStation, 5);
    EXPECT_EQ(Project().m_arrModules[0].m_arrGroups[0].m_arrParams[0].m_dwValues[0], 77u);
    EXPECT_TRUE(m_app->IsModified());
    EXPECT_EQ(Children(Tree()->topLevelItem(0)), QStringList({u"5 - TM-4T temperature module"_qs}));

    OpenGroup(Tree()->topLevelItem(0)->child(0)->child(0)->text(0));
    ASSERT_NE(View()->GetGroupView(), nullptr);
    // Now the station stays 5 and the type changes while one of the module's groups is open, which
    // must close the view built on the old type.
    edit(u"5 - TM-4T temperature module"_qs, 102, 5);
    EXPECT_EQ(View()->GetGroupView(), nullptr) << "the old type's view goes";
    EXPECT_EQ(Project().m_arrModules[0].m_nTypeId, 102);
    // m_strName is turned into the shown name by the language table, so the comparison needs the
    // English strings loaded.
    EXPECT_EQ(g_language.GetString(Project().m_arrModules[0].m_strName), u"TM-2A alarm controller"_qs);
    EXPECT_EQ(Children(Tree()->topLevelItem(0)), QStringList({u"5 - TM-2A alarm controller"_qs}));
}

TEST_F(QelmTreeTest, AnUnreadableDefinitionOrAFullProjectAddsNothing) {
    ASSERT_TRUE(Start());
    NewProject(u"full"_qs);
    AddModule(101, 1);
    m_app->SetModified(false);
    // The definition goes while the dialog shows it.
    Dialogs().ExpectBox(platform::IDOK);
    // Type 103 is selected while its file still exists; the file is removed only then, so the
    // failure arises when OK makes the program load the definition.
    AnswerNextModal([&](QWidget* dialog) {
        auto* types = Control<QComboBox>(dialog, CModulePropertyDlg::IDC_TYPE);
        types->setCurrentIndex(types->findData(103));
        ASSERT_TRUE(QFile::remove(ModuleDefinitionFolder() + u"/103.module"_qs));
        Press(dialog, CScrollDialog::IDOK);
    });
    Trigger(CMainFrame::ID_ADD_MODULE);
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"210394"_qs}));
    EXPECT_EQ(Project().m_arrModules.size(), 1);
    // The failed add must leave the flag as it was cleared above, not just the module count.
    EXPECT_FALSE(m_app->IsModified());

    // Copies of the first module fill stations 2 to 247, which with station 1 makes 247 modules
    // and leaves no station free. They go straight into the project, without the dialog.
    for (int station = 2; station <= 247; ++station) {
        qelm::CQelmModuleData module = Project().m_arrModules[0];
        module.m_nStation = station;
        Project().m_arrModules.append(module);
    }
    Dialogs().ExpectBox(platform::IDOK);
    Trigger(CMainFrame::ID_ADD_MODULE); // no dialog shows
    // The keys pile up over the test, so the box about the unreadable definition is still first
    // and this one is the last.
    EXPECT_EQ(Dialogs().Keys().last(), u"210858"_qs);
    EXPECT_EQ(Project().m_arrModules.size(), 247);
}

TEST_F(QelmTreeTest, DeletingTheShownModuleClosesItsViewAndCancelKeepsThemAll) {
    ASSERT_TRUE(Start());
    NewProject(u"deletes"_qs);
    AddModule(101, 1);
    AddModule(102, 2);
    AddModule(103, 3);
    // A view of the third module follows it while the list moves.
    OpenGroup(Tree()->topLevelItem(0)->child(2)->child(0)->text(0));
    // The pointer is kept to compare identity later: the same view object must survive the
    // deletion of another module.
    CQelmBaseView* shown = View()->GetGroupView();
    ASSERT_NE(shown, nullptr);
    RunItemCommand(u"1 - TM-4T temperature module"_qs, CQelmTree::ID_DELETE_MODULE);
    EXPECT_EQ(View()->GetGroupView(), shown);
    // Deleting station 1 moves station 3 from index 2 to index 1, so the view's m_pModule has to
    // be pointed at the module's new place.
    EXPECT_EQ(shown->m_pModule, Project().FindModule(3));
    AddModule(101, 4);
    // Adding a module can make the list move its elements in memory, so the pointer is checked
    // again after growth as well as after removal.
    EXPECT_EQ(shown->m_pModule, Project().FindModule(3));

    RunItemCommand(u"3 - TM-8C command module"_qs, CQelmTree::ID_DELETE_MODULE);
    EXPECT_EQ(View()->GetGroupView(), nullptr);
    // Three modules, less station 1, plus station 4, less station 3, leave stations 2 and 4.
    EXPECT_EQ(Project().m_arrModules.size(), 2);

    Dialogs().ExpectBox(platform::IDCANCEL);
    m_app->SetModified(false);
    // The command is given first from the project's item and answered with Cancel, then from the
    // main window and answered with OK, so both routes are covered. The flag cleared before it
    // shows that Cancel changes nothing.
    RunItemCommand(u"deletes"_qs, CMainFrame::ID_DELETE_ALL);
    EXPECT_EQ(Project().m_arrModules.size(), 2);
    EXPECT_FALSE(m_app->IsModified());
    EXPECT_EQ(Tree()->topLevelItem(0)->childCount(), 2);
    Dialogs().ExpectBox(platform::IDOK);
    Trigger(CMainFrame::ID_DELETE_ALL);
    EXPECT_TRUE(Project().m_arrModules.isEmpty());
    EXPECT_EQ(Tree()->topLevelItem(0)->childCount(), 0);
    // Only the two delete-all questions are listed, so deleting a single module asks nothing.
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"210925"_qs, u"210925"_qs}));
    EXPECT_FALSE(Enabled(CMainFrame::ID_DELETE_ALL));
}

TEST_F(QelmTreeTest, DefaultsResetTheModuleAndAGroupOfAnotherKindOpensNothing) {
    ASSERT_TRUE(Start());
    NewProject(u"kinds"_qs);
    AddModule(101, 1);
    qelm::CFunParameter& parameter = Project().m_arrModules[0].m_arrGroups[0].m_arrParams[0];
    // One above the default differs from it whatever the definition holds, so the reset has
    // something to undo.
    parameter.m_dwValues[0] = parameter.m_dwDefault + 1;
    RunItemCommand(u"1 - TM-4T temperature module"_qs, CQelmTree::ID_DEFAULTS);
    // The same reference is read after the reset, which therefore has to write into the existing
    // parameters and not replace them.
    EXPECT_EQ(parameter.m_dwValues[0], parameter.m_dwDefault);

    Project().m_arrModules[0].m_arrGroups[1].m_nKind = 4;
    // The kind was changed in the project only, so the tree is rebuilt to make its items from the
    // changed group.
    Tree()->RebuildTree();
    OpenGroup(Tree()->topLevelItem(0)->child(0)->child(1)->text(0));
    EXPECT_EQ(View()->GetGroupView(), nullptr);
}

TEST_F(QelmTreeTest, ARunningViewHoldsTheProjectCommandsAndSurvivesReopeningItsGroup) {
    // The register image is declared before the module end that captures it by reference, so it is
    // also destroyed after it.
    RegisterImage registers({1});
    FakeModule module(kTestCom, [&](const QByteArray& request) { return registers.Answer(request); });
    ASSERT_TRUE(module.Ready());
    ASSERT_TRUE(Start());
    NewProject(u"running"_qs);
    AddModule(101, 1);
    EXPECT_FALSE(Enabled(CMainFrame::ID_START_CYCLE)) << "no view";
    const QString group = Tree()->topLevelItem(0)->child(0)->child(0)->text(0);
    OpenGroup(group);
    CQelmBaseView* view = View()->GetGroupView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Enabled(CMainFrame::ID_START_CYCLE));
    EXPECT_FALSE(Enabled(CMainFrame::ID_STOP_CYCLE));

    Trigger(CMainFrame::ID_START_CYCLE);
    ASSERT_TRUE(view->m_bRunning);
    // While the cycle runs, each command that would save, close, change or transfer the project is
    // off, and so is a second start; only the stop stays on.
    for (const int id : {CToolsMainFrame::ID_SAVE, CToolsMainFrame::ID_SAVE_AS, CToolsMainFrame::ID_CLOSE,
                         CMainFrame::ID_ADD_MODULE, CMainFrame::ID_DELETE_ALL, CMainFrame::ID_WRITE_ALL,
                         CMainFrame::ID_READ_ALL, CMainFrame::ID_START_CYCLE})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(CMainFrame::ID_STOP_CYCLE));

    OpenGroup(group);
    EXPECT_EQ(View()->GetGroupView(), view) << "the same view, still running";
    EXPECT_TRUE(view->m_bRunning);

    // Another group takes the cycle over.
    OpenGroup(Tree()->topLevelItem(0)->child(0)->child(1)->text(0));
    ASSERT_NE(View()->GetGroupView(), nullptr);
    // No second start command was given: the new view runs because the one it replaced was
    // running.
    EXPECT_TRUE(View()->GetGroupView()->m_bRunning);
    Trigger(CMainFrame::ID_STOP_CYCLE);
    EXPECT_FALSE(View()->GetGroupView()->m_bRunning);
    EXPECT_TRUE(Enabled(CToolsMainFrame::ID_SAVE));
    EXPECT_TRUE(Enabled(CMainFrame::ID_ADD_MODULE));
}

TEST_F(QelmTreeTest, ModulesAreReadAndWrittenFromTheTreeAndTheShownGroupFollows) {
    RegisterImage registers({1});
    FakeModule end(kTestCom, [&](const QByteArray& request) { return registers.Answer(request); });
    ASSERT_TRUE(end.Ready());
    ASSERT_TRUE(Start());
    NewProject(u"transfers"_qs);
    AddModule(102, 1);
    // This points into the project's module list, so its last use comes before the second module
    // is added below.
    qelm::CFunParameter* delay = Project().m_arrModules[0].FindParameter(0x1004);
    ASSERT_NE(delay, nullptr);
    OpenGroup(Tree()->topLevelItem(0)->child(0)->child(0)->text(0));
    auto* table = qobject_cast<CViewNormal*>(View()->GetGroupView());
    ASSERT_NE(table, nullptr);
    // Finds the row by the parameter's name, so the row order does not matter. A missing row gives
    // an empty string, which fails the comparison.
    const auto shownDelay = [&] {
        CTipListCtrl* list = table->List();
        for (int row = 0; row < list->rowCount(); ++row) {
            if (list->item(row, 1)->text() == u"P14-Alarm delay"_qs)
                return list->item(row, CViewNormal::kFirstValueColumn)->text();
        }
        return QString();
    };

    // Each register of the module end holds its own address until written.
    m_app->SetModified(false);
    Trigger(CMainFrame::ID_READ_ALL);
    EXPECT_EQ(delay->m_dwValues[0], 0x1004u);
    // The cell shows the value in decimal: 0x1004 is 4096 + 4 = 4100.
    EXPECT_EQ(shownDelay(), u"4100"_qs);
    EXPECT_TRUE(m_app->IsModified());

    // 55 goes into the project and must turn up in the register; 66 then goes into the register
    // and must turn up in the project and the open table. Different numbers keep a leftover value
    // from passing.
    delay->m_dwValues[0] = 55;
    RunItemCommand(u"1 - TM-2A alarm controller"_qs, CQelmTree::ID_WRITE_MODULE);
    EXPECT_EQ(registers.Value(1, 0x1004), 55);
    registers.Set(1, 0x1004, 66);
    RunItemCommand(u"1 - TM-2A alarm controller"_qs, CQelmTree::ID_READ_MODULE);
    EXPECT_EQ(delay->m_dwValues[0], 66u);
    EXPECT_EQ(shownDelay(), u"66"_qs);

    // A module that does not answer the link test gets nothing sent.
    AddModule(101, 2);
    // Station 2 is not in the register image, so its requests stay unanswered. The count is taken
    // first to show that at least one request was sent.
    const int requests = end.Requests();
    Dialogs().ExpectBox(platform::IDOK);
    RunItemCommand(u"2 - TM-4T temperature module"_qs, CQelmTree::ID_WRITE_MODULE);
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"211201"_qs}));
    // Byte 1 of a Modbus request is the function code: 3 reads registers, while a write would show
    // 6 or 16.
    EXPECT_EQ(std::uint8_t(end.LastRequest()[1]), 3) << "only the probe's read";
    EXPECT_GE(end.Requests(), requests + 1);
}

} // namespace
