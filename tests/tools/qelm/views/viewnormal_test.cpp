// The parameter table of the shipped module types against the pymodbus slave on a socat pair (stations 1
// and 2), and against a module end of our own where the test counts what the module is asked.

#include "qelmviewfixture.h"

#include "modaldriver.h"
#include "pymodbusslaveprocess.h"
#include "socatptypair.h"

#include "tools/qelm/core/commodbus.h"
#include "tools/qelm/core/communicater.h"
#include "tools/qelm/qelmapp.h"
#include "tools/qelm/table/viewnormal.h"

#include "baslet/widgets/tiplistctrl.h"
#include "platform/serialpath.h"
#include "platform/settings.h"
#include "platform/wait.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

using namespace qelm;

namespace {

using qelm::CFunParameter;

class ViewNormalTest : public QelmViewFixture {
protected:
    // The view of a group (by its position in the module) shown as a person sees it.
    CViewNormal& Show(int type, int groupIndex, int station = 1) {
        m_module = ShippedModule(type, station);
        m_view = std::make_unique<CViewNormal>();
        m_view->m_pModule = &m_module;
        m_view->m_pGroup = &m_module.m_arrGroups[groupIndex];
        m_view->m_nGroupNumber = m_view->m_pGroup->m_nNumber;
        m_view->resize(1000, 500);
        m_view->show();
        return *m_view;
    }
    // The slave's register, read by a request of the test's own.
    std::uint16_t SlaveRegister(int station, std::uint16_t address) {
        CFunParameter scratch;
        scratch.m_wAddress = address;
        auto list = std::make_shared<qelm::CComModbusData>();
        list->AddRequest(0, &scratch, station, 3, 1, 1);
        EXPECT_EQ(qelm::CCommunicater::Instance().RunRequests(list, nullptr, true), 0);
        return std::uint16_t(scratch.m_dwValues[0]);
    }
    void StartSlave() {
        m_pair = std::make_unique<SocatPtyPair>();
        ASSERT_TRUE(m_pair->Ready());
        m_slave = std::make_unique<PymodbusSlave>(QStringList{m_pair->Second(), u"--stations"_qs, u"1,2"_qs});
        ASSERT_TRUE(m_slave->Ready()) << m_slave->Output().toStdString();
        platform::SetSerialDevicePath(kTestCom, m_pair->First());
    }
    int Row(const QString& name) const {
        for (int r = 0; r < m_view->List()->rowCount(); ++r)
            if (m_view->List()->item(r, 1)->text() == name)
                return r;
        return -1;
    }
    QString Cell(const QString& name, int channel) const {
        return m_view->List()->item(Row(name), CViewNormal::kFirstValueColumn + channel)->text();
    }
    // A double click on the cell, as a person opens its editor.
    void DoubleClick(int row, int column) {
        QTableWidget* list = m_view->List();
        const QPoint at = list->visualItemRect(list->item(row, column)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    // The cell editor shown (one that ended may wait for its deletion).
    template <typename T> T* Editor(int id) const {
        for (T* editor : m_view->List()->viewport()->findChildren<T*>(QString::number(id)))
            if (editor->isVisible())
                return editor;
        return nullptr;
    }
    void TypeIntoEditor(const QString& text) {
        auto* edit = Editor<QLineEdit>(CViewNormal::IDC_EDIT);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    qelm::CQelmModuleData m_module;
    std::unique_ptr<CViewNormal> m_view;
    std::unique_ptr<SocatPtyPair> m_pair;
    std::unique_ptr<PymodbusSlave> m_slave;
};

TEST_F(ViewNormalTest, ColumnsPerChannelAndNoRowsForHiddenParameters) {
    CViewNormal& one = Show(102, 0);
    QTableWidget* list = one.List();
    ASSERT_EQ(list->columnCount(), 7);
    EXPECT_EQ(list->horizontalHeaderItem(6)->text(), u"Value"_qs);
    EXPECT_EQ(list->horizontalHeaderItem(1)->text(), u"Parameter"_qs);
    // Nine parameters, the control word's four bit fields below it; the hidden trim and its bit have none.
    EXPECT_EQ(list->rowCount(), 13);
    EXPECT_EQ(Row(u"Factory trim"_qs), -1);
    EXPECT_EQ(Row(u"Trim lock"_qs), -1);
    const int control = Row(u"P11-Control word"_qs);
    ASSERT_GE(control, 0);
    EXPECT_EQ(one.CellImage(control, 0), CViewNormal::IMG_BITS_SHOWN);
    EXPECT_EQ(list->item(control + 1, 1)->text(), u"Enable"_qs);
    EXPECT_EQ(one.CellImage(control + 1, 1), CViewNormal::IMG_BIT_FIELD);
    EXPECT_EQ(Cell(u"Control mode"_qs, 0), u"1:PID"_qs);
    // A click on column 0 hides the bit fields, a second shows them again.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(control, 0)).center());
    EXPECT_EQ(list->rowCount(), 9);
    EXPECT_EQ(one.CellImage(control, 0), CViewNormal::IMG_BITS_HIDDEN);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(control, 0)).center());
    EXPECT_EQ(list->rowCount(), 13);
    EXPECT_FALSE(one.Commands()->isVisibleTo(&one));

    CViewNormal& four = Show(101, 1);
    QStringList headers;
    for (int c = 6; c < four.List()->columnCount(); ++c)
        headers.append(four.List()->horizontalHeaderItem(c)->text());
    EXPECT_EQ(headers, (QStringList{u"CH0"_qs, u"CH1"_qs, u"CH2"_qs, u"CH3"_qs}));
    // The columns share the table's width: the value columns take what the describing ones leave.
    int total = 0;
    for (int c = 0; c < four.List()->columnCount(); ++c)
        total += four.List()->columnWidth(c);
    EXPECT_LE(total, four.List()->viewport()->width());
    EXPECT_GT(total, four.List()->viewport()->width() - 40);
    EXPECT_EQ(four.List()->columnWidth(6), four.List()->columnWidth(9));
    EXPECT_EQ(CViewNormal::ValueColumnWidth(1000, 4), (700 - 335) / 4);
    EXPECT_EQ(CViewNormal::ValueColumnWidth(400, 16), 60);
}

// The long ranges and defaults of the alarm controller's first group show whole, by the font's measure and
// without the tip of a cut text, in a wide view and in a narrow one; the value columns take the rest.
TEST_F(ViewNormalTest, DescribingColumnsFitTheirTextsAndTheValuesTakeTheRest) {
    for (const int width : {1000, 640}) {
        CViewNormal& view = Show(102, 0);
        view.resize(width, 500);
        QApplication::processEvents();
        CTipListCtrl* list = view.List();
        const QFontMetrics heading = list->horizontalHeader()->fontMetrics();
        for (int c = 1; c < CViewNormal::kFirstValueColumn; ++c) {
            const QString title = list->horizontalHeaderItem(c)->text();
            EXPECT_GE(list->columnWidth(c), heading.horizontalAdvance(title)) << title.toStdString();
            for (int r = 0; r < list->rowCount(); ++r) {
                const QTableWidgetItem* item = list->item(r, c);
                const int image = item->icon().isNull() ? 0 : list->iconSize().width();
                const std::string where = item->text().toStdString() + " at " + std::to_string(width);
                EXPECT_GE(list->columnWidth(c), list->fontMetrics().horizontalAdvance(item->text()) + image)
                    << where;
                EXPECT_EQ(list->TipTextAt(list->visualItemRect(item).center()), QString()) << where;
            }
        }
        EXPECT_GE(list->columnWidth(CViewNormal::kFirstValueColumn), 60);
        if (width == 1000) {
            int total = 0;
            for (int c = 0; c < list->columnCount(); ++c)
                total += list->columnWidth(c);
            EXPECT_LE(total, list->viewport()->width());
            EXPECT_GT(total, list->viewport()->width() - 40);
        }
    }
}

TEST_F(ViewNormalTest, TheCommandBoxListsCommandKindsAlsoWhenHidden) {
    CViewNormal& view = Show(103, 0);
    QStringList entries;
    for (int i = 0; i < view.Commands()->count(); ++i)
        entries.append(view.Commands()->itemText(i));
    EXPECT_EQ(entries,
              (QStringList{u"Choose a command"_qs, u"K10-Save parameters"_qs, u"K11-Start auto-tune"_qs,
                           u"K12-Stop auto-tune"_qs, u"K13-Restore factory settings"_qs,
                           u"K14-Clear alarm history"_qs, u"K15-Restart module"_qs,
                           u"K16-Unlock service mode"_qs, u"K17-Apply run mode"_qs}));
    EXPECT_EQ(Row(u"K16-Unlock service mode"_qs), -1);
    // The bit fields of the run mode belong to the register, not to the command at its address.
    const int runMode = Row(u"P22-Run mode"_qs);
    ASSERT_GE(runMode, 0);
    EXPECT_EQ(view.List()->item(runMode + 1, 1)->text(), u"Run"_qs);
}

TEST_F(ViewNormalTest, CommandsWriteTheirValueAndTheDangerousOnesAskFirst) {
    RegisterImage registers;
    FakeModule module(kTestCom, [&](const QByteArray& r) { return registers.Answer(r); });
    ASSERT_TRUE(module.Ready());
    CViewNormal& view = Show(103, 0);
    const auto choose = [&](const QString& text) {
        view.Commands()->setCurrentIndex(view.Commands()->findText(text));
        emit view.Commands()->activated(view.Commands()->currentIndex());
        EXPECT_EQ(view.Commands()->currentIndex(), 0);
    };
    choose(u"K10-Save parameters"_qs);
    EXPECT_EQ(registers.Value(1, 0x2000), 1);
    Dialogs().ExpectBox(platform::IDNO);
    choose(u"K13-Restore factory settings"_qs);
    EXPECT_EQ(registers.Value(1, 0x2003), 0x2003);
    Dialogs().ExpectBox(platform::IDYES);
    choose(u"K13-Restore factory settings"_qs);
    EXPECT_EQ(registers.Value(1, 0x2003), 0xA5A5);
    Dialogs().ExpectBox(platform::IDYES);
    choose(u"K16-Unlock service mode"_qs);
    EXPECT_EQ(registers.Value(1, 0x2006), 0x5A5A);
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"211265"_qs, u"211265"_qs, u"211265"_qs}));
}

