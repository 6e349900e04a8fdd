/*
 * Checks the main frame's title and state flags, the recent file list and the clipboard format
 * names. The frame tests start the IDE through the fixture and then set and read the frame
 * directly; the list and the format names are tested without it.
 */
#include "idefixture.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/recentfilelist.h"
#include "ladrion/shell/shellglobals.h"
#include "ladrion/shell/tamberlinapp.h"

namespace {

class MainFrameTest : public IdeFixture {};

TEST_F(MainFrameTest, TitleNamesTheOpenProject) {
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    frame->UpdateFrameTitle(u"/home/p/line.kprj"_qs);
    EXPECT_EQ(frame->windowTitle(), u"Ladrion - [/home/p/line.kprj]"_qs);
    frame->UpdateFrameTitle();
    EXPECT_EQ(frame->windowTitle(), u"Ladrion"_qs);
}

TEST_F(MainFrameTest, StateOtherPartsRead) {
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    EXPECT_TRUE(frame->IsOverwriteMode());
    EXPECT_FALSE(frame->IsBusy());
    EXPECT_EQ(frame->NeedsRecompile(), 0);

    frame->SetOperation(6);
    // Operation 6 makes the frame busy, but it counts as online only for a caller that passes
    // true.
    EXPECT_TRUE(frame->IsBusy());
    EXPECT_TRUE(frame->IsOnline(true));
    EXPECT_FALSE(frame->IsOnline(false));
    frame->SetOperation(0);

    frame->SetOnlineEdit(1);
    EXPECT_TRUE(frame->IsOnline(false));
    // Online editing alone makes this read 1, and it is 0 again once editing ends. Monitoring does
    // not raise it, and SetNeedsRecompile does so without either.
    EXPECT_EQ(frame->NeedsRecompile(), 1);
    frame->SetOnlineEdit(0);
    frame->SetMonitoring(1);
    EXPECT_TRUE(frame->IsOnline(false));
    EXPECT_EQ(frame->NeedsRecompile(), 0);
    frame->SetNeedsRecompile();
    EXPECT_EQ(frame->NeedsRecompile(), 1);
}

TEST_F(MainFrameTest, RecentFilesKeepTheNewestEight) {
    CRecentFileList list(8);
    for (int i = 0; i < 10; ++i)
        list.Add(QStringLiteral("/p/%1.kprj").arg(i));
    // After ten additions the list holds 9 down to 2. Adding 5 again moves it to the front instead
    // of storing it twice, so nothing more drops out.
    list.Add(u"/p/5.kprj"_qs);
    list.Save();
    CRecentFileList loaded(8);
    loaded.Load();
    EXPECT_EQ(loaded.Files(),
              QStringList({u"/p/5.kprj"_qs, u"/p/9.kprj"_qs, u"/p/8.kprj"_qs, u"/p/7.kprj"_qs,
                           u"/p/6.kprj"_qs, u"/p/4.kprj"_qs, u"/p/3.kprj"_qs, u"/p/2.kprj"_qs}));
}

TEST(ShellGlobals, ClipboardFormatsAreTheSameMimeTypesInEveryProcess) {
    EXPECT_EQ(g_cfLd, u"application/x-ladrion-ld-clip-format"_qs);
    EXPECT_EQ(g_cfSfcLr, u"application/x-ladrion-cf-lr_sfc"_qs);
    EXPECT_EQ(g_cfModbusLink, u"application/x-ladrion-cmlinkdlg-clip-format"_qs);
}

} // namespace
