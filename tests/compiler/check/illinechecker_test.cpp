// IL lines of every instruction family checked against two models of different element kinds: MR410
// (no R elements, M to 2047) and MR935 (R elements, M to 10239).

#include "baslet/core/checkresult.h"
#include "baslet/core/lvtlist.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/gvtitem.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/varitem.h"
#include "compiler/check/checkmessages.h"
#include "compiler/check/illinechecker.h"
#include "dobrin/dobrintestenv.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using compiler::CheckMessage;
using compiler::CILLineChecker;
using compiler::MessageCode;

// Declared ahead because the fixture names it in ExpectRefused before its fields are laid out
// further down; a reference parameter needs no more than the name.
struct Invalid;

// One opened model with the checker built on it. Members are destroyed in reverse order, so the
// checker goes before the interfaces whose raw pointers it was given; keep it declared last.
struct Model {
    dobrintest::ModelInterfaces interfaces;
    std::unique_ptr<CILLineChecker> checker;
};

// Everything here is static and shared by the tests of the suite. One checker per model takes line
// after line, so the tables hold only if the result of a line does not depend on the lines checked
// before it.
class ILLineCheckerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_symbols = new CGVTList;
        // The two symbols are looked up in opposite directions: a line that says Start must find
        // X0, and a line that says D10 must find Total.
        s_symbols->Add(std::make_unique<CGVTItem>(QStringLiteral("Start"), QStringLiteral("X0")));
        s_symbols->Add(std::make_unique<CGVTItem>(QStringLiteral("Total"), QStringLiteral("D10")));
        s_locals = new CLVTList;
        // Lines reach this local as #cnt. Its integer type matters: MOV takes it, while LD refuses
        // it with DataTypeRefused.
        s_locals->Add(std::make_unique<CLVTItem>(QStringLiteral("cnt"), PARAM_IO_TEMP, ZQM_DATA_INT,
                                                 QStringLiteral("V0")));
        s_locals->RefreshMap();
        s_globals = new CCustomVarData;
        // REAL is what the later test needs: RMOV accepts Speed and MOV refuses it because of its
        // type.
        ASSERT_TRUE(s_globals->AddVar(QStringLiteral("Speed"))->SetDataTypeByStr(QStringLiteral("REAL")));
        s_models = new std::map<QString, Model>;
        for (const char* name : {"MR410", "MR935"}) {
            // operator[] creates the entry in place. Nodes of a std::map do not move, so the first
            // model stays where it is when the second is added.
            Model& m = (*s_models)[QString::fromLatin1(name)];
            m.interfaces = dobrintest::OpenModel(QString::fromLatin1(name));
            // Stops the setup before a checker is built on a null interface.
            ASSERT_TRUE(m.interfaces.hardware && m.interfaces.instruction) << name;
            m.checker =
                std::make_unique<CILLineChecker>(m.interfaces.hardware.get(), m.interfaces.instruction.get());
            m.checker->SetSymbols(s_symbols, s_globals, s_locals);
        }
    }
    // The models go first, since their checkers were handed the three lists as plain pointers and
    // the fixture remains the owner of those lists.
    static void TearDownTestSuite() {
        delete s_models;
        delete s_locals;
        delete s_globals;
        delete s_symbols;
    }
    // Pass only a name opened in the setup: operator[] would add an empty Model for another one,
    // and its null checker would be dereferenced here.
    static CILLineChecker& Checker(const char* model) {
        return *(*s_models)[QString::fromLatin1(model)].checker;
    }
    static IHardwareDobrin* Hardware(const char* model) {
        return (*s_models)[QString::fromLatin1(model)].interfaces.hardware.get();
    }

    // Checks a line that must fail with the case's first message.
    static void ExpectRefused(const Invalid& c);

    // Pointers, so that nothing is built before SetUpTestSuite runs and the teardown decides the
    // order of destruction.
    static inline std::map<QString, Model>* s_models = nullptr;
    static inline CGVTList* s_symbols = nullptr;
    static inline CLVTList* s_locals = nullptr;
    static inline CCustomVarData* s_globals = nullptr;
};