TEST_F(ViewNormalTest, ReadAllShowsTheSlavesValuesAndEditsReachItsRegisters) {
    StartSlave();
    CViewNormal& view = Show(102, 0);
    Press(&view, CViewNormal::IDC_READ_ALL);
    // Each register holds its own address; a 32-bit value spans two, the high one first.
    EXPECT_EQ(Cell(u"P14-Alarm delay"_qs, 0), u"4100"_qs);
    EXPECT_EQ(Cell(u"P15-Operating hours"_qs, 0), QString::number(0x10101011u));
    EXPECT_EQ(Cell(u"P17-Serial number"_qs, 0), u"10141015"_qs);
    EXPECT_EQ(view.CellImage(Row(u"P14-Alarm delay"_qs), 1), CViewNormal::IMG_TRANSFERRED);
    // The control word 0x1001 splits into its bit fields.
    EXPECT_EQ(Cell(u"P11-Control word"_qs, 0), u"1001"_qs);
    EXPECT_EQ(Cell(u"Filter level"_qs, 0), u"0"_qs);

    // A typed value goes to the module at once.
    DoubleClick(Row(u"P14-Alarm delay"_qs), 6);
    ASSERT_EQ(view.EditKind(), 1);
    TypeIntoEditor(u"42"_qs);
    EXPECT_EQ(view.EditKind(), 0);
    EXPECT_EQ(Cell(u"P14-Alarm delay"_qs, 0), u"42"_qs);
    EXPECT_EQ(SlaveRegister(1, 0x1004), 42);

    // A bit field is merged into its register, which is written whole.
    DoubleClick(Row(u"Filter level"_qs), 6);
    TypeIntoEditor(u"9"_qs);
    EXPECT_EQ(SlaveRegister(1, 0x1001), 0x1001 | 9 << 3);
    EXPECT_EQ(Cell(u"P11-Control word"_qs, 0), u"1049"_qs);

    // A choice is written as soon as it is made.
    DoubleClick(Row(u"P10-Input type"_qs), 6);
    ASSERT_EQ(view.EditKind(), 2);
    auto* box = Editor<QComboBox>(CViewNormal::IDC_CHOICE);
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(2);
    emit box->activated(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.EditKind(), 0);
    EXPECT_EQ(SlaveRegister(1, 0x1000), 2);
    EXPECT_EQ(Cell(u"P10-Input type"_qs, 0), u"2:Type J"_qs);
    EXPECT_TRUE(Dialogs().Keys().isEmpty());
}

