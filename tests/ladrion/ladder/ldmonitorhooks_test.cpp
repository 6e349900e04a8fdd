// Monitoring hooks of the ladder document with the real IL verifier of a model, a real monitor buffer
// and the visible area given by a stand-in view.

#include "ldmodelfixture.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/elements/varitem.h"

#include <QSet>

namespace {

using namespace ldtest;

// Connects a document with a real buffer, a recorder for its messages and a view whose visible
// area the test chooses. A test places elements, shows some rows, collects their operands into the
// buffer and, for values, writes the buffer and lets the document take them back.
class LDMonitorHooksTest : public LadderModelFixture {
protected:
    void SetUp() override {
        // The base comes first: it loads the model and sets the grid on which the rows and the
        // margin below depend.
        LadderModelFixture::SetUp();
        CLDDoc::SetMonitorReceiver(&recorder);
        doc->AddView(&view);
        doc->SetLeftMargin(40);
    }
    void TearDown() override {
        // The document belongs to the base class and would outlive the view and recorder declared
        // here. It is released while both still exist, and the static receiver and margin are
        // cleared for the next test.
        doc.reset();
        CLDDoc::SetMonitorReceiver(nullptr);
        CLDElement::m_nLeftMargin = 0;
        LadderModelFixture::TearDown();
    }
    CLDData& Data() { return *doc->GetLDData(); }
    // The visible area from row first to row last (all rows Height tall), every column.
    void ShowRows(int first, int last) {
        // The area is one pixel short of the last row's end, so the following row is not touched.
        // With rows 50 high, rows 0 to 1 give y from 0 to 98, and row 2 begins at 100. The 40 in
        // the width is the left margin set in SetUp.
        view.visible =
            QRect(0, first * static_cast<int>(kGrid.nHeight), 40 + 64 * static_cast<int>(kGrid.nWidth),
                  (last - first + 1) * static_cast<int>(kGrid.nHeight) - 1);
    }
    QSet<QString> Buffered() {
        // The names go into a set because their order in the buffer does not matter to the tests.
        CSoftAddrMap map;
        buffer.ReadMonitBuf(map);
        QSet<QString> names;
        for (const auto& [key, entry] : map)
            names.insert(entry->m_strName);
        return names;
    }

