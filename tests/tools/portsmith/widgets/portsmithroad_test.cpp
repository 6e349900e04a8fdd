// Portsmith as a person uses it, started through its run function: a new project, a module in slot 2 with
// three entries typed into its table, saved, the link chosen, downloaded to the simulator behind the
// simulator USB backend, the table cleared and uploaded back. Also the start-up languages, the lock against a
// second Portsmith, saves and downloads refused by the buffer check, a damaged upload and the save question.

#include "portsmithfixture.h"

#include "languagecheck.h"
#include "modaldriver.h"
#include "simulatoronusb.h"

#include "tools/common/frame/projectpropertydlg.h"
#include "tools/common/frame/systemoptiondlg.h"
#include "tools/common/frame/toolsmainframe.h"
#include "tools/portsmith/comsettingdlg.h"
#include "tools/portsmith/core/portsmithtransfer.h"
#include "tools/portsmith/mainframe.h"
#include "tools/portsmith/modulepropertydlg.h"
#include "tools/portsmith/portsmithapp.h"
#include "tools/portsmith/portsmithview.h"
#include "tools/portsmith/slotcommands.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/mytoolbar.h"
#include "platform/settings.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace portsmith;

namespace {

// Drives the whole application through its commands, tree and dialogs. A helper whose command
// opens a dialog queues the answer first and triggers the command second, because the command does
// not return while the dialog is open.
class PortsmithRoad : public PortsmithFixture {
protected:
    void Trigger(CPortsmithApp& app, int id) {
        QAction* action = app.GetMainFrame()->Command(id);
        ASSERT_NE(action, nullptr) << id;
        // The states are brought up to date by hand, so that the check below sees the project as
        // it is now.
        app.GetMainFrame()->UpdateCommandStates();
        // QAction::trigger does nothing on a disabled action; without this check the test would go
        // on as if the command had run.
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
        QApplication::processEvents();
    }
    // New project "name" in the test's folder through the new-project dialog.
    void NewProject(CPortsmithApp& app, const QString& name) {
        // Capturing by reference is fine here, since the dialog opens and closes within the
        // Trigger call below.
        AnswerNextModal([&](QWidget* dialog) {
            Control<QLineEdit>(dialog, CProjectPropertyDlg::IDC_FOLDER)->setText(TempPath(QString()));
            Control<QLineEdit>(dialog, CProjectPropertyDlg::IDC_NAME)->setText(name);
            Press(dialog, CScrollDialog::IDOK);
        });
        Trigger(app, CToolsMainFrame::ID_NEW);
    }
    void AddModule(CPortsmithApp& app, int slot) {
        AnswerNextModal([slot](QWidget* dialog) {
            auto* combo = Control<QComboBox>(dialog, CModulePropertyDlg::IDC_SLOT);
            // The entry is looked up by its text, so the test does not depend on where a slot
            // stands in the list.
            combo->setCurrentIndex(combo->findText(QString::number(slot)));
            Press(dialog, CScrollDialog::IDOK);
        });
        Trigger(app, CMainFrame::ID_ADD_MODULE);
    }
    // Double-clicks the tree item of the slot and takes its table view.
    void OpenModule(CPortsmithApp& app, int slot) {
        QTreeWidget* tree = app.GetMainFrame()->GetTree();
        QTreeWidgetItem* root = tree->topLevelItem(0);
        // The text must end in the separator and the number, so slot 2 matches " - 2" but not " -
        // 12".
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0).endsWith(QStringLiteral(" - %1").arg(slot))) {
                // An item scrolled out of sight would have its rectangle outside the viewport and
                // the double click would miss it.
                tree->scrollToItem(root->child(i));
                QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {},
                                   tree->visualItemRect(root->child(i)).center());
            }
        QApplication::processEvents();
        // Points the fixture's input helpers at the application's own view instead of one from
        // OpenView. The pointer is good only while that view is open, so call this again after
        // anything that closes it.
        m_pView = qobject_cast<CViewNormal*>(app.MainView()->TableView());
        ASSERT_NE(m_pView, nullptr);
    }
    // The texts of the context menu of the root (0) or the first module item (1), opened by a right click.
    QStringList ContextMenuItems(CPortsmithApp& app, int which) {
        QTreeWidget* tree = app.GetMainFrame()->GetTree();
        QTreeWidgetItem* item = which == 0 ? tree->topLevelItem(0) : tree->topLevelItem(0)->child(0);
        QStringList texts;
        // The timer is queued before the event is sent, because the menu's own loop holds up
        // sendEvent. It fires inside that loop, reads the texts and closes the menu, so the list
        // is filled before the return.
        QTimer::singleShot(0, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions())
                    texts.append(action->text());
                menu->close();
            }
        });
        const QPoint at = tree->visualItemRect(item).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &event);
        // The right click must also select the item, not just open a menu over it.
        EXPECT_EQ(tree->currentItem(), item);
        return texts;
    }
    QByteArray ReadAll(const QString& path) const {
        QFile file(path);
        // A file that cannot be opened gives an empty array, the same as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Runs the road inside the program's own event loop, then closes its window.
    void RunProgram(CPortsmithApp& app, const QString& commandText, const std::function<void()>& road) {
        // Run does not return until the program ends, so the road is queued first and starts once
        // the event loop turns.
        QTimer::singleShot(0, [&] {
            // A failed ASSERT inside the road leaves only that lambda, so the window is still
            // closed below and the loop can end.
            road();
            if (app.GetMainFrame())
                app.GetMainFrame()->close();
        });
        EXPECT_EQ(app.Run(commandText), 0);
    }
};

} // namespace