TEST_F(ViewNormalTest, ABitFieldEditWritesTheParentRegisterOfThatChannelOnly) {
    StartSlave();
    CViewNormal& view = Show(102, 1, 2);
    Press(&view, CViewNormal::IDC_READ_ALL);
    const int hysteresis = Row(u"Hysteresis"_qs);
    ASSERT_GE(hysteresis, 0);
    DoubleClick(hysteresis, 7);
    TypeIntoEditor(u"5"_qs);
    EXPECT_EQ(SlaveRegister(2, 0x1101), (0x1101 & ~0x0F00) | 5 << 8);
    EXPECT_EQ(SlaveRegister(2, 0x1100), 0x1100);
}

TEST_F(ViewNormalTest, RejectedReadOnlyAndUnreachableCases) {
    RegisterImage registers;
    FakeModule module(kTestCom, [&](const QByteArray& r) { return registers.Answer(r); });
    ASSERT_TRUE(module.Ready());
    CViewNormal& view = Show(102, 0);
    // A value outside the limits: "211206", the value as it was, nothing sent.
    DoubleClick(Row(u"P13-Display brightness"_qs), 6);
    Dialogs().ExpectBox(platform::IDOK);
    TypeIntoEditor(u"200"_qs);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"211206"_qs});
    EXPECT_EQ(Cell(u"P13-Display brightness"_qs, 0), u"80"_qs);
    EXPECT_EQ(module.Requests(), 0);
    // A read-only row opens no editor and cannot be written.
    const int status = Row(u"P12-Status flags"_qs);
    DoubleClick(status, 6);
    EXPECT_EQ(view.EditKind(), 0);
    view.List()->setCurrentCell(status, 1);
    EXPECT_FALSE(view.IsCommandEnabled(CViewNormal::ID_WRITE));
    view.List()->setCurrentCell(Row(u"Enable"_qs), 1);
    EXPECT_TRUE(view.IsCommandEnabled(CViewNormal::ID_WRITE));
    // Enter edits the focused row's value in a table of one channel.
    QTest::keyClick(view.List(), Qt::Key_Return);
    EXPECT_EQ(view.EditKind(), 2);
    Editor<QComboBox>(CViewNormal::IDC_CHOICE)->hidePopup();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.EditKind(), 0);

    // A failed request marks its row only; an unreachable station says so and reads nothing.
    registers.Fail(0x1004);
    Press(&view, CViewNormal::IDC_READ_ALL);
    EXPECT_EQ(view.CellImage(Row(u"P14-Alarm delay"_qs), 1), CViewNormal::IMG_FAILED);
    EXPECT_EQ(view.CellImage(Row(u"P13-Display brightness"_qs), 1), CViewNormal::IMG_TRANSFERRED);
    m_module.m_nStation = 5;
    Dialogs().ExpectBox(platform::IDOK);
    const int before = module.Requests();
    Press(&view, CViewNormal::IDC_READ_ALL);
    EXPECT_EQ(Dialogs().Keys().last(), u"211201"_qs);
    EXPECT_EQ(module.Requests(), before + 1);
}

