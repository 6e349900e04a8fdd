// The instruction wizards on a person's road: Tools > Instruction Wizard with TPID and the project tree's
// "Instruction wizards" node with PTO, each walked through its pages; the generated subroutines appear in
// the tree, a main program that calls the subroutines compiles, and in the controller simulator the
// registers hold what the wizard wrote and the PTO outline runs to its total.
#include "idefixture.h"
#include "projectdriver.h"
#include "textkeys.h"
#include "widgetdriver.h"

#include "ladrion/editors/ildoc.h"
#include "ladrion/editors/ilview.h"
#include "ladrion/ladder/lddocfactory.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/projproperty.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/tables/crossrefbuilders.h"
#include "ladrion/workspace/instructiondlg.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/core/errorcenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/elements/softaddrmap.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"
#include "trellink/communicater.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

class WizardRoadTest : public IdeFixture {
protected:
    void SetUp() override {
        RegisterWorkspacePanes();
        IdeFixture::SetUp();
        UseRealLinkOnFreePort();
        ASSERT_TRUE(StartIde());
        RegisterLadderDocTemplate();
        RegisterILEditor();
        RegisterDocTemplates();
        frame = theApp.GetMainFrame();
        frame->show();
        frame->resize(1280, 800);
        ASSERT_TRUE(OpenNewProject(u"Wizards"_qs, u"MR740"_qs, CProjProperty::EDITOR_IL));
        main = qobject_cast<CILDoc*>(GetDocManager().GetActiveFrame()->GetActiveDocument());
        ASSERT_NE(main, nullptr);
        tree = frame->findChild<CWorkSpaceTreeCtrl*>();
        ASSERT_NE(tree, nullptr);
    }
    void TearDown() override {
        GetDocManager().CloseAllDocuments();
        CCommunicater::ClosePort();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        IdeFixture::TearDown();
        ForgetWorkspacePanes();
    }
    // Next through the wizard's pages with their defaults, the last click being Finish.
    static void NextThrough(QWidget* wizard, int pages) {
        for (int i = 0; i < pages; ++i)
            QTest::mouseClick(Control<QPushButton>(wizard, 1), Qt::LeftButton);
    }
    // scripts/screenshot's picture of the window, drawn over the IDE window when one is given.
    static void SavePicture(const char* variable, QWidget* window, QWidget* over = nullptr) {
        const QString picture = qEnvironmentVariable(variable);
        if (picture.isEmpty())
            return;
        QTest::qWait(200);
        const QPixmap shown = window->grab();
        if (!over) {
            EXPECT_TRUE(shown.save(picture));
            return;
        }
        QPixmap whole = over->grab();
        QPainter painter(&whole);
        painter.drawPixmap((whole.width() - shown.width()) / 2, (whole.height() - shown.height()) / 2, shown);
        painter.end();
        EXPECT_TRUE(whole.save(picture));
    }
    // Whether the project tree shows an item of the name.
    bool TreeShows(const QString& name) const {
        return !tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
    }
    // Types calls of the routines under SM0 into the main IL unit, compiles without errors and runs it in
    // the simulator.
    void CallAndRun(const QStringList& routines) {
        CILView* view = main->GetILView();
        ASSERT_NE(view, nullptr);
        CZQMTextCtrl* ctrl = view->GetCtrl();
        ctrl->setFocus();
        SettleText(ctrl);
        TypeText(ctrl, u"LD SM0"_qs);
        PressKey(ctrl, Qt::Key_Return);
        for (const QString& routine : routines) {
            TypeText(ctrl, u"CALL "_qs + routine);
            PressKey(ctrl, Qt::Key_Return);
        }
        ASSERT_NO_FATAL_FAILURE(CompileProjectByMenu());
        ASSERT_TRUE(RunInSimulatorByMenu(Dialogs())) << Dialogs().Keys().join(u' ').toStdString();
    }

    CMainFrame* frame = nullptr;
    CILDoc* main = nullptr;
    CWorkSpaceTreeCtrl* tree = nullptr;
};

