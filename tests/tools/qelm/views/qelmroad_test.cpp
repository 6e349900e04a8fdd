// The module tool's road as a person walks it, through its run function, against the pymodbus slave on a
// socat pair: a new project, a module, the link, a group read, an edit written, the cyclic read following
// the slave, save, close and the project back from the recent files. Under xcb with LADRION_QELM_PICTURE
// naming a file, the window with the group read is drawn there.
#include "qelmprogramfixture.h"

#include "modaldriver.h"
#include "pymodbusslaveprocess.h"
#include "socatptypair.h"

#include "tools/qelm/core/commodbus.h"
#include "tools/qelm/core/communicater.h"
#include "tools/qelm/link/comsettingdlg.h"
#include "tools/qelm/mainframe.h"
#include "tools/qelm/qelmapp.h"
#include "tools/qelm/qelmtree.h"
#include "tools/qelm/qelmview.h"
#include "tools/qelm/table/viewnormal.h"

#include "baslet/widgets/serialportmapdlg.h"
#include "baslet/widgets/tiplistctrl.h"
#include "platform/messagebox.h"
#include "platform/serialpath.h"
#include "platform/settings.h"
#include "platform/wait.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

using namespace qelm;

namespace {

constexpr std::uint16_t kAlarmDelay = 0x1004;

class QelmRoadTest : public QelmProgramFixture {
protected:
    // A register of the slave, read or written by a request of the test's own on the shared line.
    std::uint16_t Register(std::uint16_t address, int write = -1) {
        qelm::CFunParameter scratch;
        scratch.m_wAddress = address;
        scratch.m_dwValues[0] = std::uint32_t(std::max(write, 0));
        auto list = std::make_shared<qelm::CComModbusData>();
        list->AddRequest(0, &scratch, 1, write < 0 ? 3 : 6, 1, 1);
        EXPECT_EQ(qelm::CCommunicater::Instance().RunRequests(list, nullptr, true), 0);
        return std::uint16_t(scratch.m_dwValues[0]);
    }
    CViewNormal* Table() const { return qobject_cast<CViewNormal*>(View()->GetGroupView()); }
    QString Cell(const QString& name) const {
        CTipListCtrl* list = Table()->List();
        for (int row = 0; row < list->rowCount(); ++row) {
            if (list->item(row, 1)->text() == name)
                return list->item(row, CViewNormal::kFirstValueColumn)->text();
        }
        return {};
    }
    void DoubleClick(QAbstractItemView* view, const QRect& rect) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void Walk(const QString& device);
};

void QelmRoadTest::Walk(const QString& device) {
    const QString path = NewProject(u"road"_qs);
    ASSERT_TRUE(m_app->HasProject());
    AddModule(102, 1);

    // The link: COM7 mapped from the dialog to the pty's end, found by the probe of the module's station.
    AnswerNextModal([&](QWidget* dialog) {
        AnswerNextModal([&](QWidget* map) {
            Control<QLineEdit>(map, CSerialPortMapDlg::IDC_COM_NAME)->setText(u"COM7"_qs);
            auto* path = Control<QLineEdit>(map, CSerialPortMapDlg::IDC_DEVICE_PATH);
            path->selectAll();
            QTest::keyClicks(path, device);
            Press(map, CScrollDialog::IDOK);
        });
        Press(dialog, CComSettingDlg::IDC_MAP);
        auto* ports = Control<QComboBox>(dialog, CComSettingDlg::IDC_PORT);
        EXPECT_EQ(ports->currentText(), u"COM7 (%1)"_qs.arg(device));
        Press(dialog, CScrollDialog::IDOK);
    });
    Dialogs().ExpectBox(platform::IDOK);
    Trigger(CMainFrame::ID_LINK_SETTINGS);
    EXPECT_EQ(m_app->Profile().ReadLong(QString(), u"Serial_Port"_qs), kTestCom);

    // The module's first group, by a double-click in the tree.
    QTreeWidgetItem* group = Tree()->topLevelItem(0)->child(0)->child(0);
    DoubleClick(Tree(), Tree()->visualItemRect(group));
    ASSERT_NE(Table(), nullptr);
    Press(Table(), CViewNormal::IDC_READ_ALL);
    EXPECT_EQ(Cell(u"P14-Alarm delay"_qs), u"4100"_qs) << "each register holds its own address";
    ExpectTreeWhole();
    if (const QString picture = qEnvironmentVariable("LADRION_QELM_PICTURE"); !picture.isEmpty()) {
        Frame()->resize(1500, 640);
        QTest::qWait(100);
        EXPECT_TRUE(Frame()->grab().save(picture));
    }

    // A value typed into its cell is written at once.
    CTipListCtrl* list = Table()->List();
    int row = 0;
    while (row < list->rowCount() && list->item(row, 1)->text() != u"P14-Alarm delay"_qs)
        ++row;
    DoubleClick(list, list->visualItemRect(list->item(row, CViewNormal::kFirstValueColumn)));
    QLineEdit* edit = nullptr;
    for (QLineEdit* candidate :
         list->viewport()->findChildren<QLineEdit*>(QString::number(CViewNormal::IDC_EDIT)))
        if (candidate->isVisible())
            edit = candidate;
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, u"42"_qs);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Register(kAlarmDelay), 42);
    EXPECT_EQ(Cell(u"P14-Alarm delay"_qs), u"42"_qs);

    // The cyclic read follows the slave within two cycles.
    Trigger(CMainFrame::ID_START_CYCLE);
    ASSERT_TRUE(Table()->m_bRunning);
    Register(kAlarmDelay, 4321);
    EXPECT_EQ(platform::WaitUntil([&] { return Cell(u"P14-Alarm delay"_qs) == u"4321"_qs; }, 2200),
              platform::WaitResult::Done);
    Trigger(CMainFrame::ID_STOP_CYCLE);
    EXPECT_FALSE(Table()->m_bRunning);

    Trigger(CToolsMainFrame::ID_SAVE);
    EXPECT_FALSE(m_app->IsModified());
    Trigger(CToolsMainFrame::ID_CLOSE);
    EXPECT_FALSE(m_app->HasProject());
    EXPECT_EQ(Tree()->topLevelItemCount(), 0);

    // Back from the recent files of the file menu.
    QMenu* file = Frame()->menuBar()->actions().first()->menu();
    emit file->aboutToShow();
    QAction* recent = nullptr;
    for (QAction* action : file->actions())
        if (action->objectName() == u"57616"_qs)
            recent = action;
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(recent->text().endsWith(path));
    recent->trigger();
    ASSERT_TRUE(m_app->HasProject());
    ASSERT_EQ(m_app->GetProject()->m_arrModules.size(), 1);
    qelm::CQelmModuleData& module = m_app->GetProject()->m_arrModules[0];
    EXPECT_EQ(module.m_nTypeId, 102);
    EXPECT_EQ(module.m_nStation, 1);
    EXPECT_EQ(module.FindParameter(kAlarmDelay)->m_dwValues[0], 4321u);
    EXPECT_EQ(Tree()->topLevelItem(0)->child(0)->text(0), u"1 - TM-2A alarm controller"_qs);
}

TEST_F(QelmRoadTest, NewProjectModuleLinkReadEditCycleSaveAndReopen) {
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ready());
    PymodbusSlave slave({pair.Second(), u"--stations"_qs, u"1"_qs});
    ASSERT_TRUE(slave.Ready()) << slave.Output().toStdString();
    m_app->Profile().WriteLong(QString(), u"Serial_Port"_qs, 1);

    // The road runs inside the program's own event loop; the window's close ends it.
    QTimer::singleShot(0, [&] {
        Walk(pair.First());
        m_app->DiscardProject();
        Frame()->close();
    });
    EXPECT_EQ(m_app->Run(u"1033\n"_qs), 0);
}

} // namespace