// A valid line and the record it must give.
struct Valid {
    const char* model;
    const char* line;
    // 0xFFFF stands for a line that gives no ladder element, such as MPS or END.
    quint16 kind;
    // Depends on the model as well as on the instruction: EU gives 2817 on MR935 but 7 on MR410.
    quint16 insClass;
    int checkCode;
    const char* instruction;
    // The operands as recorded, not always as typed: x17 becomes X17, while the name Motor_Init
    // keeps its case and 16#FFFF its notation.
    QStringList operands;
    // One entry per operand, set by the place in the instruction rather than by the element: D0
    // gives 4 in LD=, 6 in MOV and 16 in ORD>=.
    QList<quint16> dataTypes;
    // One entry per operand: 0 for an element, 1 for a constant, a label or a called name.
    QList<quint16> notElement;
    // Equals the operand count for boxes and comparisons, for instance 3 for BMOV. LD, LDP, OUT
    // and STL have an operand and still give 0.
    int paramColumns;
};

TEST_F(ILLineCheckerTest, ValidLinesGiveTheirRecord) {
    const QList<quint16> none;
    // Several rows sit on a limit whose other side is refused in the next table. DMOV writes two
    // registers, so D7998 is accepted and D7999 is not. K8M0 names 8 groups of 4 bits, the 32 that
    // DMOV moves. ORD20 must be recorded as ORD>=, so both spellings end in one instruction name.
    const Valid cases[] = {
        // bit logic
        {"MR935", "LD X0", 0, 1, 3, "LD", {"X0"}, {1}, {0}, 0},
        {"MR410", "ld x17", 0, 1, 3, "LD", {"X17"}, {1}, {0}, 0},
        {"MR935", "OUT M10239", 6, 1, 3, "OUT", {"M10239"}, {1}, {0}, 0},
        {"MR935", "LDI T5", 1, 1, 3, "LDI", {"T5"}, {1}, {0}, 0},
        {"MR935", "SET D0.F", 5, 1, 3, "SET", {"D0.F"}, {1}, {0}, 1},
        // block joins give the lines the ladder draws for them; stack marks are no ladder element
        {"MR935", "ANB", 7, 8, 3, "ANB", {}, none, none, 0},
        {"MR410", "ORB", 8, 8, 3, "ORB", {}, none, none, 0},
        {"MR935", "MPS", 0xFFFF, 8, 3, "MPS", {}, none, none, 0},
        {"MR935", "MRD", 0xFFFF, 8, 3, "MRD", {}, none, none, 0},
        {"MR410", "MPP", 0xFFFF, 8, 3, "MPP", {}, none, none, 0},
        {"MR935", "EU", 2, 2817, 3, "EU", {}, none, none, 0},
        {"MR410", "EU", 2, 7, 3, "EU", {}, none, none, 0},
        {"MR935", "LDP M0", 12, 2817, 3, "LDP", {"M0"}, {1}, {0}, 0},
        // comparison contacts, written with signs or with relation numbers
        {"MR935", "LD= D0 K10", 10, 2, 3, "LD=", {"D0", "K10"}, {4, 4}, {0, 1}, 2},
        {"MR935", "AND<> C5 -3", 10, 2, 3, "AND<>", {"C5", "-3"}, {4, 4}, {0, 1}, 2},
        {"MR410", "ORD20 D0 K70000", 10, 2, 3, "ORD>=", {"D0", "K70000"}, {16, 16}, {0, 1}, 2},
        // moves
        {"MR935", "MOV K4X0 R100", 5, 2, 3, "MOV", {"K4X0", "R100"}, {6, 6}, {0, 0}, 2},
        {"MR410", "MOV H7FFF K4Y0", 5, 2, 3, "MOV", {"H7FFF", "K4Y0"}, {6, 6}, {1, 0}, 2},
        {"MR935", "MOV D0Z15 D10", 5, 2, 3, "MOV", {"D0Z15", "D10"}, {6, 6}, {0, 0}, 2},
        {"MR935", "DMOV K8M0 D7998", 5, 2, 3, "DMOV", {"K8M0", "D7998"}, {24, 24}, {0, 0}, 2},
        {"MR935", "BMOV D0 D100 K10", 5, 2, 3, "BMOV", {"D0", "D100", "K10"}, {6, 6, 4}, {0, 0, 1}, 3},
        // arithmetic
        {"MR935", "ADD D0 16#FFFF D2", 5, 2, 3, "ADD", {"D0", "16#FFFF", "D2"}, {6, 6, 6}, {0, 1, 0}, 3},
        {"MR935",
         "DADD D0 K-2147483648 D4",
         5,
         2,
         3,
         "DADD",
         {"D0", "K-2147483648", "D4"},
         {24, 24, 24},
         {0, 1, 0},
         3},
        {"MR935", "RADD R0 -1.5E3 D4", 5, 2, 3, "RADD", {"R0", "-1.5E3", "D4"}, {32, 32, 32}, {0, 1, 0}, 3},
        {"MR935", "INC D1", 5, 2, 3, "INC", {"D1"}, {6}, {0}, 1},
        // timers and counters
        {"MR935", "TON T0 K100", 5, 2, 3, "TON", {"T0", "K100"}, {4, 4}, {0, 1}, 2},
        {"MR410", "CTU C0 D5", 5, 2, 3, "CTU", {"C0", "D5"}, {4, 4}, {0, 0}, 2},
        {"MR935", "RSTTA T511", 5, 2, 3, "RSTTA", {"T511"}, {4}, {0}, 1},
        // program flow
        {"MR935", "CJ P10", 5, 2, 7, "CJ", {"P10"}, {4}, {1}, 1},
        {"MR935", "FOR K10", 5, 2, 3, "FOR", {"K10"}, {4}, {1}, 1},
        {"MR935", "NEXT", 5, 8, 3, "NEXT", {}, none, none, 0},
        {"MR935", "STL S20", 4, 2, 0, "STL", {"S20"}, {1}, {0}, 0},
        {"MR935", "END", 0xFFFF, 8, 65535, "END", {}, none, none, 0},
        {"MR410", "FEND", 0xFFFF, 8, 65535, "FEND", {}, none, none, 0},
        // calls
        {"MR935", "CALL Motor_Init", 5, 3, 5, "CALL", {"Motor_Init"}, {2}, {1}, 1},
        {"MR410", "CALL Sub1 D0 K5", 5, 3, 5, "CALL", {"Sub1", "D0", "K5"}, {2, 62, 0xFFFF}, {1, 0, 1}, 3},
    };
    for (const Valid& c : cases) {
        SCOPED_TRACE(std::string(c.model) + ": " + c.line);
        tagCheckResult r;
        // A refused line fills no record, so the comparisons below would only add noise. The
        // assertion ends the whole test, and later rows are not run.
        ASSERT_TRUE(Checker(c.model).Check(QString::fromLatin1(c.line), r))
            << qPrintable(r.lstMsgCodes.join(u' '));
        EXPECT_EQ(r.wCheckKind, c.kind);
        EXPECT_EQ(r.wInsClass, c.insClass);
        EXPECT_EQ(r.nCheckCode, c.checkCode);
        EXPECT_EQ(r.strInstruction, QString::fromLatin1(c.instruction));
        EXPECT_EQ(r.lstOperands, c.operands);
        EXPECT_EQ(r.lstDataTypes, c.dataTypes);
        EXPECT_EQ(r.lstNotElement, c.notElement);
        EXPECT_EQ(r.lstSkipFlags, c.notElement); // constants, labels and names are never monitored
        EXPECT_EQ(r.nParamColumns, c.paramColumns);
        EXPECT_TRUE(r.lstMsgCodes.isEmpty());
    }
}

