/*
 * Turns the entries of an EDS into lists for browsing, and a chosen object into the register
 * writes of a request, then reads the answer back out of the register map. Index and sub-index
 * travel as hexadecimal text, which serves both to build EDS section names and, once parsed, as
 * request parameters. A typed value passes the range check first and only its 32-bit result fits
 * the write request. The functions keep no state between calls, so the caller holds the pending
 * request and its time-out.
 */
#include "ladrion/canopen/sdorequest.h"

#include "ladrion/canopen/canopendiag.h"

#include "baslet/core/edshelpers.h"
#include "baslet/core/edsprofile.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kMaxSubIndex = 255;

// Text that is not hexadecimal gives 0, and a longer number keeps its low 32 bits.
quint32 HexNumber(const QString& text) {
    return quint32(text.trimmed().toULongLong(nullptr, 16));
}

// SD356: the size in the high byte, the sub-index in the low one.
QString SizeAndSub(const QString& sub, int typeCode) {
    // Sub-index "A" of an Unsigned 16 gives (2 << 8) + 10 = 522. An unknown type puts size 0 in
    // the high byte.
    return QString::number((SdoTypeBytes(typeCode) << 8) + int(HexNumber(sub) & 0xFF));
}

// An EDS limit: ignored when it holds a formula, hexadecimal with an "x", else decimal.
std::optional<quint32> Limit(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(u'^'))
        return std::nullopt;
    // The digits after the first "x" count, so "0x80" gives 128.
    if (trimmed.contains(u'x', Qt::CaseInsensitive))
        return quint32(
            trimmed.mid(trimmed.indexOf(u'x', 0, Qt::CaseInsensitive) + 1).toULongLong(nullptr, 16));
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    // A negative limit is kept as its 32-bit pattern, "-1" as 0xFFFFFFFF; CheckSdoValue turns it
    // back into a signed number for the signed types.
    return ok ? std::optional<quint32>(quint32(value)) : std::nullopt;
}

} // namespace

QString SdoTypeName(int code) {
    switch (code) {
    case 2:
        return u"Integer 8"_qs;
    case 3:
        return u"Integer 16"_qs;
    case 4:
        return u"Integer 32"_qs;
    case 5:
        return u"Unsigned 8"_qs;
    case 6:
        return u"Unsigned 16"_qs;
    case 7:
        return u"Unsigned 32"_qs;
    default:
        return QString();
    }
}

int SdoTypeBytes(int code) {
    switch (code) {
    case 2:
    case 5:
        return 1;
    case 3:
    case 6:
        return 2;
    case 4:
    case 7:
        return 4;
    default:
        return 0;
    }
}

bool IsSdoType(int code) {
    return code >= 2 && code <= 7;
}

bool IsSignedSdoType(int code) {
    return code >= 2 && code <= 4;
}

QStringList EdsObjectIndices(const CEdsProfile& eds) {
    QStringList indices;
    for (const QString& section :
         {u"MandatoryObjects"_qs, u"OptionalObjects"_qs, u"ManufacturerObjects"_qs}) {
        const int count = int(eds.Number(section, u"SupportedObjects"_qs));
        for (int key = 1; key <= count; ++key) {
            const QString name = QString::number(key);
            if (!eds.Contains(section, name))
                break; // a count larger than the list: stop at the keys present
            // Upper-case hexadecimal without a prefix is the form the object's own section name
            // takes, so the result can be passed on as the index: 4096 becomes "1000".
            indices.append(QString::number(eds.Number(section, name), 16).toUpper());
        }
    }
    return indices;
}

// An object without sub-objects offers sub-index 0 alone, whatever its access. Otherwise the
// candidates run from 0 to the highest sub-index known, and those whose access is 0 are left out.
QStringList EdsSubIndices(const CEdsProfile& eds, const QString& index) {
    const int subNumber = int(eds.Number(index, u"SubNumber"_qs));
    if (subNumber == 0)
        return {u"0"_qs};
    const QString first = index + u"sub0"_qs;
    int count = int(eds.Number(first, u"HighLimit"_qs));
    if (count == 0)
        count = int(eds.Number(first, u"DefaultValue"_qs));
    // The larger of sub-object 0's entry and SubNumber wins, so a low entry hides nothing. The cap
    // keeps the sub-index within the one byte that SD356 has for it.
    count = std::min(std::max(count, subNumber), kMaxSubIndex);
    QStringList subs;
    for (int i = 0; i <= count; ++i) {
        const QString sub = QString::number(i, 16).toUpper();
        if (g_CheckRW(eds.Text(index + u"sub"_qs + sub, u"AccessType"_qs)) != 0)
            subs.append(sub);
    }
    return subs;
}