    CMonitElemBuffer buffer;
    MessageRecorder recorder;
    StubView view;
};

TEST_F(LDMonitorHooksTest, CollectsTheOperandsOfTheVisibleCellsOnly) {
    Place(Data(), CLDElement::ContactOn, 0, 0, QStringLiteral("X10"));
    Place(Data(), CLDElement::Coil, 0, 1, QStringLiteral("Y7"));
    Place(Data(), CLDElement::ContactOn, 1, 0, QStringLiteral("M3"));
    Place(Data(), CLDElement::ContactOn, 30, 0, QStringLiteral("M5"));
    ShowRows(0, 1);
    // The pending flag and the odd status are set beforehand to show that collecting clears both.
    doc->SetWatchListPending(true);
    buffer.m_nStatus = 7;
    ASSERT_TRUE(doc->CollectMonitorElems(&buffer));
    EXPECT_EQ(buffer.m_nStatus, 0);
    EXPECT_FALSE(doc->IsWatchListPending());
    const QSet<QString> names = Buffered();
    // X10 is held in the buffer under the name X8, so an operand's name there may differ from the
    // text in the ladder. Y7 and M3 keep theirs.
    EXPECT_TRUE(names.contains(QStringLiteral("X8"))) << names.values().join(u',').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Y7")));
    EXPECT_TRUE(names.contains(QStringLiteral("M3")));
    EXPECT_FALSE(names.contains(QStringLiteral("M5")));
    // Only the elements that were collected are finished. The contact in row 30 keeps its flag, so
    // its operands can still be worked out once it is shown.
    EXPECT_FALSE(Data().LookupKey(0)->NeedRecreate());
    EXPECT_TRUE(Data().LookupKey(CLDData::KeyOf(30, 0))->NeedRecreate());
}

TEST_F(LDMonitorHooksTest, BoxWhoseLowerRowsShowIsCollected) {
    CLDElementPtr box = PlaceBox(Data(), 0, 1, 4);
    box->m_strText = QStringLiteral("MOV D10 D11");
    Place(Data(), CLDElement::ContactOn, 3, 0, QStringLiteral("M1"));
    // The box covers rows 0 to 3 and its first row is out of sight. It must be found through the
    // rows it spans, not just through the cell that holds it.
    ShowRows(2, 3);
    ASSERT_TRUE(doc->CollectMonitorElems(&buffer));
    const QSet<QString> names = Buffered();
    EXPECT_TRUE(names.contains(QStringLiteral("D10")));
    EXPECT_TRUE(names.contains(QStringLiteral("M1")));
}

TEST_F(LDMonitorHooksTest, RefusesWithoutBufferAreaOrMetricsAndKeepsRejectedLines) {
    Place(Data(), CLDElement::ContactOn, 0, 0, QStringLiteral("X0"));
    CLDElementPtr bad = Place(Data(), CLDElement::Inst, 0, 1, QStringLiteral("NOSUCH D0"), 2);
    CLDElementPtr empty = Place(Data(), CLDElement::Inst, 1, 1, QString(), 1);
    EXPECT_FALSE(doc->CollectMonitorElems(nullptr));
    view.visible = QRect();
    EXPECT_FALSE(doc->CollectMonitorElems(&buffer));
    ShowRows(0, 1);
    // Without a cell size the visible area cannot be turned into rows, so both collecting and
    // updating refuse.
    ApplyLDGridMetrics({});
    EXPECT_FALSE(doc->CollectMonitorElems(&buffer));
    EXPECT_FALSE(doc->UpdateMonitorValues(&buffer));
    // None of the refused calls may leave anything in the buffer.
    EXPECT_TRUE(Buffered().isEmpty());

    ApplyLDGridMetrics(kGrid);
    ASSERT_TRUE(doc->CollectMonitorElems(&buffer));
    // The line with the unknown instruction stays marked and has no addresses, but does not make
    // the collection fail. An empty line has nothing to work out and counts as done.
    EXPECT_TRUE(bad->NeedRecreate());
    EXPECT_EQ(bad->GetAddrList().GetCount(), 0);
    EXPECT_FALSE(empty->NeedRecreate());
}

TEST_F(LDMonitorHooksTest, AreaBeyondTheModelStopsAtTheEndRow) {
    Place(Data(), CLDElement::ContactOn, 0, 0, QStringLiteral("X0"));
    const int endRow = static_cast<int>(Data().GetEndRow());
    // The first area begins before the end row and reaches 500 rows past it, so it is cut off
    // there. The second lies wholly beyond, leaves no row to collect and gives false.
    ShowRows(endRow - 2, endRow + 500);
    EXPECT_TRUE(doc->CollectMonitorElems(&buffer));
    ShowRows(endRow + 10, endRow + 20);
    EXPECT_FALSE(doc->CollectMonitorElems(&buffer));
}

TEST_F(LDMonitorHooksTest, UpdateTakesValuesBackAndMarksOnlyChangedElements) {
    CLDElementPtr first = Place(Data(), CLDElement::ContactOn, 0, 0, QStringLiteral("M1"));
    CLDElementPtr second = Place(Data(), CLDElement::ContactOn, 1, 0, QStringLiteral("M2"));
    ShowRows(0, 1);
    ASSERT_TRUE(doc->CollectMonitorElems(&buffer));
    // The worker stores the values it read.
    CSoftAddrMap values;
    ASSERT_EQ(buffer.ReadMonitBuf(values), 1);
    for (const auto& [key, entry] : values)
        entry->m_strValue =
            entry->m_strName == QLatin1String("M1") ? QStringLiteral("ON") : QStringLiteral("OFF");
    ASSERT_EQ(buffer.WriteMonitBuf(values, 1), 1);
    ASSERT_TRUE(doc->UpdateMonitorValues(&buffer));
    // The first values have marked the elements, so the marks are cleared to make the next update
    // visible on its own.
    first->m_dwMark = 0;
    second->m_dwMark = 0;
    const int refreshes = view.refreshes + view.fullRefreshes;

    // M2 goes from OFF to ON while M1 is written again with the same ON. Only a changed value may
    // mark its element.
    for (const auto& [key, entry] : values) {
        if (entry->m_strName == QLatin1String("M2"))
            entry->m_strValue = QStringLiteral("ON");
    }
    ASSERT_EQ(buffer.WriteMonitBuf(values, 1), 1);
    ASSERT_TRUE(doc->UpdateMonitorValues(&buffer));
    EXPECT_EQ(first->m_dwMark, 0u);
    EXPECT_NE(second->m_dwMark, 0u);
    // Updating sets marks and asks the view for no refresh.
    EXPECT_EQ(view.refreshes + view.fullRefreshes, refreshes);
}

TEST_F(LDMonitorHooksTest, FunctionBindsItsVariablesToTheUserVariableOfItsNameOnce) {
    // The shared data holds a variable named like the function, and its member IN1 has the
    // address. The function's own IN1 has none yet and must receive it by name.
    CVarItem* instance = hub.GetAllVarData()->AddVar(QStringLiteral("FC_ADD"));
    CVarItem* member = instance->AddStructMember();
    ASSERT_NE(member, nullptr);
    member->m_strName = QStringLiteral("IN1");
    member->m_dwAddr = 0x1234;
    auto unitSet = std::make_unique<CCustomVarData>();
    CVarItem* in = unitSet->AddVar(QStringLiteral("IN1"));
    ASSERT_TRUE(in->SetDataTypeByStr(QStringLiteral("INT")));
    // The set is handed over to the local list below, so a plain pointer is kept for the checks.
    CCustomVarData* unitVars = unitSet.get();
    Data().m_LVTList.m_nPOUType = CLVTList::POU_FC;
    Data().m_LVTList.SetVarData(std::move(unitSet));
    doc->SetUnitName(QStringLiteral("FC_ADD"));
    Place(Data(), CLDElement::ContactOn, 0, 0, QStringLiteral("M0"));
    ShowRows(0, 0);

    ASSERT_TRUE(doc->CollectMonitorElems(&buffer));
    EXPECT_EQ(unitVars->m_strInstName, QStringLiteral("FC_ADD"));
    EXPECT_EQ(in->m_dwAddr, 0x1234u);
    // The member moves to another address, but a second collection must not bind again, so the
    // function's variable keeps 0x1234.
    member->m_dwAddr = 0x99;
    ASSERT_TRUE(doc->CollectMonitorElems(&buffer));
    EXPECT_EQ(in->m_dwAddr, 0x1234u);
}

TEST_F(LDMonitorHooksTest, CallOfAUnitTakesTheParameterKindsOfTheView) {
    CLDElementPtr call = Place(Data(), CLDElement::Inst, 0, 1, QStringLiteral("CALL SUB1 D0 M1"), 3);
    tagCheckResult check;
    // The first entry belongs to the unit's name and the parameters start at index 1, so kinds 2
    // and 5 give {0, 2, 5}.
    check.lstOperandKinds = {0, 0, 0};
    view.callKinds = {2, 5};
    doc->UpdateCallParamKinds(call, check);
    EXPECT_EQ(view.calledUnits, QStringList{QStringLiteral("SUB1")});
    EXPECT_EQ(check.lstOperandKinds, (QList<uint16_t>{0, 2, 5}));
    // A parameter of no kind keeps the variable the check found; more kinds than operands stop at the end.
    check.lstOperandKinds = {0, 1, 0};
    // The 0 leaves the 1 at index 1 alone, 128 goes to index 2, and 64 has no operand left and is
    // dropped.
    view.callKinds = {0, 128, 64};
    doc->UpdateCallParamKinds(call, check);
    EXPECT_EQ(check.lstOperandKinds, (QList<uint16_t>{0, 1, 128}));

    call->m_strText = QStringLiteral("CALL FB_MOTOR D0");
    tagCheckResult block;
    block.lstOperandKinds = {0, 0};
    doc->UpdateCallParamKinds(call, block);
    EXPECT_EQ(block.lstOperandKinds, (QList<uint16_t>{0, 0}));
}

} // namespace