TEST_F(ViewNormalTest, ACancelledReadAllMarksTheRowsNotReadAsCancelled) {
    RegisterImage registers;
    registers.delayMs = 100;
    FakeModule module(kTestCom, [&](const QByteArray& r) { return registers.Answer(r); });
    ASSERT_TRUE(module.Ready());
    CViewNormal& view = Show(102, 0);
    AnswerNextModal([](QWidget* progress) { static_cast<QDialog*>(progress)->reject(); });
    Dialogs().ExpectBox(platform::IDYES);
    Press(&view, CViewNormal::IDC_READ_ALL);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"211204"_qs});
    EXPECT_EQ(view.CellImage(Row(u"P10-Input type"_qs), 1), CViewNormal::IMG_TRANSFERRED);
    EXPECT_EQ(view.CellImage(Row(u"P18-Output mask"_qs), 1), CViewNormal::IMG_CANCELLED);
    EXPECT_EQ(Cell(u"P18-Output mask"_qs, 0), u"11"_qs);
}

TEST_F(ViewNormalTest, TheFocusedRowsDescriptionGoesToTheStatusBar) {
    QMainWindow frame;
    frame.statusBar();
    frame.show();
    CViewNormal& view = Show(102, 0);
    view.List()->setCurrentCell(Row(u"Filter level"_qs), 1);
    EXPECT_EQ(frame.statusBar()->currentMessage(), u"Strength of the input filter, 0 to 15."_qs);
}