// Sub-index 0 has two possible homes: the "sub0" section when the object has sub-objects, the
// object's own section when it has none.
QString EdsObjectSection(const CEdsProfile& eds, const QString& index, const QString& sub) {
    if (sub != u"0")
        return index + u"sub"_qs + sub;
    return eds.Number(index, u"SubNumber"_qs) != 0 ? index + u"sub0"_qs : index;
}

// For sub-index 0 this goes by where the AccessType key stands, not by SubNumber, so it can name
// another section than EdsObjectSection does for the same object.
QString EdsAccessSection(const CEdsProfile& eds, const QString& index, const QString& sub) {
    if (sub != u"0")
        return index + u"sub"_qs + sub;
    return eds.Contains(index, u"AccessType"_qs) ? index : index + u"sub0"_qs;
}

int EdsObjectAccess(const CEdsProfile& eds, const QString& index, const QString& sub) {
    return g_CheckRW(eds.Text(EdsAccessSection(eds, index, sub), u"AccessType"_qs));
}

int EdsObjectType(const CEdsProfile& eds, const QString& index, const QString& sub) {
    const int code = int(eds.Number(EdsObjectSection(eds, index, sub), u"DataType"_qs));
    return IsSdoType(code) ? code : 0;
}

QStringList SdoWatchRegisters(int mode, int nodeId) {
    switch (mode) {
    case 1:
        return {u"SD357"_qs, u"SD358"_qs, u"SD359"_qs, u"SD360"_qs, u"SD361"_qs};
    case 2:
        return {u"SD357"_qs, u"SD358"_qs, u"SD361"_qs};
    default:
        // The last register depends on the node: node 5 is watched at D7805.
        return {u"SD348"_qs, u"SD349"_qs, u"SD350"_qs, u"SD351"_qs,
                u"SD352"_qs, u"SD365"_qs, u"SD366"_qs, u"D%1"_qs.arg(7800 + nodeId)};
    }
}

// The request code for SD361 stands last in the list, after the node, index and size it applies
// to; keep that order when adding a register.
RegisterWrites SdoReadRequest(int nodeId, const QString& index, const QString& sub, int typeCode) {
    return {{u"SD354"_qs, QString::number(nodeId)},
            {u"SD355"_qs, QString::number(HexNumber(index))},
            {u"SD356"_qs, SizeAndSub(sub, typeCode)},
            {u"SD361"_qs, QString::number(kSdoRead)}};
}

RegisterWrites SdoWriteRequest(int nodeId, const QString& index, const QString& sub, int typeCode,
                               quint32 value) {
    // The upper two words extend the sign taken from bit 31: -2 is written as 65534, 65535, 65535,
    // 65535, and 5 as 5, 0, 0, 0.
    const QString fill = QString::number(value & 0x80000000u ? 0xFFFF : 0);
    return {{u"SD354"_qs, QString::number(nodeId)},
            {u"SD355"_qs, QString::number(HexNumber(index))},
            {u"SD356"_qs, SizeAndSub(sub, typeCode)},
            {u"SD357"_qs, QString::number(value & 0xFFFF)},
            {u"SD358"_qs, QString::number(value >> 16)},
            {u"SD359"_qs, fill},
            {u"SD360"_qs, fill},
            {u"SD361"_qs, QString::number(kSdoWrite)}};
}

RegisterWrites NmtRequest(int nodeId, int code) {
    return {{u"SD354"_qs, QString::number(nodeId)}, {u"SD361"_qs, QString::number(code)}};
}

