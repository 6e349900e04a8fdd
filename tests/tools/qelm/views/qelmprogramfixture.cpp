/*
 * Runs the whole tool inside the test process and drives it through its own commands, dialogs and
 * context menu. SetUp fills the program folder and the profile before Start lets the application
 * initialise; the helpers that go through Frame need a successful Start. Commands pass through
 * Trigger, which refreshes their states and refuses a disabled one. A modal dialog or menu holds
 * up the call that opens it, so its answer is always arranged beforehand.
 */
#include "qelmprogramfixture.h"

#include "binfolder.h"
#include "modaldriver.h"

#include "tools/common/frame/fileview.h"
#include "tools/common/frame/projectpropertydlg.h"
#include "tools/qelm/mainframe.h"
#include "tools/qelm/modulepropertydlg.h"
#include "tools/qelm/qelmapp.h"
#include "tools/qelm/qelmtree.h"

#include "platform/settings.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace qelm;

void QelmProgramFixture::SetUp() {
    QelmViewFixture::SetUp();
    // QFile::copy creates no folders and does not overwrite, so the target folder must exist and
    // hold none of these names yet.
    QDir().mkpath(ModuleDefinitionFolder());
    const QString shipped = ladrion::test::ConfigFile(QStringLiteral("qelm"));
    for (const QString& name : QDir(shipped).entryList({QStringLiteral("*.module")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(shipped + u'/' + name, ModuleDefinitionFolder() + u'/' + name));
    platform::Settings profile(QStringLiteral("PX.Qelm"));
    profile.WriteLong(QString(), QStringLiteral("Serial_Port"), kTestCom);
    profile.WriteLong(QString(), QStringLiteral("Serial_Baud"), 19200);
    profile.WriteLong(QString(), QStringLiteral("Serial_TimeOut"), 0);
}

void QelmProgramFixture::TearDown() {
    // Without a Start, or after one whose InitInstance returned false, there is no running
    // instance to end here.
    if (m_bStarted)
        m_app->ExitInstance();
    QelmViewFixture::TearDown();
}

bool QelmProgramFixture::Start(const QString& commandText) {
    m_bStarted = m_app->InitInstance(commandText);
    return m_bStarted;
}

CMainFrame* QelmProgramFixture::Frame() const {
    return m_app->GetMainFrame();
}

CQelmTree* QelmProgramFixture::Tree() const {
    return Frame()->GetProjectTree();
}

CQelmView* QelmProgramFixture::View() const {
    return Frame()->GetView();
}

QAction* QelmProgramFixture::Command(int id) const {
    return Frame()->Command(id);
}

void QelmProgramFixture::ExpectTreeWhole() {
    // Gives the event loop time to lay out the tree before its rectangles are measured.
    QTest::qWait(100);
    EXPECT_EQ(Tree()->horizontalScrollBar()->maximum(), 0) << "the tree's texts are cut";
    // Nested items are visited too; one in a collapsed branch has an empty rectangle with right
    // edge -1 and so passes.
    for (QTreeWidgetItemIterator it(Tree()); *it; ++it)
        EXPECT_LE(Tree()->visualItemRect(*it).right(), Tree()->viewport()->width())
            << (*it)->text(0).toStdString();
}

bool QelmProgramFixture::Enabled(int id) const {
    // Without the refresh, isEnabled would give the state of the last update instead of the
    // present one.
    Frame()->UpdateCommandStates();
    return Command(id)->isEnabled();
}

void QelmProgramFixture::Trigger(int id) {
    // A failed assertion leaves only this function; the calling test goes on.
    ASSERT_TRUE(Enabled(id)) << id;
    Command(id)->trigger();
}

QString QelmProgramFixture::NewProject(const QString& name) {
    const QString folder = TempPath(QStringLiteral("projects"));
    QDir().mkpath(folder);
    // Has to be written before the dialog opens, so that the project lands in the folder from
    // which the returned path is put together.
    m_app->Profile().WriteString(QString(), QStringLiteral("ProjectPath"), folder);
    AnswerNextModal([&](QWidget* dialog) {
        Control<QLineEdit>(dialog, CProjectPropertyDlg::IDC_NAME)->setText(name);
        Press(dialog, CScrollDialog::IDOK);
    });
    Trigger(CToolsMainFrame::ID_NEW);
    return folder + u'/' + name + QStringLiteral(".qelm");
}

void QelmProgramFixture::AddModule(int type, int station) {
    AnswerNextModal([&](QWidget* dialog) {
        auto* types = Control<QComboBox>(dialog, CModulePropertyDlg::IDC_TYPE);
        // For a type that is not in the list findData gives -1, which clears the selection.
        types->setCurrentIndex(types->findData(type));
        auto* stations = Control<QComboBox>(dialog, CModulePropertyDlg::IDC_STATION);
        stations->setCurrentIndex(stations->findData(station));
        Press(dialog, CScrollDialog::IDOK);
    });
    Trigger(CMainFrame::ID_ADD_MODULE);
}

void QelmProgramFixture::RunItemCommand(const QString& itemText, int command) {
    const QList<QTreeWidgetItem*> items = Tree()->findItems(itemText, Qt::MatchExactly | Qt::MatchRecursive);
    // A text that is missing or occurs twice ends the helper before a menu opens.
    ASSERT_EQ(items.size(), 1) << itemText.toStdString();
    // Scrolling comes first because visualItemRect is relative to the viewport and changes with
    // the scroll position.
    Tree()->scrollToItem(items[0]);
    const QPoint at = Tree()->visualItemRect(items[0]).center();
    // The context menu opens at the pointer; the item is chosen from it as a person would.
    QTimer::singleShot(0, [command] {
        // Runs from the event loop of the open menu, which is why the timer is started before the
        // event is sent.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* found = nullptr;
        for (QAction* action : menu->actions()) {
            // Actions are recognised by their object name, which is the command number as text, so
            // the language of the menu does not matter.
            if (action->objectName() == QString::number(command))
                found = action;
        }
        ASSERT_NE(found, nullptr) << command;
        EXPECT_TRUE(found->isEnabled()) << command;
        // Return triggers the active action, so it must be set before the key is sent.
        menu->setActiveAction(found);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, Tree()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(Tree()->viewport(), &event);
}
