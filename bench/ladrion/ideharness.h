#pragma once
// The tests' IDE harness in a benchmark: the widget application, the temp program folder and the real
// link to the communication library.

#include "idefixture.h"

#include "benchapplication.h"

class RealLinkHarness : public IdeFixture {
public:
    RealLinkHarness() {
        benchapp::Application();
        IdeFixture::SetUp();
        UseRealLink();
    }
    ~RealLinkHarness() override { IdeFixture::TearDown(); }
    void TestBody() override {}
    using IdeFixture::Dialogs;
    using IdeFixture::Folder;
    using IdeFixture::StartIde;
};