TEST_F(PortsmithRoad, APersonFillsATableDownloadsItAndUploadsItBack) {
    // Declared before the application, so it is destroyed after it and the link stays in place
    // while the program shuts down.
    SimulatorOnUsb simulator;
    ASSERT_TRUE(simulator.Ready());
    CPortsmithApp app;
    RunProgram(app, QStringLiteral("1033\n"), [&] {
        EXPECT_EQ(app.m_nStartLanguage, 1033U);
        NewProject(app, QStringLiteral("Line"));
        ASSERT_TRUE(app.HasProject());
        EXPECT_EQ(app.GetMainFrame()->windowTitle(),
                  QStringLiteral("Portsmith - [%1]").arg(TempPath(QStringLiteral("Line.psmcfg"))));
        AddModule(app, 2);
        EXPECT_EQ(ContextMenuItems(app, 0),
                  QStringList({"&Add Module...", "&Remove All Modules", "&Download", "&Upload"}));
        EXPECT_EQ(ContextMenuItems(app, 1), QStringList({"&Open", "Module &Slot...", "&Delete Module"}));
        OpenModule(app, 2);
        // Each Down adds an entry here, so three presses on the empty table give the three rows
        // edited below.
        PressKey(Qt::Key_Down);
        PressKey(Qt::Key_Down);
        PressKey(Qt::Key_Down);
        TypeCell(0, 2, QStringLiteral("11"));
        ChooseCell(1, 5, FunctionName(16));
        TypeCell(1, 9, QStringLiteral("5"));
        TypeCell(2, 7, QStringLiteral("2500"));
        // This is a copy, so clearing the table and uploading later do not change it, and it can
        // serve as the expected result.
        const QList<CComTable> typed = app.Project()->m_arrModules[0].m_arrTable;
        ASSERT_EQ(typed.size(), 3);
        EXPECT_EQ(Cell(2, 10), QStringLiteral("R=2"));
        EXPECT_TRUE(app.IsModified());
        Trigger(app, CToolsMainFrame::ID_SAVE);
        EXPECT_FALSE(app.IsModified());
        const QByteArray saved = ReadAll(app.ProjectPath());
        // The size check also makes sure that the later comparison with the file is not one of two
        // failed, empty reads.
        EXPECT_EQ(saved.size(), 1060);

        AnswerNextModal([](QWidget* dialog) {
            auto* devices = Control<QComboBox>(dialog, CComSettingDlg::IDC_DEVICE);
            devices->setCurrentIndex(devices->findText(QStringLiteral("USB0")));
            Press(dialog, CScrollDialog::IDOK);
        });
        Trigger(app, CMainFrame::ID_LINK_SETTINGS);
        // The combo box text USB0 stands for device number 3, which must reach both the running
        // link and the stored profile.
        EXPECT_EQ(app.Link().nUsbDevice, SimulatorOnUsb::kDevice);
        EXPECT_EQ(app.Profile().ReadLong(QString(), QStringLiteral("Serial_Port")), SimulatorOnUsb::kDevice);

        // Yes answers the question before the download and OK closes the report after it, in the
        // order of the keys checked below.
        Dialogs().ExpectBox(platform::IDYES);
        Dialogs().ExpectBox(platform::IDOK);
        Trigger(app, CMainFrame::ID_DOWNLOAD);
        EXPECT_EQ(Dialogs().Keys(), QStringList({"3995000", "210813"}));
        // No temporary file may stay beside the project after the download, not even a hidden one.
        EXPECT_EQ(QDir(TempPath(QString())).entryList({QStringLiteral("*tmp*")}, QDir::Files | QDir::Hidden),
                  QStringList());

        Dialogs().ExpectBox(platform::IDOK);
        // Emptying the table first means that the entries found later can only have come from the
        // controller.
        RunMenuCommand(CViewNormal::ID_CLEAR);
        EXPECT_TRUE(app.Project()->m_arrModules[0].m_arrTable.isEmpty());
        Dialogs().ExpectBox(platform::IDOK);
        Trigger(app, CMainFrame::ID_UPLOAD);
        EXPECT_EQ(Dialogs().Keys().last(), QStringLiteral("210811"));
        // A successful upload replaces the modules and closes the open table view, so m_pView must
        // not be used until OpenModule sets it again.
        EXPECT_EQ(app.MainView()->TableView(), nullptr);
        EXPECT_TRUE(app.IsModified());
        // The upload changes the project in memory only: it counts as modified while the file
        // keeps its saved bytes.
        EXPECT_EQ(ReadAll(app.ProjectPath()), saved);
        OpenModule(app, 2);
        EXPECT_EQ(app.Project()->m_arrModules[0].m_arrTable, typed);
        EXPECT_EQ(m_pView->List()->rowCount(), 3);
        EXPECT_EQ(Cell(0, 2), QStringLiteral("11"));

        // With this environment variable set, the test also saves a picture of the window under
        // the path it holds. Two more modules are added for it, after the checks on the table are
        // done.
        const QString picture = qEnvironmentVariable("LADRION_PORTSMITH_PICTURE");
        if (!picture.isEmpty()) {
            AddModule(app, 0);
            AddModule(app, 5);
            OpenModule(app, 2);
            app.GetMainFrame()->resize(1260, 600);
            // Gives the resized window time to lay out and paint before it is grabbed.
            QTest::qWait(300);
            EXPECT_TRUE(app.GetMainFrame()->grab().save(picture));
        }

        // Closing asks for the uploaded project.
        Dialogs().ExpectBox(platform::IDNO);
    });
    // The question comes up when RunProgram closes the window after the road has ended, so it can
    // be checked only here.
    EXPECT_EQ(Dialogs().Keys().last(), QStringLiteral("210047"));
}