TEST_F(WizardRoadTest, TPIDFromTheToolsMenuFillsItsRegisters) {
    QStringList listed;
    AnswerNextModal([&](QWidget* chooser) {
        // It opens at the size of its content: no scroll bar, its buttons inside the window.
        const auto* scroll = chooser->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
        for (const int id : {int(CInstructionDlg::IDC_NEXT), int(CInstructionDlg::IDCANCEL)}) {
            const auto* button = Control<QPushButton>(chooser, id);
            const QRect shown(button->mapTo(scroll->viewport(), QPoint(0, 0)), button->size());
            EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << id;
        }
        SavePicture("LADRION_GUIDE_CHOOSER_PICTURE", chooser);
        auto* list = Control<QListWidget>(chooser, CInstructionDlg::IDC_LIST);
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        const QList<QListWidgetItem*> tpid = list->findItems(u"TPID"_qs, Qt::MatchExactly);
        ASSERT_EQ(tpid.size(), 1);
        list->setCurrentItem(tpid[0]);
        AnswerNextModal([](QWidget* wizard) {
            EXPECT_EQ(wizard->objectName(), u"17000"_qs);
            NextThrough(wizard, 2);
            SavePicture("LADRION_WIZARD_PICTURE", wizard, theApp.GetMainFrame());
            NextThrough(wizard, 5);
        });
        Control<QPushButton>(chooser, CInstructionDlg::IDC_NEXT)->click();
    });
    Dialogs().ExpectBox(platform::IDYES);
    ASSERT_TRUE(TriggerCommand(frameid::kInstructionGuides));
    EXPECT_TRUE(listed.contains(u"PID"_qs) && listed.contains(u"PTO"_qs)) << listed.join(u' ').toStdString();
    EXPECT_EQ(Dialogs().Keys().last(), u"210297"_qs);
    QCoreApplication::processEvents();
    EXPECT_TRUE(TreeShows(u"TPID_SET"_qs));
    EXPECT_TRUE(TreeShows(u"TPID_EXE"_qs));

    CallAndRun({u"TPID_SET"_qs});
    const std::pair<const char*, const char*> expected[] = {
        {"D0", "3"}, {"D2", "30"}, {"D3", "240"}, {"D4", "60"}, {"D44", "0"}};
    for (const auto& [element, value] : expected) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return ControllerValue(QString::fromLatin1(element), ZQM_DATA_INT) == QLatin1String(value);
            },
            10000))
            << element << " " << ControllerValue(QString::fromLatin1(element), ZQM_DATA_INT).toStdString();
    }
}