// An invalid line and the first message it must give.
struct Invalid {
    const char* model;
    const char* line;
    CheckMessage message;
    // The operand concerned, counted from 1, or 0 when the message is not tied to a counted
    // operand, as for an unknown instruction or an open comment.
    int argument;
    // Zero-based character offset in the line, leading blanks included: in "MOV D0 K5" the refused
    // K5 starts at 7. When an operand is missing at the end, it is the length of the text, 2 for
    // "LD".
    int position;
};

// A member of the fixture because it needs the protected Checker. Only the first message is
// compared; a line may give more.
void ILLineCheckerTest::ExpectRefused(const Invalid& c) {
    SCOPED_TRACE(std::string(c.model) + ": " + c.line);
    tagCheckResult r;
    // UTF-8 rather than Latin-1, because one row holds Chinese characters. Positions therefore
    // count characters of the QString, not bytes of the literal.
    EXPECT_FALSE(Checker(c.model).Check(QString::fromUtf8(c.line), r));
    // Guards the first() calls below, which need a non-empty list. It returns from this helper
    // only, so the caller's loop goes on with the next row.
    ASSERT_FALSE(r.lstMsgCodes.isEmpty());
    EXPECT_EQ(r.lstMsgCodes.first(), MessageCode(c.message));
    EXPECT_EQ(r.lstMsgArgs.first(), c.argument);
    EXPECT_EQ(r.lstPositions.first(), c.position);
    EXPECT_EQ(r.lstMsgArgs2.first(), -1);
    EXPECT_TRUE(r.lstOperands.isEmpty()); // a failed check describes no instruction
}

