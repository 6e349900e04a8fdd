// The clipboard cell block: its bytes, reading it back, damaged blocks, and the tables' two formats.
#include "tabletestview.h"

#include "dialogrecorder.h"

#include "baslet/core/clipboardhelper.h"
#include "ladrion/tables/gridclipboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace {

// Checks the binary cell block on its own and then as it travels over the clipboard between table
// views. Cells are compared by position, text and old text, so a swapped or lost field shows up.
// The block tests write with WriteGridCellBlock and read back with ReadGridCellBlock, which
// appends to the list it is given and leaves it alone on failure. The view tests use the
// process-wide clipboard, so SetUp puts a known text there first.
bool operator==(const tagGridCellEdit& a, const tagGridCellEdit& b) {
    return a.nRow == b.nRow && a.nCol == b.nCol && a.strText == b.strText && a.strOldText == b.strOldText;
}

TEST(GridCellBlock, BytesOfTheBlockAndBackAgain) {
    // The braces give the column before the row, so the first cell is column 2 of row 1. Its text
    // comes before its old text here, but the block stores them the other way round.
    const GridCellEdits cells = {{2, 1, "pump", ""}, {3, 1, QString(300, u'x'), "old"}};
    const QByteArray block = WriteGridCellBlock(cells);
    // Numbers are little-endian. A text is the mark FF FE FF, a length byte and then UTF-16 units,
    // so pump has length 4 and 8 bytes.
    const QByteArray first = QByteArray::fromHex("0200"                       // count
                                                 "01000000"                   // row
                                                 "02000000"                   // column
                                                 "fffeff00"                   // old text, empty
                                                 "fffeff04700075006d007000"); // text "pump"
    EXPECT_EQ(block.left(first.size()), first);
    // A text of 255 units and more: 0xFF and a 16-bit length.
    EXPECT_EQ(block.mid(first.size() + 8 + 4 + 6, 6), QByteArray::fromHex("fffeffff2c01"));

    // Starts with one cell to show that reading appends: 1 kept and 2 read make 3.
    GridCellEdits read = {{9, 9, "kept", ""}};
    ASSERT_TRUE(ReadGridCellBlock(block, read));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_TRUE(read[1] == cells[0]);
    EXPECT_TRUE(read[2] == cells[1]);
}

TEST(GridCellBlock, CountsFrom65535OnTakeTheEscape) {
    // 65535 is the smallest count that needs the escape, because FFFF in the 16-bit field is the
    // escape itself. The real count follows in 32 bits, FF FF 00 00.
    const GridCellEdits cells(65535, tagGridCellEdit{1, 1, "a", ""});
    const QByteArray block = WriteGridCellBlock(cells);
    EXPECT_EQ(block.left(6), QByteArray::fromHex("ffffffff0000"));
    GridCellEdits read;
    ASSERT_TRUE(ReadGridCellBlock(block, read));
    EXPECT_EQ(read.size(), 65535u);
}

TEST(GridCellBlock, DamagedBlocksPasteNothing) {
    const QByteArray good = WriteGridCellBlock({{1, 1, "a", ""}, {2, 1, "b", ""}});
    // The last three bytes of the good block are the length and the single unit of "b". Replacing
    // them with 50 62 00 claims 80 units where one is present; dropping them leaves a text with no
    // length.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"count beyond the bytes", QByteArray::fromHex("0300") + good.mid(2)},
        {"huge escaped count", QByteArray::fromHex("ffffffffffff") + good.mid(2)},
        {"text length past the end", good.left(good.size() - 3) + QByteArray::fromHex("506200")},
        {"cut-off last record", good.left(good.size() - 3)},
        {"empty", QByteArray()},
    };
    for (const auto& [name, block] : cases) {
        GridCellEdits read = {{9, 9, "kept", ""}};
        EXPECT_FALSE(ReadGridCellBlock(block, read)) << name;
        // The first record is still readable in some of these blocks, so reading must not hand
        // over cells until the whole block has proved good.
        EXPECT_EQ(read.size(), 1u) << name;
    }
    // Bytes after the last record are what a larger buffer left over.
    GridCellEdits read;
    EXPECT_TRUE(ReadGridCellBlock(good + QByteArray(40, '\0'), read));
    EXPECT_EQ(read.size(), 2u);
}

class TableClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_language.SetString("Font", "");
        view.Open({{"D0", "pump", "main"}, {"D1", "valve", ""}});
        // A later check for this text shows whether a copy touched the clipboard.
        QApplication::clipboard()->setText("before");
    }
    static QStringList Formats() { return QApplication::clipboard()->mimeData()->formats(); }

    // Declared before the view so that it outlives it.
    DialogRecorder dialogs;
    TestTableView view;
};

TEST_F(TableClipboardTest, CopyWritesTheSecondFormatOnlyAndPasteReadsEither) {
    view.GetGrid()->Select(1, 2, 2, 3);
    view.ExecuteCommand(CTableView::ID_EDIT_COPY);
    EXPECT_EQ(Formats(), QStringList{g_ClipboardMimeType("CF LR_TEST")});
    EXPECT_EQ(view.GetCellBuffer().size(), 4u);

    ASSERT_TRUE(view.PasteFromClipboard("Test Clip Format", "CF LR_TEST"));
    // Row by row, with the column first in the braces. The empty comment of valve is sent too, so
    // that pasting can clear a cell.
    const GridCellEdits expected = {
        {2, 1, "pump", ""}, {3, 1, "main", ""}, {2, 2, "valve", ""}, {3, 2, "", ""}};
    ASSERT_EQ(view.GetCellBuffer().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(view.GetCellBuffer()[i] == expected[i]) << i;
    }

    // The first format wins when both are there.
    auto* both = new QMimeData;
    both->setData(g_ClipboardMimeType("Test Clip Format"), WriteGridCellBlock({{1, 1, "first", ""}}));
    both->setData(g_ClipboardMimeType("CF LR_TEST"), WriteGridCellBlock({{1, 1, "second", ""}}));
    QApplication::clipboard()->setMimeData(both);
    ASSERT_TRUE(view.PasteFromClipboard("Test Clip Format", "CF LR_TEST"));
    ASSERT_EQ(view.GetCellBuffer().size(), 1u);
    EXPECT_EQ(view.GetCellBuffer()[0].strText, "first");
}

TEST_F(TableClipboardTest, ABlockPastesIntoAnotherTableOnlyUnderItsFormatNames) {
    view.GetGrid()->Select(1, 1);
    view.Copy();
    TestTableView same;
    // Same layout but other format names: the names alone keep a block from one kind of table out
    // of another.
    TestTableView other("Other Clip Format", "CF LR_OTHER");
    same.Open({});
    other.Open({});
    EXPECT_TRUE(same.PasteFromClipboard(same.GetClipFormat(), same.GetClipFormatAlt()));
    EXPECT_FALSE(other.PasteFromClipboard(other.GetClipFormat(), other.GetClipFormatAlt()));
    CCmdUI paste(CTableView::ID_EDIT_PASTE);
    other.GetGrid()->Select(0, 0);
    other.UpdateCommand(paste);
    EXPECT_FALSE(paste.IsEnabled());
}

TEST_F(TableClipboardTest, CopyFromTheHeaderAndDamagedBlocksChangeNothing) {
    // The selection starts in header row 0, so the copy is refused as a whole, although row 1 is
    // in it.
    view.GetGrid()->Select(0, 1, 1, 2);
    view.Copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    EXPECT_TRUE(view.GetCellBuffer().empty());

    auto* damaged = new QMimeData;
    // Claims 5 cells but ends after the first row number and half a column.
    damaged->setData(g_ClipboardMimeType("CF LR_TEST"), QByteArray::fromHex("0500010000000100"));
    QApplication::clipboard()->setMimeData(damaged);
    EXPECT_FALSE(view.PasteFromClipboard("Test Clip Format", "CF LR_TEST"));
    EXPECT_TRUE(view.GetCellBuffer().empty());
    // A damaged block is dropped without a message box.
    EXPECT_TRUE(dialogs.Keys().isEmpty());
}

} // namespace