TEST_F(PortsmithRoad, StartUpLanguages) {
    struct Case {
        const char* command;
        quint32 language;
    };
    // Makes Chinese the user's own language, so the fallback cannot be mistaken for the English
    // that the first case asks for.
    m_uiLanguage = 2052;
    // 1033 is taken as given; 1049 and an empty command both end at the user's language, 2052.
    for (const Case c : {Case{"1033\n", 1033}, Case{"1049\n", 2052}, Case{"", 2052}}) {
        CPortsmithApp app;
        ASSERT_TRUE(app.LoadLanguage(QString::fromLatin1(c.command))) << c.command;
        EXPECT_EQ(app.m_nStartLanguage, c.language) << c.command;
    }
    // The last case ended in Chinese, so the global table must now hold the Chinese text.
    EXPECT_EQ(g_language.GetString(QStringLiteral("211415")), QStringLiteral("模块(&M)"));
}

// Started from the IDE (its language handed on, the user's own another) and by hand (the user's own), in
// English and in Chinese, the window shows no text of the other language, Qt's own texts included.
TEST_F(PortsmithRoad, OneLanguageFromTheIdeAndByHand) {
    for (const bool chinese : {false, true}) {
        for (const bool fromIde : {false, true}) {
            const quint16 language = chinese ? 2052 : 1033;
            // From the IDE the user's language is set to the other one, so a text that follows it
            // instead of the command shows up. For Chinese from the IDE the user has 1033 and the
            // command says 2052; by hand the user has 2052 and the command is empty.
            m_uiLanguage = fromIde ? (chinese ? 1033 : 2052) : language;
            CPortsmithApp app;
            ASSERT_TRUE(app.InitInstance(fromIde ? QString::number(language) + u'\n' : QString()));
            // The foreign texts are joined and compared with an empty string, so a failure prints
            // the texts themselves and not just a count.
            EXPECT_EQ(languagecheck::ForeignTexts(app.GetMainFrame(), chinese).join(u" | "_qs).toStdString(),
                      "")
                << (chinese ? "Chinese" : "English") << (fromIde ? " from the IDE" : " by hand");
            // Ends this instance before the next round starts another one in the same process.
            app.ExitInstance();
        }
    }
    // The default locale belongs to the whole process, so it is set back to C for the tests that
    // follow.
    QLocale::setDefault(QLocale::c());
}