TEST_F(ILLineCheckerTest, InvalidLinesGiveCodeAndPosition) {
    const Invalid cases[] = {
        {"MR935", "FOO D0", CheckMessage::UnknownInstruction, 0, 0},
        {"MR410", "  MC_POWER K0 M0 M1 M2 D0", CheckMessage::UnknownInstruction, 0, 2},
        {"MR935", "LD", CheckMessage::TooFewOperands, 1, 2},
        {"MR935", "MOV D0 ??", CheckMessage::TooFewOperands, 2, 7},
        {"MR935", "LD X0 X1", CheckMessage::TooManyOperands, 1, 6},
        {"MR935", "LD X8", CheckMessage::MalformedOperand, 1, 3},
        {"MR935", "LD X0%", CheckMessage::MalformedOperand, 1, 3},
        {"MR935", "OUT X0", CheckMessage::ReadOnlyDestination, 1, 4},
        {"MR935", "MOV D0 K5", CheckMessage::ReadOnlyDestination, 2, 7},
        {"MR935", "MOV D0 K4X0", CheckMessage::ReadOnlyDestination, 2, 7},
        {"MR935", "OUT M10240", CheckMessage::BeyondRange, 1, 4},
        {"MR410", "OUT M2048", CheckMessage::BeyondRange, 1, 4},
        {"MR935", "DMOV D0 D7999", CheckMessage::BeyondRange, 2, 8},
        {"MR935", "MOV D0Z16 D1", CheckMessage::BeyondRange, 1, 4},
        {"MR935", "MOV K4Y1774 D0", CheckMessage::BeyondRange, 1, 4},
        {"MR410", "MOV K4X0 R100", CheckMessage::KindNotInModel, 2, 9},
        {"MR935", "MOV K5Y0 D0", CheckMessage::KnOutOfRange, 1, 4},
        {"MR935", "DMOV K9Y0 D0", CheckMessage::KnOutOfRange, 1, 5},
        {"MR935", "LD= D0 K40000", CheckMessage::ConstantOutOfRange, 2, 7},
        {"MR935", "MOV H10000 D0", CheckMessage::ConstantOutOfRange, 1, 4},
        {"MR935", "DMOV 99999999999 D0", CheckMessage::ConstantOutOfRange, 1, 5},
        {"MR935", "DMOV H123456789 D0", CheckMessage::ConstantOutOfRange, 1, 5},
        {"MR935", "(D0)", CheckMessage::UnknownInstruction, 0, 0},
        {"MR935", "MOV H1G D0", CheckMessage::MalformedConstant, 1, 4},
        {"MR935", "MOV 2#102 D0", CheckMessage::MalformedConstant, 1, 4},
        {"MR935", "MOV 1.5.2 D0", CheckMessage::MalformedConstant, 1, 4},
        {"MR935", "ADD D0 1.5 D2", CheckMessage::DataTypeRefused, 2, 7},
        {"MR935", "LD #cnt", CheckMessage::DataTypeRefused, 1, 3},
        {"MR935", "LD D0", CheckMessage::KindRefused, 1, 3},
        {"MR935", "TON C0 K100", CheckMessage::KindRefused, 1, 4},
        {"MR935", "CJ D0", CheckMessage::KindRefused, 1, 3},
        {"MR935", "TON T512 K1", CheckMessage::BeyondRange, 1, 4},
        {"MR935", "LD SM0Z1", CheckMessage::IndexRefused, 1, 3},
        {"MR935", "MOV #nope D0", CheckMessage::UnknownLocal, 1, 4},
        {"MR935", "LD Unknown", CheckMessage::UnknownSymbol, 1, 3},
        {"MR935", "CALL END_IF", CheckMessage::MalformedOperand, 1, 5},
        {"MR935", "LD X0 (* open", CheckMessage::UnterminatedComment, 0, 6},
        {"MR935", "STRMOV \"abc D0", CheckMessage::UnterminatedString, 0, 7},
        {"MR935", "MOV(D0, D1", CheckMessage::MalformedStatement, 0, 8},
    };
    for (const Invalid& c : cases)
        ExpectRefused(c);
}

