// Forcing elements of a simulator that refuses one of them: the frame reports the refused request with
// the elements of the command and those the caller had set aside, and only an accepted force fills the
// force table.

#include "idefixture.h"
#include "reportstore.h"
#include "simulatorconnection.h"
#include "simulatorprocess.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/errorcenter.h"
#include "baslet/elements/softaddrmap.h"
#include "trellink/communicater.h"

#include <QTest>

namespace {

CSoftAddrMap* Bits(const QStringList& names) {
    auto* map = new CSoftAddrMap;
    for (const QString& name : names) {
        auto* element = new tagSoftAddr(name, 0, QString(), ZQM_DATA_BOOL, 0);
        element->m_strValue = u"ON"_qs;
        map->SetAt(element->GetKey(), element);
    }
    return map;
}

using ForceRoadTest = IdeFixture;

TEST_F(ForceRoadTest, ARefusedElementFailsTheForceAndListsEveryElement) {
    UseRealLink();
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    SimulatorProcess simulator({u"--tcp"_qs, u"0"_qs, u"--refuse-element"_qs, u"M10"_qs});
    ASSERT_TRUE(simulator.Ready());
    ConnectToSimulator(frame, simulator.Port());

    // M10 refused: nothing forced; the report names the command's elements, then the one set aside.
    int reports = ReportCount();
    ASSERT_EQ(CCommunicater::Force(Bits({u"M10"_qs, u"M11"_qs}), frame, Bits({u"M20"_qs}), EXECUTE_ASYNC,
                                   LEVEL_BACKGROUND),
              COMM_RESULT_DONE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReportCount() > reports; }, 10000));
    const QString refused = LastReportRecord().strMessage;
    EXPECT_TRUE(refused.contains(u"M10,M11,M20"_qs)) << refused.toStdString();
    EXPECT_EQ(frame->GetForceTable().GetForcedBitCount(), 0);

    // Without it the force is taken.
    reports = ReportCount();
    ASSERT_EQ(
        CCommunicater::Force(Bits({u"M11"_qs}), frame, new CSoftAddrMap, EXECUTE_ASYNC, LEVEL_BACKGROUND),
        COMM_RESULT_DONE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReportCount() > reports; }, 10000));
    EXPECT_EQ(frame->GetForceTable().GetForcedBitCount(), 1);
}

} // namespace
