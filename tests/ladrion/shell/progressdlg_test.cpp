// The transfer dialog's bar and its end, driven by the messages the communication library posts.

#include "idefixture.h"

#include "ladrion/shell/progressdlg.h"

#include "platform/wait.h"

namespace {

class ProgressDlgTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        // The 200 ms pause before the dialog closes costs no real time.
        previousClock = platform::SetWaitClock([this] { return now += 100; });
    }
    void TearDown() override {
        // The installed clock captures this fixture, so it has to go before the fixture does; a
        // later wait would otherwise read a destroyed object.
        platform::SetWaitClock(previousClock);
        IdeFixture::TearDown();
    }
    platform::WaitClock previousClock;
    qint64 now = 0;
};

TEST_F(ProgressDlgTest, DownloadPercentCountsFramesWithinTheParts) {
    // The program counts as two parts, so with the variables and the system block there are four,
    // each worth 25 percent.
    CProgressDlg::Parts parts;
    parts.program = true; // POU table and user code
    parts.globalVars = true;
    parts.sysBlock = true;
    CProgressDlg dialog(CProgressDlg::MODE_DOWNLOAD, parts, 1, Folder().Root(), false, nullptr, nullptr, 2);
    ASSERT_EQ(dialog.PartsTotal(), 4u);
    dialog.OnTransferDone(1, 96);
    EXPECT_EQ(dialog.Percent(), 25);
    dialog.OnTransferDone(1, 93);
    dialog.OnTransferProgress(0, 10); // (1/10 + 2) x 100 / 4 = 52.5
    EXPECT_EQ(dialog.Percent(), 52);
    // 20 of 10 frames counts as 10 of 10: (1 + 2) x 100 / 4 = 75. A total of 0 frames afterwards
    // leaves the bar where it is.
    dialog.OnTransferProgress(20, 10); // frames never pass the total
    EXPECT_EQ(dialog.Percent(), 75);
    dialog.OnTransferProgress(3, 0);
    EXPECT_EQ(dialog.Percent(), 75);
}

TEST_F(ProgressDlgTest, AFailedPartEndsTheDownloadWithoutWaitingForTheRest) {
    CProgressDlg::Parts parts;
    parts.program = true;
    parts.dataBlock = true;
    CProgressDlg dialog(CProgressDlg::MODE_DOWNLOAD, parts, 1, Folder().Root(), false, nullptr, nullptr, 2);
    dialog.OnTransferDone(1, 96);
    Dialogs().ExpectBox(platform::IDOK);
    // The second of three parts reports failure. The data block never reports, yet PartsDone jumps
    // to the total, which is what lets the dialog end.
    dialog.OnTransferDone(2, 93);
    EXPECT_FALSE(dialog.AllSucceeded());
    EXPECT_EQ(dialog.PartsDone(), dialog.PartsTotal());
    EXPECT_EQ(dialog.result(), CProgressDlg::IDCANCEL);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210599"_qs});
}

TEST_F(ProgressDlgTest, FinishCommandsFollowASuccessfulDownload) {
    CProgressDlg::Parts parts;
    parts.sysBlock = true;
    CProgressDlg dialog(CProgressDlg::MODE_DOWNLOAD, parts, 0, Folder().Root(), false, nullptr, nullptr, 1);
    // The only part is done, so the finish commands go out at once; the list also fixes their
    // order, 79 before 129.
    dialog.OnTransferDone(1, 94);
    EXPECT_EQ(Link().calls, QStringList({u"SendBuffer 79"_qs, u"SingleCommand 129"_qs}));
    EXPECT_EQ(dialog.result(), CProgressDlg::IDOK);
    EXPECT_EQ(dialog.Percent(), 100);
}

TEST_F(ProgressDlgTest, UploadPercentFollowsTheExpectedSizesAndStaysOnAnUnknownOne) {
    tagZQMInfo sizes;
    sizes.dwords32[0] = 2400; // user code: 10 frames of 240 bytes
    sizes.dwords32[2] = 0;    // POU table: unknown
    CProgressDlg::Parts parts;
    parts.program = true;
    CProgressDlg dialog(CProgressDlg::MODE_UPLOAD, parts, 1, Folder().Root(), false, &sizes, nullptr, 2);
    ASSERT_EQ(dialog.ExpectedSizes(), (QVector<std::uint32_t>{2400, 0}));
    // 5 of the 10 expected frames of the first of two parts: (5/10 + 0) x 100 / 2 = 25.
    dialog.OnTransferProgress(5, 99);
    EXPECT_EQ(dialog.Percent(), 25);
    dialog.OnTransferDone(1, 99);
    // One finished part gives 50. The second part's expected size is 0, so its 7 frames have
    // nothing to be measured against.
    dialog.OnTransferProgress(7, 99);
    EXPECT_EQ(dialog.Percent(), 50) << "the bar stays";
}

} // namespace
