/*
 * Reads a cam's points through a reader supplied by the caller and converts them to a cam record.
 * ReadCamTable settles the point count, fetches the words and passes them to DecodeCamTable, which
 * tests each point as it converts it. The record is written only after the last point has passed,
 * so a failure leaves it as it was.
 */
#include "ladrion/ladder/ldcamtable.h"

#include "baslet/core/numberhelpers.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/sysblock/camsetting.h"

#include <algorithm>

namespace {

// Joins the words at and at + 1: 0x0000, 0x3F80 give 0x3F800000 with the low word first and
// 0x00003F80 with the high word first. The caller guarantees that both indexes exist.
double Value32(const QVector<std::uint16_t>& words, int at, bool lowWordFirst) {
    const std::uint32_t first = words[at];
    const std::uint32_t second = words[at + 1];
    const std::uint32_t bits = lowWordFirst ? (second << 16) | first : (first << 16) | second;
    return g_IntToFloat(static_cast<std::int32_t>(bits));
}

} // namespace

bool DecodeCamTable(const QVector<std::uint16_t>& words, int count, bool lowWordFirst, CCamSetting& cam) {
    if (count < 1 || words.size() < count * kCamWordsPerPoint)
        return false;
    std::vector<tagCamLine> lines;
    for (int i = 0; i < count; ++i) {
        const int base = i * kCamWordsPerPoint;
        tagCamLine line;
        line.dMaster = Value32(words, base, lowWordFirst);
        line.dSlave = Value32(words, base + 2, lowWordFirst);
        line.dSlope = Value32(words, base + 4, lowWordFirst);
        // The curve type sits in the low word of the point's last pair, hence word 8 or 9 by word
        // order. Only its low byte counts.
        line.byShape = static_cast<quint8>(words[base + (lowWordFirst ? 8 : 9)] & 0xFF);
        if (i == 0 && (line.dMaster != 0 || line.dSlave != 0))
            return false;
        // The current point is not in lines yet, so back() is the one before it. Masters 0, 90, 90
        // are refused at the third point.
        if (i > 0 && line.dMaster <= lines.back().dMaster)
            return false;
        if (line.byShape > 2)
            return false;
        lines.push_back(line);
    }
    const auto [low, high] = std::minmax_element(
        lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.dSlave < b.dSlave; });
    cam.wType = 0;
    cam.general.dSlaveLower = low->dSlave;
    cam.general.dSlaveUpper = high->dSlave;
    // Masters rise strictly, so the last one is the largest. It is read here because the move
    // below empties lines.
    cam.general.dMasterLength = lines.back().dMaster;
    cam.general.lines = std::move(lines);
    return true;
}

QString ReadCamTable(const QString& countOperand, const QString& tableOperand, bool lowWordFirst,
                     const CamWordReader& read, CCamSetting& cam) {
    const QString readFailed = QStringLiteral("210830");
    int count = 0;
    double real = 0;
    if (g_GetElemConstValue(countOperand, count, real) != 1) {
        QVector<std::uint16_t> word(1);
        if (!read(countOperand, 1, word) || word.isEmpty())
            return readFailed;
        // The word is taken as signed: 0xFFFF becomes -1 and fails the range check below.
        count = static_cast<std::int16_t>(word[0]);
    }
    if (count < kCamMinPoints || count > kCamMaxPoints)
        return readFailed;
    QVector<std::uint16_t> words(count * kCamWordsPerPoint);
    if (!read(tableOperand, count * kCamWordsPerPoint, words))
        return readFailed;
    // The reader may have resized words, so the decoder checks their number against count again.
    if (!DecodeCamTable(words, count, lowWordFirst, cam))
        return QStringLiteral("110216");
    return {};
}
