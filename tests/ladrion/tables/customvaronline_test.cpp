// The user variable table online: colours of new and old rows, the values written and read once in
// batches through the link with polling paused, and the monitor cycle's collection of the visible rows.
#include "customvartestsupport.h"
#include "recordingcommlink.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/tables/varvalues.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "platform/messagebox.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Runs the table against a recording link that stands in for the controller. The link notes its
// calls and the text sent, reports each wait through onWait, can fail a chosen wait and answers
// reads from readValues. AddVars puts variables into the set as already known ones, while those
// from the fixture's AddVar count as new, and online the table treats the two differently.
// TearDown undoes in reverse: the link goes first, then monitoring and the polling pause, then the
// project.
class CustomVarOnlineTest : public CustomVarFixture {
protected:
    // The harness installs its link when the IDE starts; this one takes over from it.
    void SetUp() override {
        CustomVarFixture::SetUp();
        recording = std::make_unique<RecordingCommLink>();
    }
    void TearDown() override {
        recording.reset();
        // The main frame is reached through the global application, so a test that ended early
        // must not leave monitoring or the pause switched on.
        if (CMainFrame* frame = theApp.GetMainFrame()) {
            frame->SetMonitoring(0);
            frame->PausePolling(0);
        }
        CustomVarFixture::TearDown();
    }
    // Variables of the type straight into the set, each bound to the next D word (not a POINTER) and with
    // the new value, none of them new.
    void AddVars(int count, const QString& type, const QString& newValue = {}) {
        for (int i = 0; i < count; ++i) {
            // The number is the current size of the set, so names stay unique over several calls:
            // after two variables the next is v2.
            CVarItem* var = Set()->AddVar(QStringLiteral("v%1").arg(Set()->GetCount()));
            var->SetDataTypeByStr(type);
            if (!newValue.isEmpty())
                var->SetNewVal(newValue);
            if (type != u"POINTER")
                var->m_strAddress = QStringLiteral("D%1").arg(m_nNextWord++);
            var->m_bNew = 0;
        }
        // The variables went into the set behind the grid's back, so the rows have to be rebuilt.
        view->Reload();
    }
    // Moves on by one word per variable, whatever its type. A test that binds a variable by hand
    // sets it past those words.
    int m_nNextWord = 0;
    // The main frame and the document each keep their own monitor state, and both are switched
    // together.
    void SetMonitoring(bool on) {
        theApp.GetMainFrame()->SetMonitoring(on ? 1 : 0);
        view->GetCustomVarDoc()->SetMonitorMode(on ? 1 : 0);
    }
    int CallsOf(const QString& name) const { return int(recording->calls.count(name)); }

    std::unique_ptr<RecordingCommLink> recording;
};

TEST_F(CustomVarOnlineTest, OnlineRowsShowWhichVariablesAreNewAndOnlyNewOnesChange) {
    ASSERT_NE(NewTable(), nullptr);
    AddVars(2, u"INT"_qs);
    // Fresh is in row 3 and is the only new variable.
    AddVar(u"Fresh"_qs, u"INT"_qs);
    EXPECT_EQ(grid->CellBackColor(1, C::COL_NAME), QColor(Qt::white));

    SetMonitoring(true);
    ASSERT_TRUE(view->IsOnline());
    for (int col : {int(C::COL_NAME), int(C::COL_COMMENT)}) {
        // Grey marks rows the controller already has, yellow the new ones; the current and new
        // value columns keep a colour of their own.
        EXPECT_EQ(grid->CellBackColor(1, col), QColor(192, 192, 192)) << col;
        EXPECT_EQ(grid->CellBackColor(3, col), QColor(255, 255, 0)) << col;
    }
    for (int col : {int(C::COL_CURRENT), int(C::COL_NEW)})
        EXPECT_EQ(grid->CellBackColor(1, col), QColor(224, 255, 255)) << col;
    EXPECT_FALSE(Editable(1, C::COL_COMMENT));
    EXPECT_TRUE(Editable(1, C::COL_NEW)) << "the new value stays writable";
    EXPECT_TRUE(Editable(3, C::COL_COMMENT));

    // Asks whether the command would be enabled, without running it.
    const auto deletable = [&](int first, int last) {
        Select(first, C::COL_NAME, last, C::COL_NAME);
        CCmdUI ui(C::ID_DELETE_VAR);
        view->UpdateCommand(ui);
        return ui.IsEnabled();
    };
    // Row 2 is the old v1, and one old variable in the range is enough to block the deletion.
    EXPECT_FALSE(deletable(2, 3));
    EXPECT_TRUE(deletable(3, 3));

    SetMonitoring(false);
    EXPECT_EQ(grid->CellBackColor(1, C::COL_NAME), QColor(Qt::white));
}