// A second wizard proposes registers apart from those the first one's subroutines use, and warns on Next
// when the person chooses an area in use, naming its users.
TEST_F(WizardRoadTest, PIDAfterTPIDProposesFreeRegistersAndWarnsOfUsedOnes) {
    RegisterCrossRefBuilders(); // as the program does at its start
    const auto run = [this](const QString& guide, const std::function<void(QWidget*)>& drive) {
        AnswerNextModal([guide, drive](QWidget* chooser) {
            auto* list = Control<QListWidget>(chooser, CInstructionDlg::IDC_LIST);
            const QList<QListWidgetItem*> found = list->findItems(guide, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            list->setCurrentItem(found[0]);
            AnswerNextModal(drive);
            Control<QPushButton>(chooser, CInstructionDlg::IDC_NEXT)->click();
        });
        Dialogs().ExpectBox(platform::IDYES);
        ASSERT_TRUE(TriggerCommand(frameid::kInstructionGuides));
        QCoreApplication::processEvents();
    };
    run(u"TPID"_qs, [](QWidget* wizard) {
        EXPECT_EQ(Control<QLineEdit>(wizard, 17035)->text(), u"0"_qs) << "nothing is used yet";
        NextThrough(wizard, 7);
    });
    ASSERT_TRUE(TreeShows(u"TPID_EXE"_qs));
    // TPID takes D0-D43 for its parameters, D44 and D45, and D46-D52 for its output.
    QStringList warning;
    run(u"PID"_qs, [&warning, this](QWidget* wizard) {
        // The modal driver may free this closure once events run: what it holds is taken first.
        QStringList& keys = warning;
        DialogRecorder& dialogs = Dialogs();
        const auto s3 = [wizard] { return Control<QLineEdit>(wizard, 17035); };
        EXPECT_EQ(s3()->text(), u"53"_qs);
        EXPECT_EQ(Control<QLineEdit>(wizard, 17026)->text(), u"73"_qs);
        EXPECT_EQ(Control<QLineEdit>(wizard, 17023)->text(), u"75"_qs);
        s3()->setText(u"0"_qs);
        Control<QLineEdit>(wizard, 17026)->setText(u"20"_qs);
        Control<QLineEdit>(wizard, 17034)->setText(u"21"_qs);
        Control<QLineEdit>(wizard, 17023)->setText(u"22"_qs);
        dialogs.ExpectBox(platform::IDNO);
        NextThrough(wizard, 1);
        // The plug-in's texts go with it when it is unloaded: the test keeps copies.
        for (const platform::MessageBoxRequest& box : dialogs.Boxes())
            keys << QString(box.key.constData(), box.key.size()) + u'|' +
                        QString(box.text.constData(), box.text.size());
        EXPECT_TRUE(s3()->isVisible()) << "No stays on the page";
        dialogs.ExpectBox(platform::IDYES);
        NextThrough(wizard, 7);
    });
    const QStringList shown = warning.filter(u"3996020|"_qs);
    ASSERT_EQ(shown.size(), 1) << warning.join(u' ').toStdString();
    const QString& text = shown[0];
    EXPECT_TRUE(text.contains(u"D0-D19"_qs) && text.contains(u"TPID_SET"_qs) && text.contains(u"TPID_EXE"_qs))
        << text.toStdString();
    EXPECT_TRUE(TreeShows(u"PID_EXE"_qs)) << "Yes goes on with the chosen area";
    Dialogs().ExpectBox(platform::IDNO); // the project's own save question at the end
}

TEST_F(WizardRoadTest, PTOFromTheTreeWritesItsTableAndRunsItsOutline) {
    QTreeWidgetItem* wizards = tree->GetCategoryItem(CWorkSpaceTreeCtrl::WIZARDS);
    ASSERT_NE(wizards, nullptr);
    tree->expandItem(wizards);
    QTreeWidgetItem* pto = nullptr;
    for (int i = 0; i < wizards->childCount(); ++i)
        pto = wizards->child(i)->text(0) == u"PTO"_qs ? wizards->child(i) : pto;
    ASSERT_NE(pto, nullptr);
    Dialogs().ExpectBox(platform::IDYES);
    ASSERT_TRUE(DoubleClickForModal(tree, pto, [](QWidget* wizard) {
        AnswerNextModal([](QWidget* outline) {
            EXPECT_EQ(outline->objectName(), u"17017"_qs);
            const std::pair<int, int> steps[] = {{1000, 5000}, {3000, 8000}, {2000, 6000}};
            for (const auto& [speed, distance] : steps) {
                auto* edit = Control<QLineEdit>(outline, 9024);
                edit->setText(QString::number(speed));
                Control<QLineEdit>(outline, 9013)->setText(QString::number(distance));
                QTest::mouseClick(Control<QPushButton>(outline, 9009), Qt::LeftButton);
            }
            QTest::mouseClick(Control<QPushButton>(outline, 9008), Qt::LeftButton);
            SavePicture("LADRION_OUTLINE_PICTURE", outline);
            // The road keeps one step: the first of the three.
            QTest::mouseClick(Control<QPushButton>(outline, 9015), Qt::LeftButton);
            QTest::mouseClick(Control<QPushButton>(outline, 9007), Qt::LeftButton);
            QTest::mouseClick(Control<QPushButton>(outline, 9007), Qt::LeftButton);
            QTest::mouseClick(Control<QPushButton>(outline, 1), Qt::LeftButton);
        });
        NextThrough(wizard, 4);
    }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(TreeShows(u"PLS_SET"_qs));
    EXPECT_TRUE(TreeShows(u"PLS_EXE"_qs));
    CallAndRun({u"PLS_SET"_qs, u"PLS_EXE"_qs});
    EXPECT_TRUE(
        QTest::qWaitFor([] { return ControllerValue(u"D3000"_qs, ZQM_DATA_DINT) == u"1000"_qs; }, 10000))
        << ControllerValue(u"D3000"_qs, ZQM_DATA_DINT).toStdString();
    EXPECT_EQ(ControllerValue(u"D3002"_qs, ZQM_DATA_DINT), u"5000"_qs);
    // Y0 gives the outline's 5,000 pulses at 1 kHz: its position reaches the total and its done flag is on.
    EXPECT_TRUE(
        QTest::qWaitFor([] { return ControllerValue(u"SM148"_qs, ZQM_DATA_BOOL) == u"ON"_qs; }, 15000))
        << ControllerValue(u"SD164"_qs, ZQM_DATA_DINT).toStdString();
    EXPECT_EQ(ControllerValue(u"SD164"_qs, ZQM_DATA_DINT), u"5000"_qs);
    EXPECT_EQ(ControllerValue(u"SM140"_qs, ZQM_DATA_BOOL), u"OFF"_qs) << "no longer busy";
}

} // namespace
