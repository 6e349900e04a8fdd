// The data instructions on a person's road against the controller simulator: a ladder main program with a
// string, a table and a clock instruction drawn through the wizards, compiled, downloaded and run, and
// their results watched in a new monitor table.
#include "idefixture.h"
#include "ladderdriver.h"
#include "simulatorconnection.h"
#include "simulatorprocess.h"
#include "widgetdriver.h"

#include "ladrion/ladder/lddoc.h"
#include "ladrion/ladder/lddocfactory.h"
#include "ladrion/ladder/ldview.h"
#include "ladrion/monitor/elemmonview.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"
#include "trellink/communicater.h"

#include <QDate>
#include <QPushButton>
#include <QTest>

namespace {

using Table = CElemMonViewNew;

class DataInstructionRoadTest : public IdeFixture {
protected:
    void SetUp() override {
        RegisterWorkspacePanes();
        IdeFixture::SetUp();
        UseRealLink();
        ASSERT_TRUE(StartIde());
        RegisterLadderDocTemplate();
        RegisterElemMonEditor();
        RegisterDocTemplates();
    }
    void TearDown() override {
        GetDocManager().CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CCommunicater::ClosePort();
        IdeFixture::TearDown();
    }

    // A rung on the row: an always-true LDI M100, then the instruction through its dialog.
    void Rung(CLDView* view, int row, const QString& instruction) {
        ClickLadderCell(view, row, 0);
        PlaceByWizard(view, Qt::Key_2, u"M"_qs, u"100"_qs);
        AnswerNextModal(
            [](QWidget* dialog) { QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton); });
        ASSERT_TRUE(view->OpenInstructionDialog(0, instruction)) << instruction.toStdString();
    }
};

TEST_F(DataInstructionRoadTest, StringTableAndClockResultsShowInTheMonitorTable) {
    CMainFrame* frame = theApp.GetMainFrame();
    frame->show();
    frame->resize(1280, 800);
    ASSERT_TRUE(OpenNewProject(u"Data"_qs, u"MR740"_qs, 0));
    auto* view = qobject_cast<CLDView*>(GetDocManager().GetActiveFrame()->GetActiveView());
    ASSERT_NE(view, nullptr);
    view->setFocus();
    ASSERT_NO_FATAL_FAILURE(Rung(view, 1, u"STRADD \"AB\" \"CDE\" D10"_qs));
    ASSERT_NO_FATAL_FAILURE(Rung(view, 3, u"STRLEN D10 D20"_qs));
    ASSERT_NO_FATAL_FAILURE(Rung(view, 5, u"SER D30 K5 D40 K3"_qs));
    ASSERT_NO_FATAL_FAILURE(Rung(view, 7, u"TRD D50"_qs));

    const QString model = QString::number(theApp.GetDataCenter()->GetModuleIdentifier() & 0x7FFF);
    SimulatorProcess simulator({u"--tcp"_qs, u"0"_qs, u"--model"_qs, model});
    ASSERT_TRUE(simulator.Ready());
    ConnectToSimulator(frame, simulator.Port());
    ASSERT_TRUE(DownloadAndRun(frame, Dialogs())) << Dialogs().Keys().join(u' ').toStdString();

    // The table SER searches, written as another program would: 5, 9, 5.
    CSoftAddrMap table;
    for (const auto& [element, value] :
         {std::pair{u"D30"_qs, u"5"_qs}, {u"D31"_qs, u"9"_qs}, {u"D32"_qs, u"5"_qs}}) {
        auto* record = new tagSoftAddr(element, 0, QString(), ZQM_DATA_INT, 0);
        record->m_strValue = value;
        table.SetAt(record->GetKey(), record);
    }
    ASSERT_EQ(CCommunicater::WriteElemValue(&table, nullptr, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);

    // Project tree > Monitor tables > New monitor table, the results typed in and watched.
    auto* tree = frame->findChild<CWorkSpaceTreeCtrl*>();
    ASSERT_NE(tree, nullptr);
    tree->setCurrentItem(tree->GetCategoryItem(CWorkSpaceTreeCtrl::MONITOR));
    ASSERT_TRUE(tree->RunCommand(treecmd::kNewMonitorTable));
    auto* monitor = qobject_cast<Table*>(GetDocManager().GetActiveFrame()->GetActiveView());
    ASSERT_NE(monitor, nullptr);
    CVSFlexGrid* grid = monitor->GetGrid();
    // The length of "ABCDE"; the count, first and last place of 5 and the place of the largest; the
    // clock's year and month.
    const QDate today = QDateTime::currentDateTimeUtc().date();
    const std::pair<QString, QString> watched[] = {{u"D20"_qs, u"5"_qs},
                                                   {u"D40"_qs, u"2"_qs},
                                                   {u"D41"_qs, u"0"_qs},
                                                   {u"D42"_qs, u"2"_qs},
                                                   {u"D44"_qs, u"1"_qs},
                                                   {u"D50"_qs, QString::number(today.year())},
                                                   {u"D51"_qs, QString::number(today.month())}};
    for (int row = 1; const auto& [element, value] : watched) {
        if (row == grid->Rows()) { // Down on the last row adds one
            EnterCell(*grid, row - 1, Table::COL_ELEM);
            QTest::keyClick(grid, Qt::Key_Down);
        }
        TypeIntoCell(*grid, row++, Table::COL_ELEM, element);
    }
    ASSERT_TRUE(TriggerCommand(frameid::kMonitor));
    ASSERT_TRUE(frame->IsMonitoring());
    for (int row = 1; const auto& [element, value] : watched) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                frame->PollWatchValues();
                return grid->TextMatrix(row, Table::COL_VALUE) == value;
            },
            10000))
            << grid->TextMatrix(row, Table::COL_ELEM).toStdString() << " shows "
            << grid->TextMatrix(row, Table::COL_VALUE).toStdString() << ", " << value.toStdString()
            << " wanted";
        ++row;
    }
    // scripts/screenshot asks for a picture of the table with the results.
    if (const QString picture = qEnvironmentVariable("LADRION_DATA_ROAD_PICTURE"); !picture.isEmpty()) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(frame->grab().save(picture));
    }
    ASSERT_TRUE(TriggerCommand(frameid::kMonitor));
    EXPECT_FALSE(frame->IsMonitoring());
}

} // namespace
