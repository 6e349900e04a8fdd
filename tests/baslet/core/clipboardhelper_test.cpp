#include "baslet/core/clipboardhelper.h"

#include "painttest.h"

#include <gtest/gtest.h>

#include <thread>

TEST(ClipboardHelperTest, OpenOnTheApplicationThreadOnly) {
    painttest::EnsureGuiApp();
    EXPECT_EQ(g_WaitClipboardOpen(nullptr), 1);
    int fromWorker = -1;
    std::thread worker([&] { fromWorker = g_WaitClipboardOpen(nullptr); });
    worker.join();
    EXPECT_EQ(fromWorker, 0);
}