// Starts from the full range of the type and lets each EDS limit that can be read replace its end.
// The bounds are filled in whether or not the value fits, ready for a message.
SdoValueCheck CheckSdoValue(const QString& text, bool decimal, int typeCode, const QString& lowLimit,
                            const QString& highLimit) {
    SdoValueCheck check;
    const bool isSigned = IsSignedSdoType(typeCode);
    // An unknown type has 0 bits and is unsigned, which leaves 0 to 0 as its range before the
    // limits are applied.
    const int bits = SdoTypeBytes(typeCode) * 8;
    qint64 lowest = isSigned ? -(qint64(1) << (bits - 1)) : 0;
    qint64 highest = isSigned ? (qint64(1) << (bits - 1)) - 1 : (qint64(1) << bits) - 1;
    // For a signed type the limit's 32 bits are read as a signed number, so 0xFFFFFF80 means -128.
    if (const std::optional<quint32> low = Limit(lowLimit))
        lowest = isSigned ? qint64(qint32(*low)) : qint64(*low);
    if (const std::optional<quint32> high = Limit(highLimit))
        highest = isSigned ? qint64(qint32(*high)) : qint64(*high);

    const QString trimmed = text.trimmed();
    bool ok = false;
    qint64 value = 0;
    if (decimal) {
        value = trimmed.toLongLong(&ok, 10);
    } else {
        const quint64 raw = trimmed.toULongLong(&ok, 16);
        value = qint64(raw);
        // Hexadecimal input for the short signed types is a bit pattern: "FF" as Integer 8 is -1,
        // not 255. A pattern wider than the type stays positive and fails the range check.
        if (ok && typeCode == 2 && raw <= 0xFF)
            value = qint8(quint8(raw));
        else if (ok && typeCode == 3 && raw <= 0xFFFF)
            value = qint16(quint16(raw));
    }
    check.inRange = ok && value >= lowest && value <= highest;
    // Filled in even for a rejected value, so inRange has to be tested before this is used.
    check.value = quint32(value);
    auto bound = [&](qint64 limit) {
        if (decimal)
            return QString::number(limit);
        // Cut to the width of the type, so that the lowest Integer 8 reads "80" and not
        // "FFFFFF80".
        quint32 word = quint32(limit);
        if (typeCode == 2)
            word &= 0xFF;
        else if (typeCode == 3)
            word &= 0xFFFF;
        return QString::number(word, 16).toUpper();
    };
    check.lowest = bound(lowest);
    check.highest = bound(highest);
    return check;
}

// The type only decides the sign, and all 32 bits count: "FFFFFFFE" is -2 for a signed type and
// 4294967294 for the others.
QString FormatSdoValue(const QString& hex8, bool decimal, int typeCode) {
    if (!decimal)
        return hex8;
    const quint32 value = HexNumber(hex8);
    return IsSignedSdoType(typeCode) ? QString::number(qint32(value)) : QString::number(value);
}

QString ConvertSdoValue(const QString& text, bool toDecimal, int typeCode) {
    if (text.trimmed().isEmpty())
        return text;
    if (toDecimal)
        return FormatSdoValue(text, true, typeCode);
    // A negative number becomes its 32-bit pattern, "-1" giving "FFFFFFFF". Text that is no
    // decimal number gives "0".
    return QString::number(quint32(text.trimmed().toLongLong()), 16).toUpper();
}

// A missing or blank SD361 leaves the status at its defaults, which read as not answered.
SdoStatus DecodeSdoStatus(const CSoftAddrMap& map, bool stillRunningFails) {
    SdoStatus status;
    const std::optional<QString> text = DiagValue(map, u"SD361"_qs);
    if (!text || text->trimmed().isEmpty())
        return status;
    const int code = quint16(DiagNumber(*text));
    if ((code == kSdoRead || code == kSdoWrite) && !stillRunningFails)
        return status; // the master has not answered yet
    status.answered = true;
    // The request codes have 1 in their high byte, so once the time-out lets them through to here
    // they count as failed. A code of 0x0001 is a read that succeeded.
    status.ok = (code >> 8) == 0;
    status.read = (code & 0xFF) == 0x01;
    auto word = [&](const char16_t* name) {
        const std::optional<QString> value = DiagValue(map, QString::fromUtf16(name));
        return value ? Hex4(DiagNumber(*value)) : u"0000"_qs;
    };
    // SD358 holds the high word: 0x1234 there and 0x5678 in SD357 give "12345678". A register
    // absent from the map counts as "0000".
    status.value = word(u"SD358") + word(u"SD357");
    return status;
}