TEST_F(ViewNormalTest, ReadOnlyRowsAreGreyAndOnlyTheFocusedRowIsMarked) {
    CViewNormal& view = Show(102, 0);
    QTableWidget* list = view.List();
    const auto background = [list](int row) {
        const QRect cell = list->visualItemRect(list->item(row, 3));
        return list->viewport()->grab().toImage().pixelColor(cell.left() + 2, cell.top() + 2);
    };
    const int status = Row(u"P12-Status flags"_qs);
    const int delay = Row(u"P14-Alarm delay"_qs);
    list->setCurrentCell(delay, 1);
    // A selected row that does not have the focus is not marked.
    list->selectionModel()->select(list->model()->index(status, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(background(status), QColor(224, 224, 224));
    EXPECT_EQ(background(delay), QColor(30, 144, 255));
    EXPECT_EQ(background(Row(u"P10-Input type"_qs)), QColor(Qt::white));
}

TEST_F(ViewNormalTest, OpeningAGroupReadsItWhenTheOptionSaysSo) {
    RegisterImage registers;
    FakeModule module(kTestCom, [&](const QByteArray& r) { return registers.Answer(r); });
    ASSERT_TRUE(module.Ready());
    CViewNormal& view = Show(102, 0);
    view.OnGroupOpened();
    EXPECT_EQ(module.Requests(), 0);
    m_app->Profile().WriteLong(QString(), u"OpenReadParam"_qs, 1);
    view.OnGroupOpened();
    EXPECT_EQ(Cell(u"P14-Alarm delay"_qs, 0), u"4100"_qs);
    // The read on opening shows no message when the module does not answer.
    m_module.m_nStation = 9;
    view.OnGroupOpened();
    EXPECT_TRUE(Dialogs().Keys().isEmpty());
}

TEST_F(ViewNormalTest, EnterInATableOfTwoChannelsOpensNoEditor) {
    CViewNormal& view = Show(102, 1);
    view.List()->setCurrentCell(Row(u"C11-Alarm limit"_qs), 1);
    QTest::keyClick(view.List(), Qt::Key_Return);
    EXPECT_EQ(view.EditKind(), 0);
}

TEST_F(ViewNormalTest, TheCyclicReadAsksOnceASecondAndFollowsAStationChange) {
    RegisterImage registers({1, 2});
    FakeModule module(kTestCom, [&](const QByteArray& r) { return registers.Answer(r); });
    ASSERT_TRUE(module.Ready());
    CViewNormal& view = Show(102, 0);
    view.StartCycle();
    ASSERT_TRUE(view.m_bRunning);
    EXPECT_FALSE(view.GetDlgItem(CViewNormal::IDC_READ_ALL)->isEnabled());
    EXPECT_FALSE(view.OnUpdateCycle(true));
    EXPECT_TRUE(view.OnUpdateCycle(false));
    registers.Set(1, 0x1004, 77);
    platform::WaitMs(5000);
    // One cycle at the start and one a second: six over five seconds, give or take one.
    EXPECT_NEAR(registers.Probes(1), 6, 1);
    EXPECT_EQ(Cell(u"P14-Alarm delay"_qs, 0), u"77"_qs);
    m_module.m_nStation = 2;
    platform::WaitMs(1200);
    EXPECT_GE(registers.Probes(2), 1);
    EXPECT_EQ(std::uint8_t(module.LastRequest()[0]), 2);
    view.StopCycle();
    EXPECT_FALSE(view.m_bRunning);
    EXPECT_TRUE(view.GetDlgItem(CViewNormal::IDC_READ_ALL)->isEnabled());
    EXPECT_EQ(qelm::CCommunicater::Instance().OpenCount(), 0);
}

} // namespace
