// The checkers the IDE creates through the creater: the IL checker follows the data hub, the DB checker
// the D and R ranges it was made with.

#include "baslet/core/checkresult.h"
#include "baslet/core/datamanagecenter.h"
#include "binfolder.h"
#include "compiler/check/checkmessages.h"
#include "compiler/compilerinterfaces.h"
#include "dobrin/dobrintestenv.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using compiler::CheckMessage;
using compiler::MessageCode;

// The interface is given back through Release and not by delete. With this deleter a checker is
// released on every way out of a test, including the early return of a failed assertion.
struct ReleasedExecuter {
    void operator()(ICompileExecuter* e) const { e->Release(); }
};
using Executer = std::unique_ptr<ICompileExecuter, ReleasedExecuter>;

TEST(VerifiersTest, IlCheckerFollowsTheModelOfTheHub) {
    dobrintest::ModelInterfaces mr410 = dobrintest::OpenModel(QStringLiteral("MR410"));
    dobrintest::ModelInterfaces mr935 = dobrintest::OpenModel(QStringLiteral("MR935"));
    ASSERT_TRUE(mr410.instruction && mr935.instruction);
    // Locals are destroyed in reverse order, so the checker goes first, then the hub it reads,
    // then the models whose raw pointers the hub was given. Keep the declarations in this order.
    CDataManageCenter hub;
    Executer checker(ICompilerCreater().CreateILVerifier(nullptr, &hub));
    ASSERT_TRUE(checker);
    tagCheckResult r;
    // No model handed to the hub yet: a clear refusal, not a crash.
    EXPECT_EQ(checker->Check(QStringLiteral("LD X0"), &r, 0, 0, 0), 0);
    EXPECT_EQ(r.lstMsgCodes, QStringList{MessageCode(CheckMessage::NoModel)});
    // A null result pointer must be survived too; the return value alone then tells of the
    // refusal.
    EXPECT_EQ(checker->Check(QStringLiteral("LD X0"), nullptr, 0, 0, 0), 0);

    // The checker is not created again when the hub changes its model. The same line is refused
    // with MR410 and accepted with MR935, so the model must be fetched from the hub on each check.
    hub.SetDobrin(mr410.hardware.get(), mr410.instruction.get(), nullptr);
    EXPECT_EQ(checker->Check(QStringLiteral("OUT M3000"), &r, 0, 0, 0), 0);
    hub.SetDobrin(mr935.hardware.get(), mr935.instruction.get(), nullptr);
    EXPECT_EQ(checker->Check(QStringLiteral("OUT M3000"), &r, 0, 0, 0), 1);
    EXPECT_EQ(r.strInstruction, QStringLiteral("OUT"));
    EXPECT_EQ(checker->Run(), 0);
}

// The argument counts the register as 1 and the first value as 2, and is 0 when the fault belongs
// to no operand. The position is a column counted from 0.
struct DbCase {
    const char* line;
    bool valid;
    QStringList operands; // when valid
    CheckMessage message; // when invalid
    int argument;
    int position;
};

TEST(VerifiersTest, DataBlockLines) {
    // The two numbers are the highest D and R registers; -1 stands for a model without R.
    Executer withR(ICompilerCreater().CreateDBVerifier(nullptr, 7999, 32767));
    Executer withoutR(ICompilerCreater().CreateDBVerifier(nullptr, 7999, -1));
    // Values fill consecutive registers from the one named. D7998 1 2 ends exactly at D7999, while
    // a third value would land in D8000, so it is refused as operand 4 at column 10. Values may be
    // signed or unsigned words, hence -32768 and 65535 pass and 65536 does not. A line may also
    // hold values without a register.
    const DbCase cases[] = {
        {"D100    1, -2, H7FFF   // speeds", true, {"D100", "1", "-2", "H7FFF"}, {}, 0, 0},
        {"r5 65535 K-32768", true, {"R5", "65535", "K-32768"}, {}, 0, 0},
        {"        5, 6", true, {"5", "6"}, {}, 0, 0},
        {"D7998 1 2", true, {"D7998", "1", "2"}, {}, 0, 0},
        {"// only a comment", true, {}, {}, 0, 0},
        {"D7998 1 2 3", false, {}, CheckMessage::ValuesPastRange, 4, 10},
        {"D8000 1", false, {}, CheckMessage::BeyondRange, 1, 0},
        {"M100 1", false, {}, CheckMessage::RegisterRefused, 1, 0},
        {"D0Z1 1", false, {}, CheckMessage::RegisterRefused, 1, 0},
        {"D0 65536", false, {}, CheckMessage::ConstantOutOfRange, 2, 3},
        {"D0 1.5", false, {}, CheckMessage::MalformedConstant, 2, 3},
        {"D0 12A", false, {}, CheckMessage::MalformedConstant, 2, 3},
        {"D0 X1", false, {}, CheckMessage::MalformedOperand, 2, 3},
        {"D0 1 (* open", false, {}, CheckMessage::UnterminatedComment, 0, 5},
    };
    for (const DbCase& c : cases) {
        SCOPED_TRACE(c.line);
        tagCheckResult r;
        EXPECT_EQ(withR->Check(QString::fromLatin1(c.line), &r, 0, 0, 0), c.valid ? 1 : 0);
        if (c.valid) {
            EXPECT_EQ(r.lstOperands, c.operands);
            continue;
        }
        // first() on an empty list is undefined, so the test has to stop here if no message came.
        ASSERT_FALSE(r.lstMsgCodes.isEmpty());
        EXPECT_EQ(r.lstMsgCodes.first(), MessageCode(c.message));
        EXPECT_EQ(r.lstMsgArgs.first(), c.argument);
        EXPECT_EQ(r.lstPositions.first(), c.position);
    }
    tagCheckResult r;
    // The same kind of line passed with the other checker, so the refusal comes from the -1 alone.
    EXPECT_EQ(withoutR->Check(QStringLiteral("R5 1"), &r, 0, 0, 0), 0);
    EXPECT_EQ(r.lstMsgCodes.first(), MessageCode(CheckMessage::RegisterRefused));
    ASSERT_EQ(withR->Check(QStringLiteral("D1 7 // note"), &r, 0, 0, 0), 1);
    EXPECT_EQ(r.strComment, QStringLiteral("note"));
}

// Every message code a check can give has its text in both language tables.
TEST(VerifiersTest, EveryMessageCodeHasItsTexts) {
    for (const char* language : {"1033", "2052"}) {
        QFile file(ladrion::test::ConfigFile(QStringLiteral("lang/") + QLatin1String(language) +
                                             QStringLiteral(".lang")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << language;
        const QString text = QString::fromUtf8(file.readAll());
        // NoModel is the last value covered; an enumerator placed after it needs a new bound here.
        for (int m = 0; m <= int(CheckMessage::NoModel); ++m)
            EXPECT_TRUE(text.contains(u'\n' + MessageCode(CheckMessage(m)) + u','))
                << language << " " << qPrintable(MessageCode(CheckMessage(m)));
        // These four are the codes the SFC text helpers return as plain strings, so they are named
        // by hand.
        for (const char* code : {"E0131", "E0132", "E0133", "E0134"})
            EXPECT_TRUE(text.contains(u'\n' + QLatin1String(code) + u',')) << language << " " << code;
    }
}

} // namespace
