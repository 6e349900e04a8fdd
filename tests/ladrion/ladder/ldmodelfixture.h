#pragma once
// Ladder documents in the IDE with a real model (MR410): its instructions, a data hub and the real IL
// verifier; the document has no view.

#include "ldtestsupport.h"

#include "idefixture.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"

#include <memory>

namespace ldtest {

class LadderModelFixture : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
        ASSERT_TRUE(theApp.CreateModelDobrins(QStringLiteral("MR410")));
        theApp.SetDataCenter(&hub);
        ApplyLDGridMetrics(kGrid);
        ASSERT_NE(theApp.GetILVerifier(), nullptr);
    }
    void TearDown() override {
        doc.reset();
        theApp.ReleaseILVerifier();
        theApp.SetDataCenter(nullptr);
        ApplyLDGridMetrics({});
        EXPECT_EQ(StopIde(), 0);
        IdeFixture::TearDown();
    }

    CDataManageCenter hub;
    std::unique_ptr<CLDDoc> doc = std::make_unique<CLDDoc>();
};

} // namespace ldtest
