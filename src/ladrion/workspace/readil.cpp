/*
 * Turns the text of a positioning program back into the wizard's record. OpenProgram deciphers the
 * file into memory and loads it through Serialize, which hands the lines to ParsePOSProgram; the
 * caller then fetches the result with TakeRecord. The parser goes through the lines once: MOV
 * lines fill the open step two at a time, and a motion line stores it. The name has to be set
 * before parsing, as the record takes it from the reader.
 */
#include "ladrion/workspace/readil.h"

#include "baslet/core/crypter.h"
#include "baslet/core/ildata.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/core/sharedtypes.h"
#include "platform/archive.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// The text before its "//" comment, trimmed.
QString WithoutComment(const QString& line) {
    const qsizetype comment = line.indexOf(u"//");
    return (comment < 0 ? line : line.left(comment)).trimmed();
}

// Blanks separate operands; a tab counts as one.
qsizetype FirstBlank(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u' ' || text[i] == u'\t')
            return i;
    }
    return -1;
}

QString TrimLeft(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return text.mid(i);
}

// The motion kind a line names, 0 for none; "CCW" is looked for before "CW", which it contains.
int MotionKind(const QString& line) {
    if (line.contains(u"LIN"))
        return 1;
    if (line.contains(u"CCW"))
        return 3;
    if (line.contains(u"CW"))
        return 2;
    return 0;
}

} // namespace

int CReadIL::OpenProgram(const QString& path, const QString& name) {
    m_strName = name;
    // An earlier record is dropped first, so a failed read leaves none. A file with no content
    // still returns 1, but TakeRecord then gives null.
    m_pRecord.reset();
    try {
        CMemFile plain;
        if (!CCrypter::DecryptProg(path, plain, ZQM::kDocHeaderLength, ZQM::kDocCryptFlagPos, 0, nullptr,
                                   CCrypter::CallToken()))
            return 0;
        plain.SeekToBegin();
        CArchive ar(&plain, CArchive::load);
        ar.m_strFileName = path;
        if (plain.GetLength() > 0)
            Serialize(ar);
        ar.Close();
        return 1;
    } catch (const std::exception&) {
        m_pRecord.reset();
        return 0;
    }
}

void CReadIL::Serialize(CArchive& ar) {
    if (!ar.IsLoading())
        return;
    CILData program;
    program.Serialize(ar);
    m_pRecord = ParsePOSProgram(program);
}

std::unique_ptr<tagPOSProgramData> CReadIL::ParsePOSProgram(const CILData& program) const {
    auto record = std::make_unique<tagPOSProgramData>();
    record->strName = m_strName;
    int stepNumber = 1;
    int pair = 0;
    bool firstMovSeen = false;
    bool startRelayFound = false;
    bool halfPending = false;
    qint32 high = 0;
    QString source, destination;
    std::optional<tagPOSStepData> step;
    QString line;
    for (int index = 0; program.GetLineText(index, line); ++index) {
        if (line.contains(u"MOV")) {
            const QString operands = TrimLeft(WithoutComment(line).mid(3));
            const qsizetype blank = FirstBlank(operands);
            if (blank >= 0) {
                source = operands.left(blank);
                // The second mid(1) drops the letter of the register, so MOV 23 D100 gives the
                // source 23 and the destination 100.
                destination = operands.mid(blank + 1).mid(1);
            }
            const qint32 value = g_ReadLeadingDecimal(source);
            // The first MOV of the program also carries its settings: with MOV 23 D100 the base
            // register is 98, the tens 2 and the units 3.
            if (!firstMovSeen) {
                firstMovSeen = true;
                // Saturated: a number at the bottom of the range cannot step below it.
                record->nBaseRegister =
                    std::max(g_ReadLeadingDecimal(destination), std::numeric_limits<qint32>::min() + 2) - 2;
                record->nCodeTens = qint16(value / 10);
                record->nCodeUnits = qint16(value % 10);
            }
            // The first MOV of a pair holds the high half and the second the low one. Later pairs
            // are joined, so 1 and then 2 give 65538; pair 0 keeps only its second value.
            if (!halfPending) {
                high = value;
                halfPending = true;
            } else {
                halfPending = false;
                const qint32 combined =
                    pair == 0 ? value : qint32((quint32(high) & 0xFFFF) << 16 | (quint32(value) & 0xFFFF));
                // Pairs 0 to 7 go to values 1 to 8 of the step; further ones are counted but not
                // stored.
                if (step && pair < 8)
                    *step->Value(pair + 1) = combined;
                ++pair;
            }
            if (!step)
                step = tagPOSStepData();
        } else if (line.contains(u"LD")) {
            if (!startRelayFound) {
                const QString operand = TrimLeft(WithoutComment(line).mid(2));
                // Only an LD on an M operand counts, and the first one found wins: LD M100 gives
                // start relay 100.
                if (operand.startsWith(u'M')) {
                    record->nStartRelay = g_ReadLeadingDecimal(QStringView(operand).mid(1));
                    startRelayFound = true;
                }
            }
        } else if (const int kind = MotionKind(line); kind != 0 && step) {
            // A motion line stores the open step under the next number, counted from 1; without an
            // open step it is skipped. The outputs belong to the record, so a later motion line
            // overwrites those of an earlier one.
            ParseMotionOutputs(*record, line);
            step->nKind = kind;
            record->steps.insert(stepNumber++, *step);
            step.reset();
            pair = 0;
        }
    }
    return record;
}

void CReadIL::ParseMotionOutputs(tagPOSProgramData& record, const QString& line) {
    QString text = line.toUpper();
    const qsizetype comment = text.indexOf(u"//");
    if (comment >= 0)
        text.truncate(comment);
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    const qsizetype y = text.indexOf(u'Y');
    if (y >= 0)
        text = text.mid(y);
    // With LIN Y4 Y5 the text is now 4 5, which sets outputs[0] to 4 and outputs[1] to 5. Outputs
    // without an operand keep their value, and operands after the fourth are ignored.
    text = TrimLeft(text).remove(u'Y');
    for (int output = 0; output < 4 && !text.isEmpty(); ++output) {
        const qsizetype blank = FirstBlank(text);
        record.outputs[output] =
            g_ReadLeadingDecimal(blank < 0 ? QStringView(text) : QStringView(text).left(blank));
        text = blank < 0 ? QString() : TrimLeft(text.mid(blank));
    }
}