// Malformed and extreme operands each give their code; none crashes, loops or reads past the text.
TEST_F(ILLineCheckerTest, OddOperandsGiveClearCodes) {
    // Close neighbours get different codes. X without digits reads as a name and is an unknown
    // symbol, while X0Z starts as an element and is malformed. The # makes D0 a local name, so the
    // register is not considered. D2147483647 is the largest signed 32-bit number, and the second
    // register of DMOV would overflow it; the answer must still be BeyondRange. In "(*)" the one
    // asterisk cannot both open and close the comment.
    const Invalid cases[] = {
        {"MR935", "LD #", CheckMessage::MalformedOperand, 1, 3},
        {"MR935", "LD X", CheckMessage::UnknownSymbol, 1, 3},
        {"MR935", "LD X0Z", CheckMessage::MalformedOperand, 1, 3},
        {"MR935", "LD D0.", CheckMessage::MalformedOperand, 1, 3},
        {"MR935", "LD D0.16", CheckMessage::MalformedOperand, 1, 3},
        {"MR935", "MOV 16# D0", CheckMessage::MalformedConstant, 1, 4},
        {"MR935", "MOV 7#1 D0", CheckMessage::MalformedConstant, 1, 4},
        {"MR935", "MOV #D0 D1", CheckMessage::UnknownLocal, 1, 4},
        {"MR935", "MOV K0Y0 D1", CheckMessage::KnOutOfRange, 1, 4},
        {"MR935", "MOV K99999999999Y0 D1", CheckMessage::MalformedOperand, 1, 4},
        {"MR935", "LD X77777777777", CheckMessage::MalformedOperand, 1, 3},
        {"MR935", "DMOV D2147483647 D0", CheckMessage::BeyondRange, 1, 5},
        {"MR935", "LD 中文", CheckMessage::UnknownSymbol, 1, 3},
        {"MR935", "(*)", CheckMessage::UnterminatedComment, 0, 0},
        {"MR935", "*)", CheckMessage::UnknownInstruction, 0, 0},
        {"MR935", "LD \"", CheckMessage::UnterminatedString, 0, 3},
        {"MR935", "MOV(", CheckMessage::MalformedStatement, 0, 4},
        {"MR935", "MOV(,D0);", CheckMessage::MalformedOperand, 0, 4},
    };
    for (const Invalid& c : cases)
        ExpectRefused(c);
    tagCheckResult r;
    EXPECT_TRUE(Checker("MR935").Check(QString(), r)); // an empty line is a valid empty line
    // One word of 5000 letters; only the refusal matters here, not which code it gives.
    EXPECT_FALSE(Checker("MR935").Check(QStringLiteral("LD ") + QString(5000, u'X'), r));
}

