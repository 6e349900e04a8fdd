/*
 * Checks three helpers for EDS device description files: reading one key of a section, working out
 * the COB-ID of a PDO, and turning an access word into a code. The two tests that need a file
 * write the same sample into a temporary folder. The COB-ID comes from the DefaultValue key of the
 * index's sub1 section and falls back to a computed default.
 */
#include "baslet/core/edshelpers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The sample packs in the awkward cases: spaces around the equals sign, quoted text, mixed case in
// sections and keys, a comment, an empty value, a 300-character value and a repeated section name.
QString WriteEds(const QTemporaryDir& dir) {
    QFile file(dir.filePath(u"drive.eds"_qs));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[FileInfo]\r\n"
               "FileName = drive.eds\r\n"
               "Description=\"Servo drive\"\r\n"
               "; a comment\r\n"
               "[1400sub1]\r\n"
               "ParameterName=COB-ID\r\n"
               "defaultvalue=$NODEID+0x200\r\n"
               "[1401sub1]\r\n"
               "DefaultValue=0x80000000\r\n"
               "[1800SUB1]\r\n"
               "DefaultValue=0x180+$NODEID\r\n"
               "[1801sub1]\r\n"
               "DefaultValue=0x80000381\r\n"
               "[1802sub1]\r\n"
               "DefaultValue=645\r\n"
               "[1A00sub1]\r\n"
               "DefaultValue=\r\n"
               "[Long]\r\n"
               "Text=" +
               QByteArray(300, 'x') +
               "\r\n"
               "[FileInfo]\r\n"
               "Late=second section of the same name\r\n");
    return file.fileName();
}

} // namespace

TEST(EdsHelpers, ReadsKeysLikeTheProfileReader) {
    QTemporaryDir dir;
    const QString eds = WriteEds(dir);
    EXPECT_EQ(g_GetEdsText(u"FileInfo"_qs, u"FileName"_qs, eds), u"drive.eds"_qs);
    EXPECT_EQ(g_GetEdsText(u"fileinfo"_qs, u"DESCRIPTION"_qs, eds), u"Servo drive"_qs);
    // Only the first of two sections with the same name is searched, so a key in the second one is
    // not found.
    EXPECT_EQ(g_GetEdsText(u"FileInfo"_qs, u"Late"_qs, eds), u""_qs);
    EXPECT_EQ(g_GetEdsText(u"FileInfo"_qs, u"Missing"_qs, eds), u""_qs);
    EXPECT_EQ(g_GetEdsText(u"Nowhere"_qs, u"FileName"_qs, eds), u""_qs);
    // The value has 300 characters and is cut to 254.
    EXPECT_EQ(g_GetEdsText(u"Long"_qs, u"Text"_qs, eds).size(), 254);
    EXPECT_EQ(g_GetEdsText(u"FileInfo"_qs, u"FileName"_qs, dir.filePath(u"none.eds"_qs)), u""_qs);
}

TEST(EdsHelpers, PdoCobIds) {
    QTemporaryDir dir;
    const QString eds = WriteEds(dir);
    // All cases use node 5. A missing section gives the default, which grows by 0x100 per PDO:
    // 0x1803 is the fourth, so 0x180 + 0x300 + 5 = 0x485. A stored 0x80000381 loses bit 31 and
    // gives 0x381 without the node number, while 0x80000000 leaves nothing and falls back to the
    // default.
    struct Case {
        std::uint16_t index;
        std::uint32_t id;
    } cases[] = {
        {0x1400, 0x200 + 5},         // "$NODEID+0x200"
        {0x1401, 0x200 + 0x100 + 5}, // bit 31 only: default for 0x1400 + 1
        {0x1800, 0x180 + 5},         // "0x180+$NODEID"
        {0x1801, 0x381},             // bit 31 cleared, not node-relative
        {0x1802, 645},               // decimal
        {0x1A00, 4095},              // empty value, no default of its own
        {0x1803, 0x180 + 0x300 + 5}, // missing section: default
    };
    for (const Case& c : cases)
        EXPECT_EQ(g_GetPdoId(5, c.index, eds), c.id) << std::hex << c.index;
}

TEST(EdsHelpers, AccessCodes) {
    // Case is ignored. rwr and rww extend the 3 of rw by 4 and 8, and a word that is empty or
    // unknown gives 0.
    struct Case {
        const char16_t* text;
        int code;
    } cases[] = {{u"ro", 1},  {u"CONST", 1}, {u"wo", 2}, {u"Rw", 3},
                 {u"rwr", 7}, {u"RWW", 11},  {u"", 0},   {u"RX", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(g_CheckRW(QString::fromUtf16(c.text)), c.code);
}
