#pragma once
// The sequence monitor's tests: the tools harness, a simulator on loopback TCP when a test asks for one,
// and the moves a person makes in the main dialog.

#include "toolsfixture.h"

#include "modaldriver.h"
#include "simulatorlink.h"
#include "simulatorprocess.h"
#include "simulatorproject.h"

#include "tools/stepwatch/stepwatchdlg.h"

#include "trellink/communicater.h"

#include "baslet/elements/elementtypes.h"
#include "baslet/elements/softaddr.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/wait.h"
#include "platform/widgets/chart/chartlineserie.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

class StepwatchFixture : public ToolsFixture {
protected:
    void TearDown() override {
        m_dialog.reset();
        CCommunicater::Destroy();
        m_sim.reset();
        ToolsFixture::TearDown();
    }
    // The main dialog shown in process, as its program shows it (no Sequence.data yet).
    void OpenDialog() {
        m_dialog = std::make_unique<stepwatch::CStepwatchDlg>();
        m_dialog->OnInitDialog();
        m_dialog->show();
        QCoreApplication::processEvents();
    }
    QString Transcript() const { return TempPath(u"transcript.txt"_qs); }
    void StartSimulator(const QStringList& options) {
        m_sim = std::make_unique<SimulatorProcess>(
            QStringList{u"--tcp"_qs, u"0"_qs, u"--transcript"_qs, Transcript()} + options);
        ASSERT_TRUE(m_sim->Ready());
        LinkFacadeToSimulator(m_sim->Port());
    }
    // The simulator running a program compiled here: D0 counts the scans, M0 changes every 100 scans.
    void StartSimulatorWithProgram() {
        SimulatorProject project(TempPath(u"project"_qs));
        ASSERT_TRUE(project.Ready());
        const QString messages =
            project.Compile({{"MAIN", FILE_TYPE_IL, FILE_CATEGORY_MAIN,
                              "LD SM0\nINC D0\nLD SM0\nINC D1\n"
                              "LD>= D1 K100\nANI M0\nOUT M2\nLD>= D1 K100\nAND M0\nOUT M3\n"
                              "LD M2\nSET M0\nLD M3\nRST M0\nLD>= D1 K100\nMOV K0 D1\nEND"}});
        ASSERT_TRUE(messages.isEmpty()) << messages.toStdString();
        ASSERT_NO_FATAL_FAILURE(StartSimulator({u"--program"_qs, project.ReleaseFolder()}));
        // The controller runs its program, as a person finds it.
        ASSERT_EQ(CCommunicater::SingleCommand(CMD_RUN, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
                  COMM_RESULT_DONE);
        CCommunicater::CloseCPPSerialPort();
    }
    // An element's value as the simulator holds it.
    QString ReadElement(const QString& element, int type = ZQM_DATA_INT) const {
        LinkFacadeToSimulator(m_sim->Port());
        CSoftAddrMap map;
        auto* entry = new tagSoftAddr(element, 0, QString(), type, 0);
        map.SetAt(entry->GetKey(), entry);
        if (CCommunicater::ReadElemValue(&map, nullptr, EXECUTE_SYNC, LEVEL_URGENT) != 1)
            return u"<failed>"_qs;
        CCommunicater::CloseCPPSerialPort();
        return map.Find(MakeSoftAddrKey(type, element))->m_strValue;
    }

    static CVSFlexGrid* Table(QWidget* dialog) {
        return Control<CVSFlexGrid>(dialog, stepwatch::CStepwatchDlg::IDC_TABLE);
    }
    static void Command(QWidget* dialog, int id) {
        dialog->findChild<QAction*>(QString::number(id))->trigger();
    }
    // A click on a cell of the table; row 0 is the header.
    static void ClickCell(QWidget* dialog, int row, int col) {
        CVSFlexGrid* table = Table(dialog);
        if (row == 0) {
            QHeaderView* header = table->horizontalHeader();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) / 2,
                                     header->height() / 2));
            return;
        }
        const QRect cell = table->visualRect(table->model()->index(row, col));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Types a channel name into the name cell of a row and ends the edit with Enter.
    static void TypeName(QWidget* dialog, int row, const QString& name) {
        CVSFlexGrid* table = Table(dialog);
        table->Select(row, stepwatch::CStepwatchDlg::COL_NAME);
        table->EditCell();
        QLineEdit* editor = table->GetEditor();
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor hands its text over once its events have run.
        platform::WaitUntil([table] { return !table->IsEditing(); }, 2000);
        QCoreApplication::processEvents();
    }
    static void WriteThroughPanel(QWidget* dialog, const QString& address, const QString& value) {
        for (const auto& [id, text] : {std::pair{int(stepwatch::CStepwatchDlg::IDC_WRITE_ADDRESS), address},
                                       {int(stepwatch::CStepwatchDlg::IDC_WRITE_VALUE), value}}) {
            auto* edit = Control<QLineEdit>(dialog, id);
            edit->selectAll();
            QTest::keyClicks(edit, text);
        }
        QTest::mouseClick(Control<QPushButton>(dialog, stepwatch::CStepwatchDlg::IDC_WRITE), Qt::LeftButton);
    }
    // Waits (events flowing, so the blocks of message 1444 arrive) until the series holds count points.
    static bool WaitForPoints(stepwatch::CStepwatchDlg* dialog, int series, size_t count) {
        return platform::WaitUntil([&] { return dialog->Serie(series)->GetPointsCount() >= count; }, 20000) ==
               platform::WaitResult::Done;
    }
    // scripts/screenshot asks for the picture by naming its file.
    static void SavePicture(QWidget* dialog) {
        const QString file = qEnvironmentVariable("LADRION_STEPWATCH_PICTURE");
        if (file.isEmpty())
            return;
        // Wide enough for the whole toolbar, as a person would enlarge the window.
        dialog->resize(1280, 720);
        QTest::qWait(50);
        EXPECT_TRUE(dialog->grab().save(file));
    }

    std::unique_ptr<SimulatorProcess> m_sim;
    std::unique_ptr<stepwatch::CStepwatchDlg> m_dialog;
};
