// Entry lookups of an instruction description: every form a caller may pass.

#include "dobrin/instructiondescription.h"
#include "dobrin/instructiondobrin.h"
#include "dobrin/xmlpath.h"
#include "dobrintestenv.h"

#include <gtest/gtest.h>

namespace {

// MOV stands twice in INSTRUCTION (codes 61485 and 9) and once in STINSTRUCTION (7), and LD is a
// prefix of LDD. The codes differ, so a lookup that lands on the wrong entry shows up as a wrong
// number.
const char* const kDescription = R"(<?xml version="1.0" encoding="utf-8"?>
<INSTRUCTION_DESC>
  <INSTRUCTION>
    <LD><ins_type>1</ins_type><code>16</code><operand id="0"><data_type>1</data_type><io_type>0</io_type></operand></LD>
    <LDD><ins_type>2</ins_type><code>1</code></LDD>
    <MOV><ins_type>2</ins_type><code>61485</code>
      <operand id="0"><data_type>6</data_type><io_type>0</io_type></operand>
      <operand id="1"><data_type>6</data_type><io_type>1</io_type></operand></MOV>
    <MOV><ins_type>2</ins_type><code>9</code></MOV>
  </INSTRUCTION>
  <STINSTRUCTION>
    <MOV><ins_type>12</ins_type><code>7</code></MOV>
  </STINSTRUCTION>
</INSTRUCTION_DESC>)";

// Runs one table of texts through Find and identifies the entry it returns by the code element of
// its node, not by address.
TEST(InstructionDescriptionTest, EveryFormOfNameAndPath) {
    const auto desc = dobrin::CInstructionDescription::Parse(QString::fromUtf8(kDescription));
    ASSERT_TRUE(desc);
    struct Case {
        const char* text;
        int nMode;
        int code; // -1: not found
    };
    // A bare name takes its section from nMode: "mov" with 0 gives 61485, "MOV" with 1 gives 7. A
    // full path names the section itself, so the STINSTRUCTION path gives 7 although its mode is
    // 0. Names must match whole: L finds neither LD nor LDD.
    const Case cases[] = {
        {"//INSTRUCTION_DESC/INSTRUCTION/MOV/operand", 0, 61485}, // the first of a name listed twice
        {"//INSTRUCTION_DESC/INSTRUCTION/MOV", 0, 61485},
        {" //INSTRUCTION_DESC/INSTRUCTION/mov/operand ", 0, 61485},
        {"//INSTRUCTION_DESC/STINSTRUCTION/MOV/operand", 0, 7},
        {"mov", 0, 61485},
        {"MOV", 1, 7},
        {"LD", 0, 16},
        {"//INSTRUCTION_DESC/INSTRUCTION/LDD/operand", 0, 1},
        {"//INSTRUCTION_DESC/INSTRUCTION/LD/operand", 0, 16},
        {"//INSTRUCTION_DESC/INSTRUCTION/L", 0, -1},
        {"//INSTRUCTION_DESC/INSTRUCTION/", 0, -1},
        {"//INSTRUCTION_DESC/INSTRUCTION/operand", 0, -1},
        {"//OTHER/INSTRUCTION/MOV/operand", 0, -1},
        {"//INSTRUCTION_DESC/CASTTYPE/MOV", 0, -1},
        {"//INSTRUCTION_DESC/INSTRUCTION/MOV/extra/operand", 0, -1},
        {"", 0, -1},
        {"NOPE", 0, -1},
    };
    for (const Case& c : cases) {
        const dobrin::InstructionEntryIndex* entry = desc->Find(QString::fromUtf8(c.text), c.nMode);
        if (c.code < 0) {
            EXPECT_EQ(entry, nullptr) << c.text;
            continue;
        }
        // Must be fatal, because the next line reads through the pointer.
        ASSERT_NE(entry, nullptr) << c.text;
        EXPECT_EQ(dobrin::ChildNumber(entry->node, "code"), c.code) << c.text;
    }
    // Unclosed elements make Parse return null, while an empty text still gives a description, one
    // that finds nothing. Callers have to tell the two apart.
    EXPECT_EQ(dobrin::CInstructionDescription::Parse(QStringLiteral("<INSTRUCTION_DESC><INSTRUCTION>")),
              nullptr);
    const auto empty = dobrin::CInstructionDescription::Parse(QString());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Find(QStringLiteral("MOV")), nullptr);
}

TEST(InstructionDescriptionTest, FilledListsNeverChangeACopyTheCallerHolds) {
    dobrintest::Handle<IInstructionDobrin> ins(new dobrin::CInstructionDobrin(
        dobrin::CInstructionDescription::Parse(QString::fromUtf8(kDescription))));
    QList<quint32> types = {1, 2, 3}, directions;
    // QList is implicitly shared, so held and types use one buffer until a write detaches them. A
    // fill that wrote past that step would turn held into {6, 6}.
    const QList<quint32> held = types;
    ASSERT_TRUE(ins->GetOperandTypes(QStringLiteral("//INSTRUCTION_DESC/INSTRUCTION/MOV/operand"), types,
                                     directions));
    EXPECT_EQ(types, (QList<quint32>{6, 6}));
    EXPECT_EQ(directions, (QList<quint32>{0, 1}));
    EXPECT_EQ(held, (QList<quint32>{1, 2, 3}));
    // Going from two operands to one shows that the old content is replaced, neither appended to
    // nor left as a tail.
    ASSERT_TRUE(ins->GetOperandTypes(QStringLiteral("LD"), types, directions));
    EXPECT_EQ(types, QList<quint32>{1});
}

} // namespace