TEST_F(CustomVarOnlineTest, WritesGoInBatchesWithPollingPausedAndStopAtAFailedBatch) {
    ASSERT_NE(NewTable(), nullptr);
    AddVars(450, u"INT"_qs, u"7"_qs);
    AddVars(1, u"INT"_qs); // no new value: not written
    AddVars(1, u"POINTER"_qs);
    QList<bool> paused;
    // The callback runs during each wait, so the list gets one entry per batch, taken while the
    // write is under way.
    recording->onWait = [&](const QString&) { paused << theApp.GetMainFrame()->IsPollingPaused(); };

    view->ExecuteCommand(C::ID_WRITE_ALL);
    // A batch holds up to 201 records: 450 = 201 + 201 + 48.
    EXPECT_EQ(CallsOf(u"WriteElemValueWait"_qs), 3) << "201, 201 and 48 records";
    EXPECT_EQ(paused, QList<bool>(3, true));
    EXPECT_FALSE(theApp.GetMainFrame()->IsPollingPaused());
    EXPECT_TRUE(Boxes().isEmpty());
    int written = 0;
    // Each record has one equals sign, so counting them counts records. 450 means that the two
    // variables without a new value were left out.
    for (const QString& call : recording->sent)
        written += int(call.count(u'='));
    EXPECT_EQ(written, 450);
    // A bound variable travels as its element.
    EXPECT_TRUE(recording->sent.front().contains(u" D0=7 "_qs))
        << recording->sent.front().left(80).toStdString();

    // The second of three batches fails: the first stays written, the failure is told once.
    recording->sent.clear();
    // The count starts again at zero, so that the failure hits the second wait of this command and
    // not one counted from the first run.
    recording->waitCalls = 0;
    recording->waitFailAt = 2;
    Dialogs().ExpectBox(platform::IDOK);
    view->ExecuteCommand(C::ID_WRITE_ALL);
    // The failing batch has been sent as well, but the third, with 48 records, is not.
    EXPECT_EQ(recording->sent.size(), 2);
    EXPECT_EQ(Boxes(), QStringList{u"210989"_qs});
    EXPECT_FALSE(theApp.GetMainFrame()->IsPollingPaused());

    // Only the selected rows.
    recording->sent.clear();
    // Zero switches the failure off again.
    recording->waitFailAt = 0;
    Select(2, C::COL_NEW, 3, C::COL_NEW);
    view->ExecuteCommand(C::ID_WRITE_SELECTED);
    ASSERT_EQ(recording->sent.size(), 1);
    EXPECT_EQ(recording->sent.front().count(u'='), 2);
}

