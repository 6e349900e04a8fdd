// Structured text checked against the element kinds and ranges of a real model and a small set of
// function entries written here, so that the cases do not hang on the catalogue's ST section.

#include "baslet/core/checkresult.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/lvtlist.h"
#include "baslet/core/poutable.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/gvtitem.h"
#include "baslet/elements/gvtlist.h"
#include "binfolder.h"
#include "compiler/check/stchecker.h"
#include "compiler/compilerinterfaces.h"
#include "dobrin/dobrintestenv.h"
#include "support/fakedobrin.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using compiler::CheckMessage;
using compiler::CStChecker;
using compiler::MessageCode;
using compiler::StError;
using compiler::StMessage;
using compiler::StMessageCode;

// An operand declared with this mask takes either of the two data types, which lets one entry
// serve plain registers and the INT local alike.
constexpr quint32 kWord = ZQM_DATA_WORD | ZQM_DATA_INT;

// The fixture is built once and shared by its tests, so tests must treat it as read-only.
// Addresses are checked against the hardware of a real model, while functions come from a fake
// that holds just MOV, ADD and TON. Each test makes its own checker over these shared objects, and
// anything a test configures, such as a unit lookup, stays with that checker.
class StCheckerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_model = new dobrintest::ModelInterfaces(dobrintest::OpenModel(QStringLiteral("MR935")));
        ASSERT_TRUE(s_model->hardware && s_model->instruction);
        s_functions = new FakeInstructionDobrin;
        // This has to come before the first use of Kinds, which looks names up in castTypes and
        // would return an empty mask from an empty list.
        ASSERT_TRUE(s_model->instruction->GetCastTypes(s_functions->castTypes));
        const quint32 wordIn = Kinds({"K", "H", "D", "R", "KNX", "KNY", "KNM"});
        // Constants and KNX are left out here, so they can be read by a function but not written.
        // The refusal of MOV(D0, K1) further down depends on that.
        const quint32 wordOut = Kinds({"D", "R", "KNY", "KNM"});
        AddFunction("MOV", {{kWord, 0, wordIn, 0, {}, "IN", 0}, {kWord, 1, wordOut, 0, {}, "OUT", 0}});
        AddFunction("ADD", {{kWord, 0, wordIn, 0, {}, "IN1", 0},
                            {kWord, 0, wordIn, 0, {}, "IN2", 0},
                            {kWord, 1, wordOut, 0, {}, "OUT", 0}});
        // Q and ET carry a 1 in their last field and may be omitted: tests below call TON with Q
        // and without ET. IN and PT carry 0, so TON(IN := X0) is refused for the lack of its
        // second operand.
        AddFunction("TON", {{ZQM_DATA_BOOL, 0, Kinds({"X", "Y", "M"}), 0, {}, "IN", 0},
                            {kWord, 0, wordIn, 0, {}, "PT", 0},
                            {ZQM_DATA_BOOL, 1, Kinds({"Y", "M"}), 0, {}, "Q", 1},
                            {kWord, 1, wordOut, 0, {}, "ET", 1}});

        s_symbols = new CGVTList;
        s_symbols->Add(std::make_unique<CGVTItem>(QStringLiteral("Start"), QStringLiteral("X0")));
        // Delay stands for a timer on purpose, because a timer can be used both as a number and as
        // a contact, and the type tests need a symbol that does both.
        s_symbols->Add(std::make_unique<CGVTItem>(QStringLiteral("Delay"), QStringLiteral("T0")));
        s_locals = new CLVTList;
        // Program texts reach this local as #cnt. It is the one INT variable that is not a device,
        // and it appears as a loop counter, in sums and as a CASE selector.
        s_locals->Add(std::make_unique<CLVTItem>(QStringLiteral("cnt"), PARAM_IO_TEMP, ZQM_DATA_INT,
                                                 QStringLiteral("V0")));
        s_locals->RefreshMap();
        s_globals = new CCustomVarData;
        ASSERT_TRUE(s_globals->AddVar(QStringLiteral("Speed"))->SetDataTypeByStr(QStringLiteral("REAL")));
    }
    static void TearDownTestSuite() {
        delete s_globals;
        delete s_locals;
        delete s_symbols;
        delete s_functions;
        delete s_model;
    }

    // Collects the bits of the kinds whose names match, ignoring case. A name the model does not
    // know adds no bit and raises no error, so a misspelt name shows up only later, as an operand
    // that is refused.
    static quint32 Kinds(std::initializer_list<const char*> names) {
        quint32 mask = 0;
        for (const tagCastType& kind : s_functions->castTypes) {
            for (const char* name : names)
                mask |= kind.strName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0 ? kind.dwType : 0;
        }
        return mask;
    }
    // The operand count is taken from the list, so the two cannot disagree. Calling this again
    // with the same name overwrites the entry, since the map is indexed by name.
    static void AddFunction(const char* name, const QList<FakeOperand>& operands) {
        FakeInstruction& entry = s_functions->stInstructions[QLatin1String(name)];
        entry.info.strName = QLatin1String(name);
        // RecordListsTheOperandsAndTheCall reads this value back as wInsClass, so the two must
        // change together.
        entry.info.nInsType = 12;
        entry.info.nElemType = 9999;
        entry.info.nScope = 65535;
        entry.info.nOperandNum = int(operands.size());
        entry.operands = operands;
    }

    // The checker is given the real hardware but the fake functions. SetSymbols takes the global
    // variables before the locals, which is not the order in which the fixture creates them. The
    // objects stay owned by the fixture and outlive every checker a test makes.
    static CStChecker MakeChecker() {
        CStChecker checker(s_model->hardware.get(), s_functions);
        checker.SetSymbols(s_symbols, s_globals, s_locals);
        return checker;
    }

    // All start as null, so if an assertion ends the set-up early, the tear-down still works:
    // deleting a null pointer does nothing.
    static inline dobrintest::ModelInterfaces* s_model = nullptr;
    static inline FakeInstructionDobrin* s_functions = nullptr;
    static inline CGVTList* s_symbols = nullptr;
    static inline CLVTList* s_locals = nullptr;
    static inline CCustomVarData* s_globals = nullptr;
};