TEST_F(ILLineCheckerTest, ReadOnlyElementOfTheModelRefusedAsDestination) {
    // The element is looked up in the model instead of being written into the test, so the test
    // follows the model's own data.
    QString readOnly;
    // The second condition ends the search at the first hit among SM0 to SM1023.
    for (int n = 0; n < 1024 && readOnly.isEmpty(); ++n)
        if (Hardware("MR935")->IsReadOnlyElement(QStringLiteral("SM%1").arg(n)))
            readOnly = QStringLiteral("SM%1").arg(n);
    ASSERT_FALSE(readOnly.isEmpty());
    tagCheckResult r;
    // Reading the element must work, which shows that the refusal below comes from its use as a
    // destination and not from the element itself.
    EXPECT_TRUE(Checker("MR935").Check(QStringLiteral("LD ") + readOnly, r));
    EXPECT_FALSE(Checker("MR935").Check(QStringLiteral("OUT ") + readOnly, r));
    // Compares the whole list, so a second message would fail the test too.
    EXPECT_EQ(r.lstMsgCodes, QStringList{MessageCode(CheckMessage::ReadOnlyDestination)});
}

TEST_F(ILLineCheckerTest, SymbolsLocalsAndCommentsFillTheRecord) {
    tagCheckResult r;
    ASSERT_TRUE(Checker("MR935").Check(QStringLiteral("LD Start // motor on"), r));
    EXPECT_EQ(r.lstOperands, QStringList{QStringLiteral("Start")});
    // The pair is the counterpart of what was written: the address for a symbol or variable, the
    // symbol for an element.
    EXPECT_EQ(r.lstOperandPairs, QStringList{QStringLiteral("X0")});
    EXPECT_EQ(r.strComment, QStringLiteral("motor on"));

    ASSERT_TRUE(Checker("MR935").Check(QStringLiteral("MOV #cnt D10 (* copy *)"), r));
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(r.lstOperands, (QStringList{QStringLiteral("#cnt"), QStringLiteral("D10")}));
    EXPECT_EQ(r.lstOperandKinds, (QList<quint16>{1, 0})); // a variable, then an element
    EXPECT_EQ(r.lstOperandPairs, (QStringList{QStringLiteral("V0"), QStringLiteral("Total")}));
    // A variable reports its own declared type, while the register reports the 6 that MOV gives
    // for its operands.
    EXPECT_EQ(r.lstDataTypes, (QList<quint16>{ZQM_DATA_INT, 6}));
    EXPECT_EQ(r.strComment, QStringLiteral("copy"));

    // A global variable by name: accepted where its data type is.
    ASSERT_TRUE(Checker("MR935").Check(QStringLiteral("RMOV Speed D20"), r));
    EXPECT_EQ(r.lstOperandKinds, (QList<quint16>{1, 0}));
    EXPECT_EQ(r.lstDataTypes.first(), ZQM_DATA_REAL);
    // Same variable and same target as above; only the instruction differs, so the refusal is due
    // to the REAL type.
    EXPECT_FALSE(Checker("MR935").Check(QStringLiteral("MOV Speed D20"), r));
    EXPECT_EQ(r.lstMsgCodes.first(), MessageCode(CheckMessage::DataTypeRefused));

    ASSERT_TRUE(Checker("MR935").Check(QStringLiteral("   // a comment line"), r));
    // A line with nothing but a comment is valid and is told from an instruction by this kind and
    // the empty name.
    EXPECT_EQ(r.wCheckKind, 0xFFFF);
    EXPECT_TRUE(r.strInstruction.isEmpty());
    EXPECT_EQ(r.strComment, QStringLiteral("a comment line"));

    // A string constant keeps its blanks and is one operand.
    ASSERT_TRUE(Checker("MR935").Check(QStringLiteral("MOV D0 D1 // \"not a string"), r));
    // The quote comes after the // and belongs to the comment, so it opens no string and adds no
    // operand.
    EXPECT_EQ(r.lstOperands.size(), 2);
}