TEST_F(CustomVarOnlineTest, RecordsAreKeyedByTypeAndElementOrOperandDescriptor) {
    ASSERT_NE(NewTable(), nullptr);
    AddVar(u"Ax"_qs, u"Axis"_qs);
    Type(1, C::COL_ADDRESS, u"D10"_qs);
    AddVars(1, u"DINT"_qs);
    ASSERT_EQ(view->RowItem(2)->m_strFullName, u"Ax.speed"_qs);
    // speed is the first member of Ax and so lies on D10 itself; its key joins the INT type with
    // that element.
    EXPECT_EQ(VarValueKey(*view->RowItem(2), Set()), MakeSoftAddrKey(ZQM_DATA_INT, u"D10"_qs));
    ASSERT_EQ(view->RowItem(8)->m_strFullName, u"Ax.in.a"_qs);
    // The first character of a key is the data type, so the element begins at the second; section
    // cuts off what follows a dot.
    EXPECT_EQ(VarValueKey(*view->RowItem(8), Set()).mid(1).section(u'.', 0, 0).left(1), u"D"_qs);

    // A compiled variable outside the element areas is keyed by its operand descriptor.
    CCustomVarData* merged = theApp.GetDataCenter()->GetAllVarData();
    // The copy keeps the name, loses its element address and gets an operand address instead. The
    // table's own variable is still bound to D0, so a key in descriptor form shows that the
    // compiled entry is preferred.
    std::unique_ptr<CVarItem> compiled = Set()->GetAt(1)->Copy(1);
    compiled->m_strAddress.clear();
    compiled->m_dwAddr = 0x08000020;
    merged->InsertVar(std::move(compiled));
    const QString key = VarValueKey(*Set()->GetAt(1), Set());
    // Emptied before the checks, so that a failing one cannot leave the entry in the shared set.
    merged->Release();
    ASSERT_FALSE(key.isEmpty());
    EXPECT_EQ(key.at(0).unicode(), ZQM_DATA_DINT);
    // Behind the type character come four numbers joined by ampersands.
    EXPECT_TRUE(QRegularExpression(u"^\\d+&\\d+&\\d+&\\d+$"_qs).match(key.mid(1)).hasMatch())
        << key.toStdString();
}

TEST_F(CustomVarOnlineTest, ReadOnceShowsTheValuesAndAdoptsThemOnlyWhenAsked) {
    ASSERT_NE(NewTable(), nullptr);
    AddVars(2, u"INT"_qs);
    AddVar(u"Flag"_qs, u"BOOL"_qs);
    AddVar(u"Ax"_qs, u"Axis"_qs);
    Set()->GetAt(2)->m_bNew = 0;
    Set()->GetAt(3)->m_bNew = 0;
    // The answers are stored under the same keys the view asks with: rows 1 to 3 get 11, 12 and
    // 13, and the last is then replaced by ON because Flag is a BOOL.
    for (int row = 1; row <= 3; ++row)
        recording->readValues.insert(VarValueKey(*view->RowItem(row), Set()), QString::number(10 + row));
    recording->readValues[VarValueKey(*view->RowItem(3), Set())] = u"ON"_qs;
    // v0, v1, Flag and Ax fill rows 1 to 4, so the first member of Ax is in row 5.
    const int speedRow = 5;
    ASSERT_EQ(view->RowItem(speedRow)->m_strFullName, u"Ax.speed"_qs);
    recording->readValues.insert(VarValueKey(*view->RowItem(speedRow), Set()), u"-3"_qs);
    EXPECT_TRUE(VarValueKey(*view->RowItem(4), Set()).isEmpty()) << "a structure as a whole is never read";
    // Cleared so that the checks on Modified below see only what the reading does.
    view->GetCustomVarDoc()->SetModifiedFlag(false);

    // With No the values appear in the current column only, and neither the new values nor the
    // modified flag change.
    Dialogs().ExpectBox(platform::IDNO);
    view->ExecuteCommand(C::ID_READ_ONCE);
    EXPECT_EQ(Cell(1, C::COL_CURRENT), u"11"_qs);
    EXPECT_EQ(Cell(3, C::COL_CURRENT), u"ON"_qs);
    EXPECT_EQ(Cell(speedRow, C::COL_CURRENT), u"-3"_qs);
    EXPECT_TRUE(Cell(1, C::COL_NEW).isEmpty());
    EXPECT_FALSE(Modified());
    // All values together take one call to register the elements and one to read them.
    EXPECT_EQ(CallsOf(u"WriteWatchElemWait"_qs), 1);
    EXPECT_EQ(CallsOf(u"ReadWatchElemValueWait"_qs), 1);

    // With Yes the values are also copied to the new value column and into the set, which marks
    // the table as modified.
    Dialogs().ExpectBox(platform::IDYES);
    view->ExecuteCommand(C::ID_READ_ONCE);
    EXPECT_EQ(Cell(2, C::COL_NEW), u"12"_qs);
    EXPECT_EQ(Set()->GetAt(1)->m_strNewValue, u"12"_qs);
    EXPECT_EQ(Cell(3, C::COL_NEW), u"ON"_qs);
    EXPECT_TRUE(Modified());
    EXPECT_EQ(Boxes(), (QStringList{u"1122"_qs, u"1122"_qs}));
}