TEST_F(PortsmithRoad, OptionsHideTheReadOnOpenBox) {
    CPortsmithApp app;
    RunProgram(app, QStringLiteral("1033\n"), [&] {
        AnswerNextModal([](QWidget* dialog) {
            // The dialog is already on screen here, so isVisible is false only if the box itself
            // is hidden.
            EXPECT_FALSE(Control<QWidget>(dialog, CSystemOptionDlg::IDC_READ_ON_OPEN)->isVisible());
            Press(dialog, CScrollDialog::IDCANCEL);
        });
        Trigger(app, CToolsMainFrame::ID_OPTIONS);
    });
}

// Every button of the main toolbar shows a picture of ours beside its text.
TEST_F(PortsmithRoad, EveryToolbarButtonHasItsPicture) {
    CPortsmithApp app;
    RunProgram(app, QStringLiteral("1033\n"), [&] {
        int buttons = 0;
        for (const QAction* action : app.GetMainFrame()->GetToolBar()->actions()) {
            // Separators are actions too, but they carry no picture.
            if (action->isSeparator())
                continue;
            ++buttons;
            EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
        }
        // Without a lower bound an empty toolbar would pass, because the loop would check nothing.
        EXPECT_GT(buttons, 10);
    });
}

TEST_F(PortsmithRoad, ASecondPortsmithCannotOpenAnOpenProject) {
    const QString path = TempPath(QStringLiteral("held.psmcfg"));
    CPortsmithProjectData empty;
    ASSERT_TRUE(empty.SaveFile(path));
    CPortsmithApp first;
    ASSERT_TRUE(first.LoadLanguage(QStringLiteral("1033\n")));
    // OpenProject returns 1 when the project is open and 0 when it is refused, as for the second
    // instance below.
    ASSERT_EQ(first.OpenProject(path, 0), 1);
    // Both instances live in one process, so the lock has to work there too and not only between
    // two programs.
    CPortsmithApp second;
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_EQ(second.OpenProject(path, 0), 0);
    EXPECT_EQ(Dialogs().Keys(), QStringList{QStringLiteral("210175")});
    // The first instance holds the project during the second one's attempt and gives it up only
    // here.
    first.DiscardProject();
}

TEST_F(PortsmithRoad, OverflowingBuffersStopSaveAndDownload) {
    SimulatorOnUsb simulator;
    ASSERT_TRUE(simulator.Ready());
    CPortsmithApp app;
    RunProgram(app, QStringLiteral("1033\n"), [&] {
        NewProject(app, QStringLiteral("Full"));
        AddModule(app, 4);
        Trigger(app, CToolsMainFrame::ID_SAVE);
        // The file now holds the module with an empty table; the refused save must leave exactly
        // these bytes.
        const QByteArray before = ReadAll(app.ProjectPath());
        OpenModule(app, 4);
        PressKey(Qt::Key_Down);
        PressKey(Qt::Key_Down);
        TypeCell(0, 9, QStringLiteral("240")); // 480 receive bytes, then the second entry's 2 more
        ChooseCell(1, 5, FunctionName(1));     // one bit: 481
        // One box for the save and one for the download. Both stop at the buffer check, so the
        // download never gets to its own question.
        Dialogs().ExpectBox(platform::IDOK);
        Dialogs().ExpectBox(platform::IDOK);
        Trigger(app, CToolsMainFrame::ID_SAVE);
        Trigger(app, CMainFrame::ID_DOWNLOAD);
        EXPECT_EQ(Dialogs().Keys(), QStringList({"211429", "211429"}));
        EXPECT_EQ(ReadAll(app.ProjectPath()), before);
        EXPECT_TRUE(app.IsModified());

        // Cancel at the save question keeps the program and its project.
        Dialogs().ExpectBox(platform::IDCANCEL);
        // This close is tried inside the road and answered with Cancel; the one that ends the
        // program follows in RunProgram.
        app.GetMainFrame()->close();
        EXPECT_TRUE(app.GetMainFrame()->isVisible());
        EXPECT_TRUE(app.HasProject());
        // Deleting the module closes its view although it overflows; then the program closes.
        app.GetMainFrame()->GetTree()->setCurrentItem(
            app.GetMainFrame()->GetTree()->topLevelItem(0)->child(0));
        // The command works on the tree's current item, which is why the module was selected
        // first.
        app.Frame()->Slots()->OnCommand(CSlotCommands::ID_DELETE_MODULE);
        EXPECT_EQ(app.MainView()->TableView(), nullptr);
        // The project is still modified after the deletion, so the final close asks again, and No
        // lets the program end without saving.
        Dialogs().ExpectBox(platform::IDNO);
    });
}

