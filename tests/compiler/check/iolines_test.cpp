// IL lines of the pulse, high-speed counter, communication, string and range instructions checked
// against the entries of the model libraries, as an engineer or a generator writes them.

#include "baslet/core/checkresult.h"
#include "compiler/check/checkmessages.h"
#include "compiler/check/illinechecker.h"
#include "dobrin/dobrintestenv.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using compiler::CheckMessage;
using compiler::MessageCode;

struct Line {
    const char* model;
    const char* text;
    std::optional<CheckMessage> refusal; // none: the line is valid
};

TEST(IoLinesTest, LinesOfTheFamiliesAgainstTheEntries) {
    const Line lines[] = {
        // The pulse wizard's execute line: the outline table's start register as a number.
        {"MR410", "PLS 3000 2 Y0", {}},
        {"MR935", "PLS 3000 2 Y0", {}},
        {"MR410", "DHSZ K0 K100 C0 Y0", {}},
        {"MR935", "DRVI K10000 K500 Y0 Y4", {}},
        {"MR935", "PLSY K1000 K10 M0", CheckMessage::KindRefused}, // pulses go to a Y output
        {"MR410", "XMT K1 D0 K10", {}},
        {"MR410", "CRC16 D0 K10 D100", {}},
        {"MR935", "CRC16 D0 K10 K5", CheckMessage::ReadOnlyDestination},
        // Modbus: registers or bits on the local side, the function code a constant.
        {"MR410", "MODRW K1 K1 3 K100 K10 D0", {}},
        {"MR935", "MODRW K1 K2 15 K0 K16 M0", {}},
        {"MR935", "MODRW K1 K1 D0 K100 K10 D0", CheckMessage::KindRefused},
        {"MR935", "STRADD \"ab\" D0 D10", {}},
        {"MR935", "STRLEFT D0 D10 K3", {}},
        {"MR410", "STRADD \"ab\" D0 D10", CheckMessage::UnknownInstruction},
        // The ends of a range name one kind, the first not after the last.
        {"MR935", "ZRST Y0 D0", CheckMessage::KindRefused},
        {"MR935", "ZRST D10 D0", CheckMessage::RangeReversed},
        {"MR410", "ZRST D10 D10", {}},
        {"MR935", "STRMOV D0 \"ab\"", CheckMessage::ReadOnlyDestination}, // a text is no destination
        {"MR935", "TCP_SEND K0 D0 K10", {}},
        {"MR935", "TCP_SEND K0 K1 K10", CheckMessage::KindRefused}, // the data are registers
        // A range is reset or set in bits as well as in words.
        {"MR410", "ZRST M0 M10", {}},
        {"MR935", "ZRST M0 M10", {}},
        {"MR935", "ZRST D0 D10", {}},
        {"MR935", "ZSET Y0 Y7", {}},
    };
    for (const char* name : {"MR410", "MR935"}) {
        dobrintest::ModelInterfaces model = dobrintest::OpenModel(QString::fromLatin1(name));
        ASSERT_TRUE(model.hardware && model.instruction) << name;
        compiler::CILLineChecker checker(model.hardware.get(), model.instruction.get());
        for (const Line& line : lines) {
            if (QLatin1String(line.model) != QLatin1String(name))
                continue;
            tagCheckResult r;
            const bool valid = checker.Check(QString::fromUtf8(line.text), r);
            if (!line.refusal) {
                EXPECT_TRUE(valid) << line.text << ": " << qPrintable(r.lstMsgCodes.join(u' '));
                continue;
            }
            EXPECT_FALSE(valid) << line.text;
            ASSERT_FALSE(r.lstMsgCodes.isEmpty()) << line.text;
            EXPECT_EQ(r.lstMsgCodes.first(), MessageCode(*line.refusal)) << line.text;
        }
    }
}

} // namespace