TEST_F(CustomVarOnlineTest, MonitorCycleCollectsTheVisibleRowsAndHearsOfScrollAndCollapse) {
    ASSERT_NE(NewTable(), nullptr);
    AddVar(u"Ax"_qs, u"Axis"_qs);
    Type(1, C::COL_ADDRESS, u"D10"_qs);
    // Ax occupies words from D10 on, so the next variable starts at D20, clear of them.
    m_nNextWord = 20;
    AddVars(1, u"INT"_qs);
    // Only visible rows are collected, so the window must be tall enough for all of them.
    view->resize(900, 600);
    SetMonitoring(true);

    // Fills a buffer as the monitor cycle does and returns the names in it, or an empty list when
    // there is nothing to collect. The names are sorted because the map is ordered by key.
    const auto collected = [&] {
        CMonitElemBuffer buffer;
        QStringList names;
        if (!view->GetCustomVarDoc()->CollectMonitorElems(&buffer))
            return names;
        CSoftAddrMap map;
        buffer.ReadMonitBuf(map);
        for (const auto& [key, entry] : map)
            names << entry->m_strSymbol;
        names.sort();
        return names;
    };
    // Ax as a whole and the arrays and structures among its members are not read.
    EXPECT_EQ(collected(), (QStringList{u"Ax.flags[0]"_qs, u"Ax.flags[1]"_qs, u"Ax.flags[2]"_qs,
                                        u"Ax.in.a"_qs, u"Ax.in.b"_qs, u"Ax.speed"_qs, u"v1"_qs}));

    // Reset first, so that the flag found below can come only from the collapse.
    theApp.GetMainFrame()->SetWatchListChanged(0);
    grid->SetIsCollapsed(1, CVSFlexGrid::OutlineCollapsed);
    // The signal is emitted by hand after the fold made in code, and sendPostedEvents delivers
    // what was queued in response before the flag is read.
    emit grid->AfterCollapse(1, CVSFlexGrid::OutlineCollapsed);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(theApp.GetMainFrame()->IsWatchListChanged());
    EXPECT_EQ(collected(), QStringList{u"v1"_qs}) << "folded members are hidden";

    // The cycle's values reach column 8 of the visible rows.
    CMonitElemBuffer buffer;
    ASSERT_TRUE(view->GetCustomVarDoc()->CollectMonitorElems(&buffer));
    CSoftAddrMap map;
    buffer.ReadMonitBuf(map);
    for (const auto& [key, entry] : map)
        entry->m_strValue = u"42"_qs;
    // Writes the changed map back into the buffer, which is where UpdateMonitorValues takes the
    // values from.
    buffer.WriteMonitBuf(map, 1);
    view->GetCustomVarDoc()->UpdateMonitorValues(&buffer);
    // The last row is the spare one, so v1 is in the row before it.
    EXPECT_EQ(Cell(grid->Rows() - 2, C::COL_CURRENT), u"42"_qs);
}

} // namespace
