/*
 * Validates a data block line by reusing the IL splitter and then reading the words as a register
 * and constants. The splitter puts the first word into the mnemonic, so that word is put back in
 * front of the operands before parsing. A running register number then follows the values to catch
 * those past the model's last register.
 */
#include "compiler/check/dblinechecker.h"

#include "baslet/core/checkresult.h"
#include "compiler/check/illinesplitter.h"
#include "compiler/check/operandparser.h"

namespace compiler {

bool CheckDBLine(const QString& text, int lastD, int lastR, tagCheckResult& result) {
    ResetCheckedFields(result);
    ILLine line;
    CheckMessage error{};
    int position = -1;
    // A word directly followed by "(" is split as a call, which a data block line cannot hold;
    // this message replaces the splitter's own error.
    if (!SplitILLine(text, line, error, position) || line.bStCall) {
        AddCheckMessage(result, line.bStCall ? CheckMessage::MalformedOperand : error, 0,
                        line.bStCall ? line.mnemonic.position : position);
        return false;
    }
    result.strComment = line.comment;
    if (line.mnemonic.text.isEmpty())
        return true;

    QList<ILToken> tokens = line.operands;
    tokens.prepend(line.mnemonic);
    int last = -1;   // highest number of the register, -1 without one
    qint64 next = 0; // the register the next value fills
    qsizetype first = 0;
    const ParsedOperand head = ParseOperand(tokens[0].text);
    // Labels, bit groups and word bits enter here too, so that they are refused as registers and
    // not as malformed values.
    if (head.form == OperandForm::Element || head.form == OperandForm::Label ||
        head.form == OperandForm::BitGroup || head.form == OperandForm::WordBit) {
        last = head.letters == u"D" ? lastD : head.letters == u"R" ? lastR : -1;
        if (head.form != OperandForm::Element || !head.indexLetters.isEmpty() || last < 0) {
            AddCheckMessage(result, CheckMessage::RegisterRefused, 1, tokens[0].position);
            return false;
        }
        if (head.number > last) {
            AddCheckMessage(result, CheckMessage::BeyondRange, 1, tokens[0].position);
            return false;
        }
        next = head.number;
        first = 1;
        result.lstOperands << tokens[0].text.toUpper();
        result.lstNotElement << 0;
    }
    for (qsizetype i = first; i < tokens.size(); ++i) {
        const ParsedOperand value = ParseOperand(tokens[i].text);
        // Numbers count the register as operand 1; on a continuation line the first value is 1.
        const int number = int(i) + 1;
        if (value.form == OperandForm::BadConstant || value.form == OperandForm::Real) {
            AddCheckMessage(result, CheckMessage::MalformedConstant, number, tokens[i].position);
            return false;
        }
        if (value.form != OperandForm::Integer) {
            AddCheckMessage(result, CheckMessage::MalformedOperand, number, tokens[i].position);
            return false;
        }
        // The bounds join the signed and unsigned 16-bit ranges, so both -1 and 65535 pass.
        if (value.integer < -32768 || value.integer > 65535) {
            AddCheckMessage(result, CheckMessage::ConstantOutOfRange, number, tokens[i].position);
            return false;
        }
        // With D100 and a last register of 101, two values fill 100 and 101, and the third meets
        // 102 > 101. A continuation line has no register, so its values are not counted against
        // the range.
        if (last >= 0 && next++ > last) {
            AddCheckMessage(result, CheckMessage::ValuesPastRange, number, tokens[i].position);
            return false;
        }
        result.lstOperands << tokens[i].text.toUpper();
        result.lstNotElement << 1;
    }
    return true;
}

} // namespace compiler