TEST_F(ILLineCheckerTest, FunctionBlockGivesItsPins) {
    tagCheckResult r;
    ASSERT_TRUE(Checker("MR935").Check(QStringLiteral("MC_POWER K0 M0 M1 M2 D0"), r));
    EXPECT_EQ(r.wCheckKind, 5);
    // The name is found whatever its case, and the record carries the library's spelling, not the
    // typed one.
    EXPECT_EQ(r.strInstruction, QStringLiteral("MC_Power"));
    EXPECT_EQ(r.bMultiRow, 1);
    // Pins come in operand order, and the kinds below run parallel to them: 0 for the input Axis,
    // 1 for the four outputs.
    EXPECT_EQ(r.lstParamNames,
              (QStringList{QStringLiteral("Axis"), QStringLiteral("Status"), QStringLiteral("Busy"),
                           QStringLiteral("Error"), QStringLiteral("ErrorID")}));
    EXPECT_EQ(r.lstParamKinds, (QList<quint32>{0, 1, 1, 1, 1}));
    // Only the axis is required; the status outputs may be left out or written "-".
    r.nOperandIndex = 2; // set by the operand input before the check, kept by it
    r.bKeep = 1;
    EXPECT_TRUE(Checker("MR935").Check(QStringLiteral("MC_POWER K0"), r));
    // Check refills the record it is given, yet these two fields belong to the caller and must
    // survive.
    EXPECT_EQ(r.nOperandIndex, 2);
    EXPECT_EQ(r.bKeep, 1);
    EXPECT_TRUE(Checker("MR935").Check(QStringLiteral("MC_POWER K0 - M1"), r));
    // The dash stays in the list as a placeholder, so M1 remains the third operand and goes to
    // Busy rather than Status.
    EXPECT_EQ(r.lstOperands, (QStringList{QStringLiteral("K0"), QStringLiteral("-"), QStringLiteral("M1")}));
    // The dash is refused for Axis, the one required pin.
    EXPECT_FALSE(Checker("MR935").Check(QStringLiteral("MC_POWER -"), r));
}

TEST_F(ILLineCheckerTest, StCallsUseTheSameOperandChecks) {
    tagCheckResult r;
    ASSERT_TRUE(Checker("MR935").Check(QStringLiteral("MOV(D0, D1);"), r));
    EXPECT_EQ(r.strInstruction, QStringLiteral("MOV"));
    EXPECT_EQ(r.lstOperands, (QStringList{QStringLiteral("D0"), QStringLiteral("D1")}));
    EXPECT_FALSE(Checker("MR935").Check(QStringLiteral("MOV(D0, K1);"), r));
    EXPECT_EQ(r.lstMsgCodes.first(), MessageCode(CheckMessage::ReadOnlyDestination));
    // Offsets count from the start of the text in the call form too: "MOV(" takes 0 to 3, D0
    // starts at 4 and K1 at 8.
    EXPECT_EQ(r.lstPositions.first(), 8);
    // A line holds one statement; text after the closing semicolon is refused even if it would be
    // valid by itself.
    EXPECT_FALSE(Checker("MR935").Check(QStringLiteral("MOV(D0, D1); LD X0"), r));
    EXPECT_EQ(r.lstMsgCodes.first(), MessageCode(CheckMessage::MalformedStatement));
}

} // namespace
