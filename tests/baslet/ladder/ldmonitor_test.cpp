/*
 * Checks how the operands of a ladder element are monitored. RecreateAddrList turns a check result
 * into entries, PutIntoBuffer registers the ones to be polled in a shared CSoftAddrMap, and
 * GetFromBuffer later copies arrived values and force states back, raising a mark when something
 * shown has changed. The order matters: a value can only be delivered to an entry that is already
 * in the map. DisplayText is tested apart from this cycle, on entries built by hand.
 */
#include "baslet/core/checkresult.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/forcetable.h"
#include "baslet/elements/softaddr.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/ladder/ldmonitor.h"

#include <gtest/gtest.h>

#include <bit>
#include <utility>

namespace {

// The types are single bits, so a check can allow several at once, as in kWord | kInt = 6. kAny
// has the bits of all four types above it set.
constexpr int kBool = 1;
constexpr int kWord = 2;
constexpr int kInt = 4;
constexpr int kReal = 32;
constexpr int kAny = 575;

// Map keys are one character whose code is the type, followed by the name, so the same name under
// two types makes two entries.
QString Key(int type, const char* name) {
    return QChar(static_cast<char16_t>(type)) + QString::fromLatin1(name);
}

// A check result whose operands are all plain elements, monitored unless listed in skipped.
tagCheckResult Check(const QStringList& operands, const QList<std::uint16_t>& types,
                     const QList<std::uint16_t>& skipped = {}) {
    tagCheckResult check;
    check.lstOperands = operands;
    check.lstDataTypes = types;
    // Skip flags and kinds need one entry per operand, because RecreateAddrList fails when an
    // array runs short.
    for (qsizetype i = 0; i < operands.size(); ++i) {
        check.lstSkipFlags.append(skipped.contains(static_cast<std::uint16_t>(i)) ? 1 : 0);
        check.lstOperandKinds.append(0);
    }
    return check;
}

// Plays the part of the device poll. GetFromBuffer takes a value only while m_bUpdated is set, so
// both fields are written. The function returns void because ASSERT_NE needs that, and a failure
// leaves only this helper.
void Poll(CSoftAddrMap& map, const QString& key, const char* value) {
    tagSoftAddr* entry = map.Find(key);
    ASSERT_NE(entry, nullptr);
    entry->m_strValue = QString::fromLatin1(value);
    entry->m_bUpdated = 1;
}

} // namespace

TEST(LdMonitor, EmptyListRegistersNothing) {
    CLDAddrList list;
    CSoftAddrMap map;
    uint32_t mark = 0;
    EXPECT_EQ(list.PutIntoBuffer(&map), 1);
    EXPECT_EQ(list.GetFromBuffer(&map, nullptr, mark), 1);
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(mark, 0u);
}

