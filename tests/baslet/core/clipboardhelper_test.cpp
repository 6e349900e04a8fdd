/*
 * Checks that the clipboard counts as open only for a call from the application thread, and that a
 * format name becomes a MIME type by lower-casing it, changing blanks to hyphens and adding a
 * prefix.
 */
#include "baslet/core/clipboardhelper.h"

#include "painttest.h"

#include <gtest/gtest.h>

#include <thread>

TEST(ClipboardHelperTest, OpenOnTheApplicationThreadOnly) {
    painttest::EnsureGuiApp();
    EXPECT_EQ(g_WaitClipboardOpen(nullptr), 1);
    int fromWorker = -1;
    std::thread worker([&] { fromWorker = g_WaitClipboardOpen(nullptr); });
    // Joining first makes the worker's write to fromWorker visible to the check below.
    worker.join();
    EXPECT_EQ(fromWorker, 0);
}

TEST(ClipboardHelperTest, FormatNamesBecomeOneMimeTypeEach) {
    EXPECT_EQ(g_ClipboardMimeType(QStringLiteral("LD Clip Format")),
              QStringLiteral("application/x-ladrion-ld-clip-format"));
    EXPECT_EQ(g_ClipboardMimeType(QStringLiteral("CF LR_VAR")),
              QStringLiteral("application/x-ladrion-cf-lr_var"));
}