TEST_F(PortsmithRoad, ADamagedUploadLeavesTheProjectAsItWas) {
    SimulatorOnUsb simulator;
    ASSERT_TRUE(simulator.Ready());
    CPortsmithApp app;
    RunProgram(app, QStringLiteral("1033\n"), [&] {
        NewProject(app, QStringLiteral("Kept"));
        AddModule(app, 1);
        OpenModule(app, 1);
        PressKey(Qt::Key_Down);
        Trigger(app, CToolsMainFrame::ID_SAVE);
        // A copy taken before the upload, so it shows any change the refused image might make.
        const QList<CPortsmithModuleData> modules = app.Project()->m_arrModules;

        // The controller's slot holds an image whose CRC is wrong, sent with Trellink's own download.
        QByteArray damaged = ReadAll(app.ProjectPath());
        // Flipping one bit leaves the length as it was, so only the content disagrees with the
        // stored CRC.
        damaged[50] = char(damaged[50] ^ 0x01);
        const QString raw = TempPath(QStringLiteral("damaged.bin"));
        QFile file(raw);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();
        // Sent around the application, whose own download would send the project and not this
        // damaged file.
        ASSERT_EQ(CCommunicater::Download(raw, EnumCommunicaterCmd(kDownloadCode), app.GetMainFrame(),
                                          EXECUTE_SYNC, LEVEL_BACKGROUND),
                  COMM_RESULT_DONE);
        Dialogs().ExpectBox(platform::IDOK);
        Trigger(app, CMainFrame::ID_UPLOAD);
        EXPECT_EQ(Dialogs().Keys(), QStringList{QStringLiteral("210600")});
        EXPECT_EQ(app.Project()->m_arrModules, modules);
        EXPECT_FALSE(app.IsModified());

        // With the chosen device not attached, the download names the one that would take it; No sends
        // nothing.
        app.Frame()->m_serialInfo.nUsbDevice = 9;
        CCommunicater::SetCommunicatCPPCfg(&app.Frame()->m_serialInfo, app.GetMainFrame());
        // Only the question is expected: No ends the download, and no report follows it.
        Dialogs().ExpectBox(platform::IDNO);
        Trigger(app, CMainFrame::ID_DOWNLOAD);
        // Stops here if another box came last, since the next line reads the text of that last
        // box.
        ASSERT_EQ(Dialogs().Keys().last(), QStringLiteral("3995001"));
        // The simulator is device 3, so the question must name USB3 and not the missing device 9.
        EXPECT_TRUE(Dialogs().Boxes().back().text.contains(QStringLiteral("USB3")));
        Dialogs().ExpectBox(platform::IDOK);
        // The upload still reaches the controller on device 3 although 9 is set, so it fails on
        // the image and not on the link.
        Trigger(app, CMainFrame::ID_UPLOAD);
        EXPECT_EQ(Dialogs().Keys().last(), QStringLiteral("210600")); // the damaged image is still there
        EXPECT_EQ(app.Project()->m_arrModules, modules);
        EXPECT_FALSE(app.IsModified());
        // A refused upload leaves the table view open, where a successful one closes it.
        EXPECT_NE(app.MainView()->TableView(), nullptr);
    });
}
