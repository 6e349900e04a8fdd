#pragma once
// The set-element dialogs' tests: the IDE running on a fake model that holds D8000 read-only and limits D10
// to [0, 100000], and the candidate elements an editor hands over.

#include "idefixture.h"
#include "monitortables.h"

#include "ladrion/shell/tamberlinapp.h"

#include "fakedobrin.h"

#include "baslet/elements/softaddrmap.h"

class SetElementFixture : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
        model.hardware.readOnly.insert(QStringLiteral("D8000"));
        model.hardware.valueLimits[QStringLiteral("D10")] = {0, 100000};
        ASSERT_TRUE(theApp.CreateModelDobrins(QStringLiteral("FAKE")));
    }
    // After the dialogs are gone.
    void TearDown() override {
        candidates.FreeAllElements();
        theApp.ReleaseModelDobrins();
        EXPECT_EQ(StopIde(), 0);
        IdeFixture::TearDown();
    }
    tagSoftAddr& Add(const QString& name, int type, const QString& value = {}) {
        return AddCandidate(candidates, name, type, value);
    }

    FakeDobrinFactory model;
    CSoftAddrMap candidates;
};