TEST(LdMonitor, ElementsSharingAnOperandRegisterOneEntry) {
    CLDAddrList first;
    CLDAddrList second;
    ASSERT_EQ(first.RecreateAddrList(Check({"M0"}, {kBool}), nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(second.RecreateAddrList(Check({"M0"}, {kBool}), nullptr, nullptr, nullptr), 1);
    CSoftAddrMap map;
    // Both lists build the same key, so the second registration finds the entry of the first.
    first.PutIntoBuffer(&map);
    second.PutIntoBuffer(&map);
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_NE(map.Find(Key(kBool, "M0")), nullptr);
}

TEST(LdMonitor, UnpolledOperandsAreNeverRegistered) {
    CLDAddrList list;
    ASSERT_EQ(list.RecreateAddrList(
                  Check({"-", "M1", "V0", "LM3", "#x", "D5"}, {kInt, kBool, kInt, kBool, kInt, kInt}, {1}),
                  nullptr, nullptr, nullptr),
              1);
    // Entries are kept for all six operands, so that positions still match the check result;
    // skipping only keeps them out of the map. The dash is skipped without being listed.
    ASSERT_EQ(list.GetCount(), 6);
    EXPECT_EQ(list.GetAddrList()[0]->m_bSkip, 1);
    EXPECT_EQ(list.GetAddrList()[1]->m_bSkip, 1);
    CSoftAddrMap map;
    list.PutIntoBuffer(&map);
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_NE(map.Find(Key(kInt, "D5")), nullptr);
}

TEST(LdMonitor, BitOfAWordPollsTheWordAndShowsTheBit) {
    CLDAddrList list;
    ASSERT_EQ(list.RecreateAddrList(Check({"D100.5"}, {kBool}), nullptr, nullptr, nullptr), 1);
    CSoftAddrMap map;
    list.PutIntoBuffer(&map);
    ASSERT_EQ(map.GetCount(), 1);
    // The operand is a bool, but the map gets the whole word under the int type, with the bit
    // number cut off the name.
    const tagSoftAddr* word = map.Find(Key(kInt, "D100"));
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->m_strName, QStringLiteral("D100"));
    EXPECT_EQ(word->m_nDataType, kInt);

    uint32_t mark = 0;
    // 32 has only bit 5 set, which shows as ON; 31 sets bits 0 to 4 and shows as OFF.
    Poll(map, Key(kInt, "D100"), "32");
    list.GetFromBuffer(&map, nullptr, mark);
    EXPECT_EQ(list.GetAddrList()[0]->m_strValue, QStringLiteral("ON"));
    EXPECT_EQ(mark, 1u);

    Poll(map, Key(kInt, "D100"), "31");
    list.GetFromBuffer(&map, nullptr, mark);
    EXPECT_EQ(list.GetAddrList()[0]->m_strValue, QStringLiteral("OFF"));

    // Only a change of the bit rebuilds the shapes, not a poll of the same word or a change of another bit.
    for (const auto& [word, changed] : {std::pair{"31", 0u}, {"30", 0u}, {"-1", 1u}, {"65535", 0u}}) {
        // Reset for each round, so that mark tells about this poll alone. 31 and 30 leave bit 5
        // clear, -1 sets it, and 65535 keeps it set.
        mark = 0;
        Poll(map, Key(kInt, "D100"), word);
        list.GetFromBuffer(&map, nullptr, mark);
        EXPECT_EQ(mark, changed) << word;
    }
    EXPECT_EQ(list.GetAddrList()[0]->m_strValue, QStringLiteral("ON"));
}

TEST(LdMonitor, OctalInputsAreLookedUpByTheirDecimalName) {
    CLDAddrList list;
    ASSERT_EQ(list.RecreateAddrList(Check({"X10"}, {kBool}), nullptr, nullptr, nullptr), 1);
    CSoftAddrMap map;
    // Input numbers are octal in the operand and decimal in the map: octal 10 is 8, so X10 reads
    // the entry X8.
    map.SetAt(Key(kBool, "X8"), new tagSoftAddr(QStringLiteral("X8"), 0, QString(), kBool, 0));
    Poll(map, Key(kBool, "X8"), "ON");
    uint32_t mark = 0;
    list.GetFromBuffer(&map, nullptr, mark);
    EXPECT_EQ(list.GetAddrList()[0]->m_strValue, QStringLiteral("ON"));
}

TEST(LdMonitor, OnlyChangesSetTheRebuildMark) {
    CLDAddrList list;
    ASSERT_EQ(list.RecreateAddrList(Check({"M0", "D0"}, {kBool, kInt}), nullptr, nullptr, nullptr), 1);
    CSoftAddrMap map;
    list.PutIntoBuffer(&map);
    Poll(map, Key(kBool, "M0"), "ON");
    Poll(map, Key(kInt, "D0"), "7");
    CForceTable forces;
    uint32_t mark = 0;
    list.GetFromBuffer(&map, &forces, mark);
    EXPECT_EQ(mark, 1u);

    mark = 0;
    list.GetFromBuffer(&map, &forces, mark);
    EXPECT_EQ(mark, 0u) << "unchanged values";

    // A value that did not arrive is not taken.
    map.Find(Key(kInt, "D0"))->m_bUpdated = 0;
    // The new text sits in the map, but with m_bUpdated at 0 the entry keeps the 7 it already had.
    map.Find(Key(kInt, "D0"))->m_strValue = QStringLiteral("8");
    list.GetFromBuffer(&map, &forces, mark);
    EXPECT_EQ(mark, 0u);
    EXPECT_EQ(list.GetAddrList()[1]->m_strValue, QStringLiteral("7"));

    // M0 keeps its value ON here, so the mark can only come from the force state.
    forces.AddForceAddr(tagSoftAddr(QStringLiteral("M0"), 0, QString(), kBool, 0));
    list.GetFromBuffer(&map, &forces, mark);
    EXPECT_EQ(mark, 1u) << "a force state change alone";
    EXPECT_EQ(list.GetAddrList()[0]->m_nForceState, FORCE_FORCED);
}

TEST(LdMonitor, ShortCheckArraysFailAndKeepTheEntriesMade) {
    tagCheckResult check = Check({"M0", "M1", "M2"}, {kBool, kBool, kBool});
    // Two kinds for three operands: the third cannot be built, so the call answers 0 with two
    // entries made.
    check.lstOperandKinds.removeLast();
    CLDAddrList list;
    EXPECT_EQ(list.RecreateAddrList(check, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(list.GetCount(), 2);

    check = Check({"M0", "M1"}, {kBool, kBool});
    check.lstSkipFlags.clear();
    // The list still holds two entries from before. A count of 0 shows that old entries are
    // dropped before the first new one fails.
    EXPECT_EQ(list.RecreateAddrList(check, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(LdMonitor, UnresolvedVariableOperandStaysSkipped) {
    tagCheckResult check = Check({"nothing", "#local"}, {kInt, kInt});
    // Kind 1 sends an operand through the variable tables instead of reading it as a plain
    // element. Not finding it is no failure: the call answers 1 and the entry stays skipped.
    check.lstOperandKinds = {1, 1};
    CCustomVarData globals;
    CCustomVarData locals; // no instance name: local operands are not monitored
    CLDAddrList list;
    EXPECT_EQ(list.RecreateAddrList(check, nullptr, &globals, &locals), 1);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAddrList()[0]->m_bSkip, 1);
    EXPECT_EQ(list.GetAddrList()[1]->m_bSkip, 1);
    CSoftAddrMap map;
    list.PutIntoBuffer(&map);
    EXPECT_EQ(map.GetCount(), 0);
}

TEST(LdMonitor, CopiesIntoMaps) {
    CLDAddrList list;
    ASSERT_EQ(list.RecreateAddrList(Check({"D1.2", "M4", "R3.1"}, {kBool, kBool, kBool}), nullptr, nullptr,
                                    nullptr),
              1);
    CSoftAddrMap indexed;
    // AppendToMap uses the operand's position as key, so "2" is the third operand.
    // AppendToMapExceptDdot uses type and name and leaves out bits of words, which keeps only M4.
    list.AppendToMap(&indexed);
    ASSERT_EQ(indexed.GetCount(), 3);
    EXPECT_EQ(indexed.Find(QStringLiteral("2"))->m_strName, QStringLiteral("R3.1"));
    CSoftAddrMap keyed;
    list.AppendToMapExceptDdot(&keyed);
    EXPECT_EQ(keyed.GetCount(), 1);
    EXPECT_NE(keyed.Find(Key(kBool, "M4")), nullptr);
    // A null map is accepted.
    list.AppendToMap(nullptr);
}

TEST(LdMonitor, DisplayText) {
    struct Case {
        int type;
        int declType;
        QString value;
        bool hex;
        QString expected;
    };
    // An operand of type kAny is shown by its declared type. As an int, 70000 wraps to 16 bits:
    // 70000 - 65536 = 4464. A leading 0x1E character is dropped, a nonzero number reads as ON for
    // a bool, and a real takes the number as the bit pattern of a float. The hex flag changes the
    // word 255 to 16#FF but has no effect on type 1024.
    const Case cases[] = {
        {kAny, kInt, QStringLiteral("70000"), false, QStringLiteral("4464")},
        {kAny, kInt, QString(QChar(0x1E)) + QStringLiteral("-3"), false, QStringLiteral("-3")},
        {kAny, kBool, QStringLiteral("3"), false, QStringLiteral("ON")},
        {kAny, kBool, QStringLiteral("ON"), false, QStringLiteral("ON")},
        {kAny, kBool, QStringLiteral("OFF"), false, QStringLiteral("OFF")},
        {kAny, kWord, QStringLiteral("ON"), false, QStringLiteral("1")},
        {kAny, kInt, QStringLiteral("NULL"), false, QStringLiteral("NULL")},
        {kAny, kReal, QStringLiteral("65"), false, TransFloatToString(std::bit_cast<float>(65u), -1)},
        {kWord, kWord, QStringLiteral("255"), true, QStringLiteral("16#FF")},
        {kWord, kWord, QStringLiteral("255"), false, QStringLiteral("255")},
        {1024, 1024, QStringLiteral("255"), true, QStringLiteral("255")},
    };
    for (const Case& c : cases) {
        tagSoftAddr entry(QStringLiteral("D0"), 0, QString(), c.type, 0);
        entry.m_nDeclType = c.declType;
        entry.m_strValue = c.value;
        EXPECT_EQ(CLDAddrList::DisplayText(entry, c.hex), c.expected) << c.value.toStdString();
    }
}

// A check may allow several types for an operand; the watch list, writes and forces carry one.
TEST(LdMonitor, AnOperandAllowingSeveralTypesIsWatchedAsOne) {
    // Of 2 | 4 the 4 is watched, and of 8 | 16 the 16, which also wins when kReal is allowed as
    // well. A single type and kAny stay as they are. The chosen type also forms the map key, so
    // lookups must use it and not the mask.
    const struct {
        std::uint16_t mask;
        int watched;
    } cases[] = {{kWord | kInt, kInt}, {8 | 16, 16},   {8 | 16 | kReal, 16},
                 {kReal, kReal},       {kWord, kWord}, {kAny, kAny}};
    for (const auto& c : cases) {
        CLDAddrList list;
        ASSERT_EQ(list.RecreateAddrList(Check({"D0"}, {c.mask}), nullptr, nullptr, nullptr), 1);
        EXPECT_EQ(list.GetAddrList().front()->m_nDataType, c.watched) << c.mask;
        CSoftAddrMap map;
        list.PutIntoBuffer(&map);
        EXPECT_NE(map.Find(Key(c.watched, "D0")), nullptr) << c.mask;
    }
}
