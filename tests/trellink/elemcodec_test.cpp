// Element lists: element names to descriptors, values, variables, and the decoding of element replies.
#include "baslet/elements/softaddrmap.h"
#include "trellink/cppprotocol.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The entry is a bare heap object that the caller takes over: Encoded wraps it in a unique_ptr,
// while Add passes it to a map.
tagSoftAddr* Element(const QString& name, int type, const QString& value = {}) {
    auto* e = new tagSoftAddr;
    e->m_strName = name;
    e->m_nDataType = type;
    e->m_strValue = value;
    return e;
}

void Add(CSoftAddrMap& map, tagSoftAddr* e) {
    // The key is read off the entry itself, so an entry has to be filled in before it is added.
    map.SetAt(e->GetKey(), e);
}

// Takes over the entry and frees it on return. A failed encoding is only recorded by EXPECT_EQ, so
// the caller still gets whatever bytes are in out and its own comparison runs as well.
Bytes Encoded(tagSoftAddr* entry, bool withValues) {
    std::unique_ptr<tagSoftAddr> owner(entry);
    Bytes out;
    EXPECT_EQ(CCPPProtocol::EncodeElem(withValues, *entry, out), 1);
    return out;
}

TEST(ElemCodec, WriteListOfOneWord) {
    CSoftAddrMap map;
    Add(map, Element(QStringLiteral("D100"), ZQM_DATA_WORD, QStringLiteral("1234")));
    // The leading 01 is the number of elements. Then 02 is the WORD type, 09 the D area, 00 64 is
    // 100 and 04 D2 is 1234, high byte first.
    EXPECT_EQ(CCPPProtocol::EncodeElemList(&map, true), (Bytes{0x01, 0x02, 0x09, 0x00, 0x64, 0x04, 0xD2}));
    // Four descriptor bytes and two value bytes; the count byte in front of the list is not part
    // of this size.
    EXPECT_EQ(CCPPProtocol::GetElemListSize(map, true), 6);
    EXPECT_EQ(CCPPProtocol::EncodeElemList(&map, false), (Bytes{0x01, 0x02, 0x09, 0x00, 0x64}));
}

// One element name with its type and the descriptor expected for it, without a value.
struct NameCase {
    const char* name;
    int type;
    Bytes bytes;
};

class ElementNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ElementNames, Descriptor) {
    const NameCase& c = GetParam();
    EXPECT_EQ(Encoded(Element(QString::fromLatin1(c.name), c.type), false), c.bytes);
}

// The high half of the first byte is the addressing mode and the low half the data type, so 0x41
// for D100.5 is mode 4 with BOOL. A plain name takes four bytes, the other modes six. In K4Y0Z1
// the last two bytes are the 4 after K and the 1 after Z; in M10D300 they are one number, 01 2C =
// 300.
INSTANTIATE_TEST_SUITE_P(
    AllModes, ElementNames,
    ::testing::Values(NameCase{"K4Y0Z1", ZQM_DATA_WORD, {0x32, 0x02, 0x00, 0x00, 0x04, 0x01}},
                      NameCase{"K2M10", ZQM_DATA_WORD, {0x12, 0x03, 0x00, 0x0A, 0x02, 0x00}},
                      NameCase{"D100Z2", ZQM_DATA_INT, {0x23, 0x09, 0x00, 0x64, 0x00, 0x02}},
                      NameCase{"D100.5", ZQM_DATA_BOOL, {0x41, 0x09, 0x00, 0x64, 0x05, 0x00}},
                      NameCase{"M10D300", ZQM_DATA_BOOL, {0x51, 0x03, 0x00, 0x0A, 0x01, 0x2C}},
                      NameCase{"SM0", ZQM_DATA_BOOL, {0x01, 0x05, 0x00, 0x00}},
                      NameCase{"LM7", ZQM_DATA_BOOL, {0x01, 0x04, 0x00, 0x07}},
                      NameCase{"SD12", ZQM_DATA_DINT, {0x05, 0x0C, 0x00, 0x0C}},
                      NameCase{"AXIS2", ZQM_DATA_REAL, {0x06, 0x12, 0x00, 0x02}},
                      NameCase{"Z3", ZQM_DATA_INT, {0x03, 0x0B, 0x00, 0x03}}));

TEST(ElemCodec, NamesThatCannotBeEncoded) {
    tagElemDescriptor d;
    int size = 0;
    // These fail for different reasons: an area letter that is not known, a missing number, a
    // number above the 65535 that two bytes can hold, a K group without its element, a bit that is
    // not a number, and no name at all.
    for (const char* bad : {"Q100", "D", "D70000", "K4Y", "D1.x", ""})
        EXPECT_EQ(CCPPProtocol::ParseElemName(QString::fromLatin1(bad), d, size), 0) << bad;
    std::unique_ptr<tagSoftAddr> e(Element(QStringLiteral("Q1"), ZQM_DATA_WORD, QStringLiteral("1")));
    Bytes out;
    EXPECT_EQ(CCPPProtocol::EncodeElem(true, *e, out), 0);
    // A refused element adds nothing to the output, so a caller that appends to a list is not left
    // with half an entry.
    EXPECT_TRUE(out.empty());
}