TEST_F(StCheckerTest, EveryStatementFormIsAccepted) {
    // One program holds each kind of statement, with comments, tabs and CRLF line ends between
    // them. It also covers an empty statement as a CASE branch, a list and a range of CASE labels,
    // the lowest 16-bit number -32768, and calls with positional and with named arguments.
    const QString program = QStringLiteral("(* counts parts\r\n   over two lines *)\r\n"
                                           "IF Start AND NOT M1 THEN\r\n"
                                           "\tD0 := D0 + 1; // count\r\n"
                                           "ELSIF X1 OR (D1 >= 16#10) & M2 THEN\r\n"
                                           "\tMOV(D1, D2);\r\n"
                                           "ELSE\r\n"
                                           "\tRETURN;\r\n"
                                           "END_IF;\r\n"
                                           "CASE D0 OF\r\n"
                                           "\t1: D3 := -32768;\r\n"
                                           "\t2, 3: ;\r\n"
                                           "\t4..9: D3 := ADD(D1, K5) * 2 MOD 7;\r\n"
                                           "ELSE\r\n"
                                           "\t;\r\n"
                                           "END_CASE;\r\n"
                                           "FOR #cnt := 0 TO 9 BY 1 DO\r\n"
                                           "\tIF D0 > 100 THEN EXIT; END_IF;\r\n"
                                           "\tIF D0 = 5 THEN CONTINUE; END_IF;\r\n"
                                           "END_FOR;\r\n"
                                           "GOTO 1;\r\n"
                                           "LABEL 1:\r\n"
                                           "WHILE M2 DO M2 := FALSE; END_WHILE;\r\n"
                                           "REPEAT D4 := D4 ** 2; UNTIL D4 <> 1000 END_REPEAT;\r\n"
                                           "TON(IN := X0, PT := 100, Q => Y0);\r\n"
                                           "Speed := 1.5E3;\r\n"
                                           "MOV(IN := 2#1010, OUT => D5);\r\n");
    QList<StMessage> messages;
    const auto checked = MakeChecker().CheckProgram(program, messages);
    // value(0) returns an empty message when the list has none, so building the failure text
    // cannot run past the end of the list.
    ASSERT_TRUE(checked) << messages.value(0).code.toStdString() << " line " << messages.value(0).pos.line
                         << " column " << messages.value(0).pos.column;
    // Only the outermost statements count: IF, CASE, FOR, GOTO, LABEL, WHILE, REPEAT, the TON
    // call, the assignment to Speed and the MOV call make 10. What stands inside the blocks
    // belongs to them.
    EXPECT_EQ(checked->size(), 10u);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(StCheckerTest, RecordListsTheOperandsAndTheCall) {
    tagCheckResult r;
    CStChecker checker = MakeChecker();
    // Function and register names are written in lower case to show that the record holds them in
    // upper case, and the trailing comment must not end up among the operands.
    ASSERT_TRUE(checker.Check(QStringLiteral("mov(K4X0, d1); // copy"), r));
    EXPECT_EQ(r.strInstruction, QStringLiteral("MOV")); // as the same call in IL gives it
    EXPECT_EQ(r.wInsClass, 12);
    EXPECT_EQ(r.lstOperands, (QStringList{QStringLiteral("K4X0"), QStringLiteral("D1")}));
    EXPECT_EQ(r.lstNotElement, (QList<quint16>{0, 0}));
    // Named arguments have to yield the same record as positional ones: bare operands in order,
    // without IN and OUT.
    ASSERT_TRUE(checker.Check(QStringLiteral("MOV(IN := D0, OUT => D1);"), r));
    EXPECT_EQ(r.strInstruction, QStringLiteral("MOV"));
    EXPECT_EQ(r.lstOperands, (QStringList{QStringLiteral("D0"), QStringLiteral("D1")}));
    ASSERT_TRUE(checker.Check(QStringLiteral("#cnt := #cnt + 1;"), r));
    EXPECT_EQ(r.lstOperands,
              (QStringList{QStringLiteral("#cnt"), QStringLiteral("#cnt"), QStringLiteral("1")}));
    // Operands are listed as they appear in the text, target first. Both uses of the local are
    // marked 1 and the literal is marked 0.
    EXPECT_EQ(r.lstOperandKinds, (QList<quint16>{1, 1, 0}));
    // The same record held MOV from the check before, so an empty name also proves that Check
    // clears what an earlier call left there.
    EXPECT_TRUE(r.strInstruction.isEmpty());
}

// Line and column count from 0. argument is the number of the operand concerned, counted from 1,
// or 0 when the fault is not tied to an argument of a call.
struct Refused {
    const char* text;
    QString code;
    int argument;
    int line;
    int column;
};

// The text is refused and its first message is the expected one; `alone`: and the only one.
void ExpectRefused(CStChecker& checker, const Refused& c, bool alone) {
    QList<StMessage> messages;
    EXPECT_FALSE(checker.CheckProgram(QString::fromLatin1(c.text), messages)) << c.text;
    // The checks below read the first message, which must exist. A failure here leaves just this
    // helper, so the caller's loop still goes on to the next case.
    ASSERT_FALSE(messages.isEmpty()) << c.text;
    if (alone) {
        EXPECT_EQ(messages.size(), 1) << c.text;
    }
    EXPECT_EQ(messages.first().code, c.code) << c.text;
    EXPECT_EQ(messages.first().argument, c.argument) << c.text;
    EXPECT_EQ(messages.first().pos.line, c.line) << c.text;
    EXPECT_EQ(messages.first().pos.column, c.column) << c.text;
}

// Each text has one intended fault, and the position must point to the place a user would look for
// it. Codes come from two families: those shared with the IL checker and those that exist for
// structured text alone.
TEST_F(StCheckerTest, FaultsGiveCodeArgumentLineAndColumn) {
    const auto st = [](StError e) { return StMessageCode(e); };
    const auto il = [](CheckMessage m) { return MessageCode(m); };
    // An unclosed block is reported at its opening word, and a missing semicolon at the next token
    // or at the end of the text. With too few operands the argument is the first one missing; with
    // too many it is the number allowed, and the column is that of the first extra one: MOV(D0,
    // D1, D2) gives 2 and column 12. Used as a value, ADD returns its OUT, so just two operands
    // fit and the third, at column 18, is refused.
    const Refused cases[] = {
        {"D0 := 1; (* open", il(CheckMessage::UnterminatedComment), 0, 0, 9},
        {"D0 := 1;\nD1 := 'abc;", il(CheckMessage::UnterminatedString), 0, 1, 6},
        {"D0 := D1 @ 2;", st(StError::UnexpectedCharacter), 0, 0, 9},
        {"IF X0 THEN\n  Y0 := TRUE;\n", st(StError::UnclosedBlock), 0, 0, 0},
        {"WHILE X0 DO\n  Y0 := TRUE;\nEND_IF;", st(StError::UnopenedBlockEnd), 0, 2, 0},
        {"Y0 := TRUE;\nEND_IF;", st(StError::UnopenedBlockEnd), 0, 1, 0},
        {"Y0 := TRUE\nY1 := TRUE;", st(StError::MissingSemicolon), 0, 1, 0},
        {"IF X0 THEN Y0 := TRUE; END_IF", st(StError::MissingSemicolon), 0, 0, 29},
        {"D0 + 1 := 2;", st(StError::SyntaxError), 0, 0, 3},
        {"IF X0 Y0 := 1; END_IF;", st(StError::SyntaxError), 0, 0, 6},
        {"ADD(D0, D1) := 5;", st(StError::NotAssignable), 0, 0, 0},
        {"EXIT;", st(StError::ExitOutsideLoop), 0, 0, 0},
        {"IF X0 THEN CONTINUE; END_IF;", st(StError::ExitOutsideLoop), 0, 0, 11},
        {"LABEL 1:\nGOTO 2;", st(StError::UnknownLabel), 0, 1, 0},
        {"LABEL 1:\nLABEL 1:", st(StError::DuplicateLabel), 0, 1, 0},
        {"LABEL 1;", st(StError::SyntaxError), 0, 0, 7},
        {"GOTO D0;", st(StError::SyntaxError), 0, 0, 5},
        {"CASE D0 OF 5..2: ; END_CASE;", st(StError::CaseLabelMalformed), 0, 0, 14},
        {"FOO(D0);", st(StError::UnknownFunction), 0, 0, 0},
        {"MOV(D0);", il(CheckMessage::TooFewOperands), 2, 0, 0},
        {"MOV(D0, D1, D2);", il(CheckMessage::TooManyOperands), 2, 0, 12},
        {"MOV(D0, K1);", il(CheckMessage::ReadOnlyDestination), 2, 0, 8},
        {"MOV(D0, M0);", il(CheckMessage::KindRefused), 2, 0, 8},
        {"D3 := ADD(D0, D1, D2);", il(CheckMessage::TooManyOperands), 2, 0, 18},
        {"TON(IN := X0, X1);", st(StError::MixedArguments), 2, 0, 14},
        {"TON(IN := X0, PX := 5);", st(StError::UnknownParameter), 2, 0, 14},
        {"TON(IN := X0, IN := X1, PT := 1);", st(StError::DuplicateArgument), 2, 0, 14},
        {"TON(IN := X0, PT := 5, Q => D0 + 1);", st(StError::OutputNotOperand), 3, 0, 28},
        {"TON(IN := X0);", il(CheckMessage::TooFewOperands), 2, 0, 0},
        {"TON(IN => M0, PT := 5);", st(StError::OutputToInput), 1, 0, 4},
        {"K5 := D0;", il(CheckMessage::ReadOnlyDestination), 0, 0, 0},
        {"'abc' := D0;", st(StError::SyntaxError), 0, 0, 0},
        {"D0 := D99999;", il(CheckMessage::BeyondRange), 0, 0, 6},
        {"D0 := 16#1G;", il(CheckMessage::MalformedConstant), 0, 0, 6},
        {"D0 := 99999999999;", il(CheckMessage::ConstantOutOfRange), 0, 0, 6},
        {"D0 := #nope;", il(CheckMessage::UnknownLocal), 0, 0, 6},
        {"D0 := Nobody;", il(CheckMessage::UnknownSymbol), 0, 0, 6},
        {"FOR M0 := 0 TO 9 DO END_FOR;", il(CheckMessage::DataTypeRefused), 0, 0, 4},
    };
    CStChecker checker = MakeChecker();
    // Only the first message is compared, because one syntax fault may lead to others behind it.
    for (const Refused& c : cases)
        ExpectRefused(checker, c, false);
}

TEST_F(StCheckerTest, EveryFaultOfAParsedProgramIsReported) {
    tagCheckResult r;
    CStChecker checker = MakeChecker();
    EXPECT_FALSE(checker.Check(QStringLiteral("D0 := D99999;\nFOO();\nD1 := 1;"), r));
    // Both faults are listed in text order: a bad operand does not stop the check of the
    // statements after it, and the correct third line adds nothing.
    EXPECT_EQ(r.lstMsgCodes,
              (QStringList{MessageCode(CheckMessage::BeyondRange), StMessageCode(StError::UnknownFunction)}));
    // These positions count from the start of the whole text, not of the line. The first line has
    // 13 characters and a line break, so FOO stands at 14 although its column is 0.
    EXPECT_EQ(r.lstPositions, (QList<int>{6, 14}));
    EXPECT_EQ(r.lstMsgArgs2, (QList<int>{0, 1})); // the lines
}

// Without a depth limit, a parser that calls itself for each level would exhaust the stack on such
// texts and bring the whole process down, so the limit has to act during parsing.
TEST_F(StCheckerTest, DeepNestingIsRefusedNotFollowed) {
    CStChecker checker = MakeChecker();
    // Four shapes reach the limit by different routes: brackets, open blocks, repeated NOT, and a
    // long sum. The sum has no visible nesting, but each further plus takes the whole sum so far
    // as its left operand, so the tree deepens with every term.
    const QString brackets =
        QStringLiteral("D0 := ") + QString(100000, u'(') + u'1' + QString(100000, u')') + u';';
    QString blocks;
    for (int i = 0; i < 20000; ++i)
        blocks += QStringLiteral("IF X0 THEN ");
    QString negations = QStringLiteral("Y0 := ");
    for (int i = 0; i < 20000; ++i)
        negations += QStringLiteral("NOT ");
    negations += QStringLiteral("X0;");
    QString chain = QStringLiteral("D0 := 1");
    for (int i = 0; i < 100000; ++i)
        chain += QStringLiteral(" + 1");
    chain += u';';
    for (const QString& text : {brackets, blocks, negations, chain}) {
        QList<StMessage> messages;
        EXPECT_FALSE(checker.CheckProgram(text, messages));
        // Exactly one message may come out. The IF text also lacks all of its END_IFs, yet that
        // must not be reported on top.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].code, StMessageCode(StError::NestedTooDeeply));
    }
    // Nesting as deep as programs go is fine.
    QList<StMessage> messages;
    EXPECT_TRUE(checker.CheckProgram(QStringLiteral("D0 := ((((((((D1 + 1))))))));"), messages));
}

TEST_F(StCheckerTest, ProgramUnitsAreCalledByName) {
    CStChecker checker = MakeChecker();
    QList<StMessage> messages;
    // Without a lookup the name is just an unknown function. The call is repeated unchanged below,
    // so the lookup alone makes the difference.
    EXPECT_FALSE(checker.CheckProgram(QStringLiteral("Filler(D0, Y0);"), messages));
    // The lookup answers only whether a unit of that name exists. It tells nothing about
    // parameters, so the checker cannot compare the arguments of such a call with a declaration.
    checker.SetUnitLookup(
        [](const QString& name) { return name.compare(u"FILLER", Qt::CaseInsensitive) == 0; });
    EXPECT_TRUE(checker.CheckProgram(QStringLiteral("Filler(D0, Y0);"), messages));
    // Its arguments are still checked as operands.
    messages.clear();
    // DONE is not refused as an unknown parameter, as nothing declares the unit's parameters. The
    // arrow alone makes the argument an output, and the constant 5 cannot be written to.
    EXPECT_FALSE(checker.CheckProgram(QStringLiteral("Filler(D0, DONE => 5);"), messages));
    EXPECT_EQ(messages.value(0).code, MessageCode(CheckMessage::ReadOnlyDestination));
}

// Each line alone: BOOL values and numbers where they fit, bitwise logic on words, time literals.
TEST_F(StCheckerTest, TypesThatFitAreAccepted) {
    // The operands decide what AND, OR and NOT mean: D1 AND 16#FF works on words, X0 OR M0 on BOOL
    // values. D1.3 is one bit of a word and counts as BOOL. A time literal is a number of
    // milliseconds, so it fits a register, a CASE range and the PT operand.
    const char* const lines[] = {
        "D0 := D1 AND 16#FF OR NOT D2;",
        "Y0 := NOT X0 OR M0 XOR (D0 > 5) & D1.3;",
        "Y0 := 1; Y1 := 0; M0 := Start;", // 0 and 1 stand for FALSE and TRUE too
        "D0 := -D1 * 2 MOD 7 + K4X0;",
        "IF X0 = M0 AND D0 <> D1 THEN ; END_IF;",
        "Speed := D0 / 2.5 + #cnt;",
        "D3 := ADD(D1, K5) * 2;",
        "FOR D0 := 1 TO D1 BY 2 DO END_FOR; CASE #cnt OF 1: ; END_CASE;",
        "D0 := T#1h2m3s4ms; D2 := t#1.5S + TIME#2ms;",
        "CASE D0 OF T#1s..T#2s: ; END_CASE;",
        "MOV(D1 + 1, D2); TON(IN := X0 AND NOT X1, PT := T#5s, Q => Y0);",
        "D0 := T0 + C1 * Delay; IF T0 AND NOT Delay THEN ; END_IF;", // a timer's value or its contact
    };
    CStChecker checker = MakeChecker();
    for (const char* line : lines) {
        // A fresh list for each line keeps the failure text from showing a message of an earlier
        // line.
        QList<StMessage> messages;
        EXPECT_TRUE(checker.CheckProgram(QString::fromLatin1(line), messages))
            << line << ": " << messages.value(0).code.toStdString() << " column "
            << messages.value(0).pos.column;
    }
}

TEST_F(StCheckerTest, TypeFaultsAndBadTimesGiveOneMessageWhereTheyAre) {
    const auto st = [](StError e) { return StMessageCode(e); };
    // In a mixed comparison or logic the right operand is reported: in IF X0 = D0 that is D0 at
    // column 8. A wrong assignment is reported at the start of its value. T#25d is 2,160,000,000
    // ms and exceeds 32 bits signed; T#100s is 100,000 ms, which a double word would hold but the
    // word operand of MOV does not.
    const Refused cases[] = {
        {"D0 := X0 + 1;", st(StError::NumberExpected), 0, 0, 6},
        {"D0 := 2 * M0;", st(StError::NumberExpected), 0, 0, 10},
        {"D0 := -X0;", st(StError::NumberExpected), 0, 0, 7},
        {"D0 := D1 ** (X0 AND X1);", st(StError::NumberExpected), 0, 0, 13},
        {"Y0 := (X0 + 1) * 2 > D0 AND X1;", st(StError::NumberExpected), 0, 0, 7}, // and nothing after it
        {"FOR D0 := X0 TO 9 DO END_FOR;", st(StError::NumberExpected), 0, 0, 10},
        {"FOR D0 := 0 TO 9 BY M1 DO END_FOR;", st(StError::NumberExpected), 0, 0, 20},
        {"CASE M0 OF 1: ; END_CASE;", st(StError::NumberExpected), 0, 0, 5},
        {"IF D0 THEN ; END_IF;", st(StError::ConditionNotBool), 0, 0, 3},
        {"WHILE D0 + 1 DO ; END_WHILE;", st(StError::ConditionNotBool), 0, 0, 6},
        {"REPEAT ; UNTIL Speed END_REPEAT;", st(StError::ConditionNotBool), 0, 0, 15},
        {"IF X0 THEN ;\nELSIF #cnt THEN ; END_IF;", st(StError::ConditionNotBool), 0, 1, 6},
        {"IF X0 = D0 THEN ; END_IF;", st(StError::MixedComparison), 0, 0, 8},
        {"Y0 := D0 < TRUE;", st(StError::MixedComparison), 0, 0, 11},
        {"D0 := D1 AND M0;", st(StError::MixedLogic), 0, 0, 13},
        {"Y0 := X0 OR D1 * 2;", st(StError::MixedLogic), 0, 0, 12},
        {"Y0 := D0 > 1 AND D1;", st(StError::MixedLogic), 0, 0, 17},
        {"D0 := X0;", st(StError::AssignMismatch), 0, 0, 6},
        {"Y0 := D0 * 2;", st(StError::AssignMismatch), 0, 0, 6},
        {"Y0 := T#5s;", st(StError::AssignMismatch), 0, 0, 6},
        {"Speed := X0 AND M0;", st(StError::AssignMismatch), 0, 0, 9},
        {"MOV(X0 AND X1, D2);", st(StError::AssignMismatch), 0, 0, 4},
        {"D0 := T#;", st(StError::MalformedTime), 0, 0, 6},
        {"D0 := T#5x;", st(StError::MalformedTime), 0, 0, 6},
        {"D0 := TIME#5s5s;", st(StError::MalformedTime), 0, 0, 6},
        {"D0 := D1 + t#1.5s2ms;", st(StError::MalformedTime), 0, 0, 11},
        {"D0 := T#25d;", MessageCode(CheckMessage::ConstantOutOfRange), 0, 0, 6},
        {"MOV(T#100s, D0);", MessageCode(CheckMessage::ConstantOutOfRange), 1, 0, 4}, // beyond a word
    };
    CStChecker checker = MakeChecker();
    // Here each text must give a single message. An expression already found faulty may not cause
    // a second complaint from the operators or the assignment around it.
    for (const Refused& c : cases)
        ExpectRefused(checker, c, true);
}

TEST(StTextTest, EveryMessageCodeHasItsTexts) {
    for (const char* language : {"1033", "2052"}) {
        QFile file(ladrion::test::ConfigFile(QStringLiteral("lang/") + QLatin1String(language) +
                                             QStringLiteral(".lang")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << language;
        // The search text below begins with a line break and ends with a comma, so a code counts
        // only as the first field of a line, not when it is mentioned inside another text.
        const QString text = QString::fromUtf8(file.readAll());
        // The loop ends at AssignMismatch by name. An enumerator placed after it would go
        // unchecked until this bound is moved.
        for (int e = 0; e <= int(StError::AssignMismatch); ++e)
            EXPECT_TRUE(text.contains(u'\n' + StMessageCode(StError(e)) + u',')) << language << " " << e;
    }
}

TEST(StTextTest, StructuredTextIsToldFromAnIlLine) {
    // A semicolon, an assignment sign or a block keyword marks structured text, unless it stands
    // in a comment. MOV(D0, D1) without a semicolon therefore counts as IL, and so does FOR K10,
    // since FOR alone is not enough. Text that is still being typed, with an open string or a lone
    // END_IF, is recognised as well.
    const std::pair<const char*, bool> cases[] = {
        {"LD X0", false},
        {"MOV D0 D1 // a;b := c", false},
        {"MOV(D0, D1)", false},
        {"FOR K10", false},
        {"", false},
        {"MOV(D0, D1);", true},
        {"D0 := 1", true},
        {"IF X0 THEN", true},
        {"Y0 := 1;\nY1 := 0;", true},
        {"END_IF", true},
        {"D0 := 'open", true},
    };
    for (const auto& [text, st] : cases)
        EXPECT_EQ(compiler::IsStructuredText(QString::fromLatin1(text)), st) << text;
}

TEST(StTextTest, TheIdeCheckerTakesStructuredTextAndIlLines) {
    dobrintest::ModelInterfaces model = dobrintest::OpenModel(QStringLiteral("MR935"));
    ASSERT_TRUE(model.instruction);
    CDataManageCenter hub;
    hub.SetDobrin(model.hardware.get(), model.instruction.get(), nullptr);
    // The caller owns this raw pointer and hands it back through Release at the end, while the hub
    // it was created with still exists.
    ICompileExecuter* checker = ICompilerCreater().CreateILVerifier(nullptr, &hub);
    tagCheckResult r;
    EXPECT_EQ(checker->Check(QStringLiteral("IF X0 THEN\r\n\tY0 := TRUE;\r\nEND_IF;"), &r, 0, 0, 0), 1);
    EXPECT_EQ(checker->Check(QStringLiteral("IF X0 THEN\r\n\tY0 := TRUE;"), &r, 0, 0, 0), 0);
    EXPECT_EQ(r.lstMsgCodes, QStringList{StMessageCode(StError::UnclosedBlock)});
    // The same checker takes an IL line right after structured text, so the language is decided
    // anew on each call.
    EXPECT_EQ(checker->Check(QStringLiteral("LD X0"), &r, 0, 0, 0), 1);
    EXPECT_EQ(r.strInstruction, QStringLiteral("LD"));
    // A unit of the project is called by its name.
    EXPECT_EQ(checker->Check(QStringLiteral("Filler(D0, Y0);"), &r, 0, 0, 0), 0);
    tagPOUInfo unit;
    unit.strName = QStringLiteral("Filler");
    // The unit is added after the checker was created and is found on the next call, so the
    // project's units are looked up at check time. The call is spelt filler to show that case does
    // not matter.
    hub.GetPOUTable()->GetPOUInfoList().append(unit);
    EXPECT_EQ(checker->Check(QStringLiteral("filler(D0, Y0);"), &r, 0, 0, 0), 1);
    checker->Release();
}

} // namespace
