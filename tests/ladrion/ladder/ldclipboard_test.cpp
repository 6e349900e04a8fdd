// The ladder clipboard: the block's layout, copy and paste between documents, and blocks that are refused.

#include "ldtestsupport.h"

#include "dialogrecorder.h"

#include "baslet/core/clipboardhelper.h"
#include "baslet/ladder/ldclipblock.h"
#include "platform/archive.h"
#include "platform/file.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

using namespace ldtest;

QString Mime(const char* format) {
    return g_ClipboardMimeType(QString::fromLatin1(format));
}

void SetClipboard(const char* format, const QByteArray& data) {
    auto* mime = new QMimeData;
    mime->setData(Mime(format), data);
    QGuiApplication::clipboard()->setMimeData(mime);
}

class LDClipboardTest : public LadderDocFixture {
protected:
    void SetUp() override {
        LadderDocFixture::SetUp();
        QGuiApplication::clipboard()->clear();
    }
    QStringList Rows(CLDDoc& d) { return Picture(*d.GetLDData()); }

    DialogRecorder dialogs;
};

TEST_F(LDClipboardTest, CopyWritesTheBlockAndLeavesTheModelsLinks) {
    Draw(Data(), {QStringLiteral("C:X0 C:X1+ O:Y0"), QStringLiteral("C:X2+ |"), QStringLiteral(". C:X3")});
    ASSERT_TRUE(doc->CopyToClipboard(0, 1, 0, 2));
    const QByteArray data = QGuiApplication::clipboard()->mimeData()->data(Mime(kLRClipFormat));
    CMemFile memory(data);
    CArchive ar(&memory, CArchive::load);
    EXPECT_EQ(ar.Read<int32_t>(), 0);
    EXPECT_EQ(ar.Read<int32_t>(), 1);
    EXPECT_EQ(ar.Read<int32_t>(), 0);
    EXPECT_EQ(ar.Read<int32_t>(), 2);
    EXPECT_EQ(ar.ReadCount(), 0u);
    // The link line of the last row stays out; X2's link is cleared in the copy only.
    EXPECT_EQ(ar.ReadCount(), 4u);
    const auto block = ReadLDClipBlock(data, true);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->elems[3]->m_strText, QStringLiteral("X2"));
    EXPECT_EQ(block->elems[3]->m_bVLine, 0);
    EXPECT_EQ(block->elems[1]->m_bVLine, 1);
    EXPECT_EQ(doc->GetElemByCoor(1, 0)->m_bVLine, 1);

    // An empty rectangle writes nothing and succeeds.
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(doc->CopyToClipboard(5, 6, 0, 3));
    const QMimeData* after = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(!after || !after->hasFormat(Mime(kLRClipFormat)));
}

// Rows of one ladder pasted into another at another cell: equal cell by cell, the missing row opened,
// all in one step.
TEST_F(LDClipboardTest, RoundTripBetweenDocumentsIsOneStep) {
    Draw(Data(), {QStringLiteral("C:X0 C:X1+ O:Y0"), QStringLiteral(". C:X2")});
    ASSERT_TRUE(doc->CopyToClipboard(0, 1, 0, 2));

    CLDDoc target;
    Draw(*target.GetLDData(), {QStringLiteral("C:X5"), QStringLiteral("C:X6 O:Y6")});
    const GridSnapshot before = Snapshot(*target.GetLDData());
    ASSERT_TRUE(target.Paste(0, 1));
    EXPECT_EQ(Rows(target), QStringList({QStringLiteral("C:X5 C:X0 C:X1+ O:Y0"), QStringLiteral(". . C:X2"),
                                         QStringLiteral("C:X6 O:Y6")}));
    EXPECT_EQ(target.GetHistory().GetUndoCount(), 1);
    ASSERT_TRUE(target.Undo());
    EXPECT_EQ(Snapshot(*target.GetLDData()), before);
}

// Blocks that are not sound change nothing and show nothing; an empty block of the other format neither.
TEST_F(LDClipboardTest, UnsoundBlocksAreRefusedWhole) {
    Draw(Data(), {QStringLiteral("C:X0 C:X1 O:Y0"), QStringLiteral(". C:X2")});
    ASSERT_TRUE(doc->CopyToClipboard(0, 1, 0, 2));
    const QByteArray good = QGuiApplication::clipboard()->mimeData()->data(Mime(kLRClipFormat));
    QByteArray badKind = good;
    badKind[20] = 14; // the first element's kind
    QByteArray badBounds = good;
    badBounds[8] = 9; // first column after the last
    const QByteArray cases[] = {good.left(good.size() - 3), badKind, badBounds,
                                good.left(18) + QByteArray("\xFF\xFF\xFF\xFF\xFF\x7F", 6)};
    CLDDoc target;
    Draw(*target.GetLDData(), {QStringLiteral("C:X5 O:Y5")});
    const GridSnapshot before = Snapshot(*target.GetLDData());
    for (const QByteArray& data : cases) {
        EXPECT_FALSE(ReadLDClipBlock(data, true));
        SetClipboard(kLRClipFormat, data);
        EXPECT_FALSE(target.Paste(1, 0));
        EXPECT_EQ(Snapshot(*target.GetLDData()), before);
    }
    SetClipboard(kLDClipFormat, QByteArray("\xFF\xFF\0\0\xFF\xFF\0\0\0\0\0\0\0\0\0\0\0\0", 18));
    EXPECT_FALSE(target.Paste(1, 0));
    EXPECT_FALSE(target.CanUndo());
    EXPECT_TRUE(dialogs.Boxes().empty());
}

TEST_F(LDClipboardTest, TooWideBlocksAndFailedElementsAreExplained) {
    Draw(Data(), {QStringLiteral("C:X1 O:Y1")});
    ASSERT_TRUE(doc->CopyToClipboard(0, 0, 0, 1));
    CLDDoc target;
    Draw(*target.GetLDData(), {QStringLiteral("C:X5 C:X6 C:X7+ O:Y9")});
    dialogs.ExpectBox(platform::IDOK);
    EXPECT_FALSE(target.Paste(1, CLDData::nMaxCol));
    EXPECT_EQ(dialogs.Keys().last(), QStringLiteral("210361"));

    // The coil cannot stand under the link: asked, No keeps the contact pasted before it.
    platform::SetTextLookup(
        [](const QString& key) { return key == u"210380" ? QStringLiteral("cannot paste %s") : QString(); });
    dialogs.ExpectBox(platform::IDOK);
    dialogs.ExpectPrompt(platform::PromptAnswer{});
    ASSERT_TRUE(target.Paste(1, 0));
    EXPECT_EQ(dialogs.Keys().last(), QStringLiteral("210178"));
    ASSERT_EQ(dialogs.Prompts().size(), 1u);
    EXPECT_EQ(dialogs.Prompts()[0].kind, platform::PromptKind::Query);
    EXPECT_EQ(dialogs.Prompts()[0].label, QStringLiteral("cannot paste OUT Y1"));
    platform::SetTextLookup({});
    EXPECT_EQ(Rows(target), QStringList({QStringLiteral("C:X5 C:X6 C:X7+ O:Y9"), QStringLiteral("C:X1")}));
    EXPECT_TRUE(dialogs.AllAnswered());
}

} // namespace