TEST(ElemCodec, ValuesByType) {
    EXPECT_EQ(Encoded(Element("M0", ZQM_DATA_BOOL, "ON"), true), (Bytes{0x01, 0x03, 0, 0, 1}));
    // Numbers go out high byte first and negative ones in two's complement, so -2 is FF FE in a
    // two-byte INT. The REAL 1.5 below is its IEEE single pattern, 3F C0 00 00.
    EXPECT_EQ(Encoded(Element("D0", ZQM_DATA_INT, "-2"), true), (Bytes{0x03, 0x09, 0, 0, 0xFF, 0xFE}));
    EXPECT_EQ(Encoded(Element("D0", ZQM_DATA_DINT, "65536"), true), (Bytes{0x05, 0x09, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(Encoded(Element("D0", ZQM_DATA_REAL, "1.5"), true),
              (Bytes{0x06, 0x09, 0, 0, 0x3F, 0xC0, 0, 0}));
    EXPECT_EQ(Encoded(Element("D0", ZQM_DATA_BYTE, "200"), true), (Bytes{0x07, 0x09, 0, 0, 200}));
    // Text that does not name a BOOL state must fail the element instead of going out as OFF.
    std::unique_ptr<tagSoftAddr> bad(Element("M0", ZQM_DATA_BOOL, "maybe"));
    Bytes out;
    EXPECT_EQ(CCPPProtocol::EncodeElem(true, *bad, out), 0);
}

// Builds an entry for a variable, addressed by number and kind character instead of an element
// name. Both index sets are filled for every kind; the kind decides how many of them reach the
// descriptor, none for '!', one for '"' and two for ')'.
tagSoftAddr* Variable(int type, quint8 kind, quint32 address, const QString& value = {}) {
    auto* e = Element(QString(), type, value);
    e->m_bVarMark = 1;
    e->m_nOperandKind = 1;
    e->m_cKind = kind;
    e->m_dwVarAddr = address;
    e->m_nStrSizeBits = 80;
    e->m_index1 = {1, 2, 3};
    e->m_index2 = {4, 5, 6};
    // The name is built from the fields set above, so this has to stay the last step.
    e->m_strName = e->MakeDescriptorText();
    return e;
}

TEST(ElemCodec, StringValuesAreCutToTheVariable) {
    // After the address 00 00 01 00 comes the variable's size, 00 0A = 10 bytes for 80 bits. The
    // text length follows with its low byte first: "ab" and its closing zero make 3 bytes, padded
    // to the even 4.
    EXPECT_EQ(Encoded(Variable(ZQM_DATA_STRING, '$', 0x100, "ab"), true),
              (Bytes{0x8A, 0x00, 0, 0, 1, 0, 0x00, 0x0A, 0x04, 0x00, 0x61, 0x62, 0x00, 0x00}));
    // 80 bits hold 9 characters and the closing zero.
    const Bytes cut = Encoded(Variable(ZQM_DATA_STRING, '$', 0x100, "abcdefghijklmn"), true);
    // Eight descriptor bytes, two for the length and ten for the text, which is all the variable
    // can hold.
    ASSERT_EQ(cut.size(), 8u + 2 + 10);
    EXPECT_EQ(Bytes(cut.begin() + 8, cut.begin() + 10), (Bytes{0x0A, 0x00}));
    EXPECT_EQ(cut[18], 'i');
    EXPECT_EQ(cut[19], 0);
    // Escape sequences become characters.
    const Bytes escaped = Encoded(Variable(ZQM_DATA_STRING, '$', 0x100, "a\\tb"), true);
    EXPECT_EQ(Bytes(escaped.begin() + 10, escaped.end()), (Bytes{'a', '\t', 'b', 0}));
    CSoftAddrMap map;
    Add(map, Variable(ZQM_DATA_STRING, '$', 0x100, "ab"));
    // Eight descriptor bytes, then two length bytes and the four padded text bytes.
    EXPECT_EQ(CCPPProtocol::GetElemListSize(map, true), 8 + 6);
}

TEST(ElemCodec, VariableDescriptorsByKind) {
    EXPECT_EQ(Encoded(Variable(ZQM_DATA_INT, '!', 0x01020304), false), (Bytes{0x63, 0x00, 1, 2, 3, 4}));
    // The ten bytes after the address are one index block with 1, 2 and 3 from m_index1.
    EXPECT_EQ(Encoded(Variable(ZQM_DATA_INT, '"', 0x10), false),
              (Bytes{0x73, 0x03, 0, 0, 0, 0x10, 0, 0, 0, 1, 0, 2, 0, 0, 0, 3}));
    const Bytes twice = Encoded(Variable(ZQM_DATA_DINT, ')', 0x10), false);
    // Six bytes up to the end of the address and two index blocks of ten. The STRING below has two
    // more bytes for its size, which makes 28.
    ASSERT_EQ(twice.size(), 26u);
    EXPECT_EQ(twice[0], 0xA5);
    EXPECT_EQ(twice[1], 0x02);
    const Bytes strings = Encoded(Variable(ZQM_DATA_STRING, ',', 0x10), false);
    EXPECT_EQ(strings.size(), 28u);
    EXPECT_EQ(strings[0], 0xBA);
    // A string with one index block is mode 9; one without is mode 8, never a mode 9 without its block.
    EXPECT_EQ(Encoded(Variable(ZQM_DATA_STRING, '#', 0x10), false).size(), 18u);
    EXPECT_EQ(Encoded(Variable(ZQM_DATA_STRING, '!', 0x10), false)[0], 0x8A);
}

TEST(ElemCodec, ReplyDecodingCreatesEntriesForEveryMode) {
    const Bytes reply{6,    0x01, 0x03, 0x00, 0x05, 0x01,              // M5 ON
                      0x03, 0x09, 0x00, 0x64, 0xFF, 0xFF,              // D100 INT -1
                      0x41, 0x09, 0x00, 0x64, 0x05, 0x00, 0x00,        // D100.5 OFF
                      0x08, 0x09, 0x00, 0x0A, 0xFF, 0xFF, 0xFF, 0xFF,  // D10 POINTER NULL
                      0x09, 0x09, 0x00, 0x14, 0x03, 0x00, 0xFF, 0xFE,  // D20 any: INT -2
                      0x6A, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}; // variable 256, STRING, empty
    CSoftAddrMap map;
    // Offset 1 steps over the element count. DecodeElem moves the offset past what it has read, so
    // each call starts where the one before it stopped, and one wrong length would spoil the
    // elements after it.
    int offset = 1;
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(CCPPProtocol::DecodeElem(true, map, reply.data(), int(reply.size()), offset), 1) << i;
    EXPECT_EQ(map.Find(MakeSoftAddrKey(ZQM_DATA_BOOL, "M5"))->m_strValue, "ON");
    EXPECT_EQ(map.Find(MakeSoftAddrKey(ZQM_DATA_INT, "D100"))->m_strValue, "-1");
    EXPECT_EQ(map.Find(MakeSoftAddrKey(ZQM_DATA_BOOL, "D100.5"))->m_strValue, "OFF");
    EXPECT_EQ(map.Find(MakeSoftAddrKey(ZQM_DATA_POINTER, "D10"))->m_strValue, "NULL");
    const tagSoftAddr* any = map.Find(MakeSoftAddrKey(ZQM_DATA_ANY, "D20"));
    ASSERT_TRUE(any);
    // An ANY value brings its own type in front, here 03 00 for INT, and then FF FE = -2. The text
    // is set between 0x1F and a space, and the type found goes to m_nActualType.
    EXPECT_EQ(any->m_strValue, QChar(0x1F) + QStringLiteral("-2 "));
    EXPECT_EQ(any->m_nActualType, ZQM_DATA_INT);
    // Mode 6 with a STRING type carries no size: the reply ends inside the element's value.
    EXPECT_EQ(CCPPProtocol::DecodeElem(true, map, reply.data(), int(reply.size()), offset), 1);
    // A decoded variable gets its name from its address and index fields: 00 00 01 00 is 256, and
    // fields that are not in the reply count as 0.
    const tagSoftAddr* text = map.Find(MakeSoftAddrKey(ZQM_DATA_STRING, "256&0&0&0"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->m_strValue, " "); // an empty received string
}

TEST(ElemCodec, StringReplyIsEscapedAndPointerInHex) {
    // Two elements one after the other: a STRING at address 7 with three text bytes, the closing
    // zero included, and then the POINTER D1.
    const Bytes reply{0x8A, 0x00, 0,    0,    0,    7,    0x00, 0x0A, 0x03, 0x00, 'a',
                      '\n', 0x00, 0x08, 0x09, 0x00, 0x01, 0x00, 0x12, 0xAB, 0xCD};
    CSoftAddrMap map;
    int offset = 0;
    ASSERT_EQ(CCPPProtocol::DecodeElem(true, map, reply.data(), int(reply.size()), offset), 1);
    ASSERT_EQ(CCPPProtocol::DecodeElem(true, map, reply.data(), int(reply.size()), offset), 1);
    const tagSoftAddr* text = map.Find(MakeSoftAddrKey(ZQM_DATA_STRING, "7&0&0&0"));
    ASSERT_TRUE(text);
    // The received line feed becomes a backslash and an n, the reverse of what the encoder does
    // with escape sequences.
    EXPECT_EQ(text->m_strValue, "a\\n");
    // The reply gives the size as 00 0A, ten bytes, and the entry keeps it in bits.
    EXPECT_EQ(text->m_nStrSizeBits, 80);
    EXPECT_EQ(map.Find(MakeSoftAddrKey(ZQM_DATA_POINTER, "D1"))->m_strValue, "16#0012ABCD");
}

} // namespace
