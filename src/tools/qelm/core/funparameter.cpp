// The value operations of a module parameter: text forms, limits, choice lists, bit fields and the
// big-endian register bytes of a transfer.
#include "tools/qelm/core/definitionnumber.h"
#include "tools/qelm/core/qelmdata.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/core/texthelpers.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qelm {

namespace {

QString BinaryDigits(std::uint32_t value) {
    return value == 0 ? QStringLiteral("0") : QString::number(value, 2);
}

// Must agree with FormatValue, so that a text shown in binary or hexadecimal is read back in the
// same base.
int TextBase(int format) {
    switch (format) {
    case 2:
    case 4:
        return 2;
    case 3:
    case 5:
        return 16;
    default:
        return 10;
    }
}

// Bit count and first bit of a bit field.
struct BitSpan {
    int count;
    int shift;
    // Shifting a 32-bit value by 32 is undefined, hence the separate case for a full-width field.
    // A count of 3 gives 8 - 1 = 7.
    std::uint32_t Mask() const { return count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1u; }
};

// The high byte is the bit count and the low byte the first bit: 0x0304 is 3 bits from bit 4, that
// is bits 4 to 6. The remainder keeps the shift below 32.
BitSpan SpanOf(std::uint16_t bitField) {
    return {bitField >> 8, (bitField & 0xFF) % 32};
}

} // namespace

// Formats 4 to 7 are the 32-bit ones and take two registers; request sizes and the byte
// conversions below both build on this.
int CFunParameter::GetWordCount() const {
    return m_nFormat >= 4 && m_nFormat <= 7 ? 2 : 1;
}

QString CFunParameter::FormatValue(std::uint32_t value) const {
    switch (m_nFormat) {
    case 1:
        // The cast to 16 bits brings back the sign: 0xFFFF shows as -1.
        return QString::number(std::int16_t(value & 0xFFFF));
    case 2:
        return BinaryDigits(value & 0xFFFF);
    case 3:
        return QStringLiteral("%1").arg(value & 0xFFFF, 4, 16, QChar(u'0')).toUpper();
    case 4:
        return BinaryDigits(value);
    case 5:
        return QStringLiteral("%1").arg(value, 8, 16, QChar(u'0')).toUpper();
    case 6:
        return QString::number(value);
    case 7:
        return QString::number(std::int32_t(value));
    default:
        return QString::number(value & 0xFFFF);
    }
}

// Shows the choice text that belongs to the value, or the plain number when no entry matches. The
// channel indexes the values directly, so it must lie within the channel slots.
QString CFunParameter::GetValueText(int channel) {
    BuildComboList();
    const std::uint32_t value = m_dwValues[channel];
    for (const tagParamCombo& entry : m_arrCombo)
        if (std::uint32_t(entry.nValue) == value)
            return entry.strText;
    return FormatValue(value);
}

QString CFunParameter::GetDefaultText() const {
    return FormatValue(m_dwDefault);
}

QString CFunParameter::GetRangeText() const {
    return FormatValue(m_dwMin) + u'~' + FormatValue(m_dwMax);
}

QString CFunParameter::GetUnitText() const {
    return m_strUnit.isEmpty() ? QStringLiteral("-") : m_strUnit;
}

QString CFunParameter::GetAccessText() const {
    static const char* const keys[] = {"211207", "211208", "211209"};
    if (m_nAccess < 0 || m_nAccess > 2)
        return {};
    return g_language.GetString(QString::fromLatin1(keys[m_nAccess]));
}

QString CFunParameter::GetDisplayName() const {
    QString name = g_language.GetString(m_strNameKey, 1);
    if (!m_strCode.isEmpty())
        name = m_strCode + u'-' + name;
    // The stored channel counts from 1 and the shown one from 0, so m_wChannel 1 ends in "-CH0".
    if (m_wChannel != 0)
        name += QStringLiteral("-CH%1").arg(int(m_wChannel) - 1);
    return name;
}

QString CFunParameter::GetKeyText() const {
    // The channel fills the upper 16 bits and the address the lower: channel 2 with address 5
    // gives 131077. This keeps equal names at different places apart.
    return QStringLiteral("%1:%2").arg(GetDisplayName()).arg(quint32(m_wChannel) * 65536u + m_wAddress);
}

void CFunParameter::BuildComboList() {
    // The list is built on first need and then kept; without a key, or with the list already
    // filled, there is nothing to do.
    if (m_strComboKey.isEmpty() || !m_arrCombo.isEmpty())
        return;
    const QString text = g_language.GetString(m_strComboKey, 1);
    if (!text.contains(u':'))
        return;
    QStringList pieces;
    g_SpliceText(pieces, text, QStringLiteral(";"));
    for (const QString& piece : pieces) {
        const qsizetype colon = piece.indexOf(u':');
        if (colon < 0)
            continue;
        // The number before the colon is the value, but the text keeps the whole piece: "2:Fast"
        // has value 2 and text "2:Fast". SetValueFromText compares with that whole text.
        m_arrCombo.append({std::int32_t(ParseDefinitionNumber(QStringView(piece).left(colon))), piece});
    }
}

int CFunParameter::SetValueFromText(const QString& text, int channel) {
    if (channel < 0 || channel >= kChannelSlots)
        return 0;
    BuildComboList();
    std::uint32_t value = 0;
    if (!m_arrCombo.isEmpty()) {
        // A text that names no item is refused: an accepted edit goes to the module at once.
        const auto match = std::find_if(m_arrCombo.cbegin(), m_arrCombo.cend(),
                                        [&](const tagParamCombo& entry) { return entry.strText == text; });
        if (match == m_arrCombo.cend())
            return 0;
        value = std::uint32_t(match->nValue);
    } else {
        value = g_StrToUInt32(text, TextBase(m_nFormat));
    }
    // Formats 1 and 7 are signed and need a signed comparison: 0xFFFFFFFB is -5 and lies within
    // -10 to 10, while as an unsigned number it would be above the maximum.
    const bool outside = m_nFormat == 1 || m_nFormat == 7 ? std::int32_t(value) < std::int32_t(m_dwMin) ||
                                                                std::int32_t(value) > std::int32_t(m_dwMax)
                                                          : value < m_dwMin || value > m_dwMax;
    if (outside)
        return 0;
    // Reached after all the checks, so a refused text leaves the old value in place.
    m_dwValues[channel] = value;
    return 1;
}

void CFunParameter::SplitBitFields(int channel) {
    // A nonzero m_wBitField marks a parameter that is itself a bit field and has nothing to split.
    if (m_wBitField != 0)
        return;
    for (CFunParameter& bits : m_arrBits) {
        const BitSpan span = SpanOf(bits.m_wBitField);
        // With 0x00A5 in the register, a field of 4 bits from bit 4 gets (0xA5 >> 4) & 0xF = 10.
        bits.m_dwValues[channel] = (m_dwValues[channel] >> span.shift) & span.Mask();
    }
}

std::uint32_t CFunParameter::MergeBitField(std::uint32_t registerValue, int channel) const {
    const BitSpan span = SpanOf(m_wBitField);
    const std::uint32_t mask = span.Mask();
    // Puts the field's value into its bits and keeps the others: value 3 in 4 bits from bit 4
    // turns 0xA5 into 0x30 | 0x05 = 0x35. The value is masked first, so an oversized one cannot
    // spill into neighbouring bits.
    return ((mask & m_dwValues[channel]) << span.shift) | (registerValue & ~(mask << span.shift));
}

void CFunParameter::AppendValueBytes(int firstChannel, int count, QByteArray& bytes) const {
    for (int channel = firstChannel; channel < firstChannel + count; ++channel) {
        // A channel outside the slots is sent as 0 instead of being left out, so the data length
        // still matches the request's register count.
        const std::uint32_t value = channel >= 0 && channel < kChannelSlots ? m_dwValues[channel] : 0;
        if (GetWordCount() == 2) {
            bytes.append(char(value >> 24));
            bytes.append(char(value >> 16));
        }
        // High byte first, as Modbus registers are sent: a two-word 0x12345678 goes out as 12 34
        // 56 78.
        bytes.append(char(value >> 8));
        bytes.append(char(value));
    }
}

void CFunParameter::StoreValueBytes(int firstChannel, const QByteArray& bytes, int count) {
    const int width = GetWordCount() * 2;
    qsizetype at = 0;
    for (int channel = firstChannel; channel < firstChannel + count && channel < kChannelSlots; ++channel) {
        // Data that ends too early stops the loop before a partial value; channels already stored
        // keep their new values.
        if (at + width > bytes.size())
            return;
        std::uint32_t value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | std::uint8_t(bytes[at + i]);
        at += width;
        // A negative channel still uses up its bytes, which keeps the channels after it aligned
        // with their data.
        if (channel >= 0)
            m_dwValues[channel] = value;
    }
}

QString FormatTrajectoryTime(double number) {
    if (!std::isfinite(number))
        return QStringLiteral("0");
    // Cuts toward zero, so 2.7 gives "2" and -2.7 gives "-2".
    const double cut = std::trunc(number);
    // Converting a double outside the 64-bit range is undefined, so numbers from 9.2e18 on, just
    // under the limit of about 9.223e18, are replaced by the nearest end of the range.
    if (cut >= 9.2e18 || cut <= -9.2e18)
        return QString::number(cut < 0 ? std::numeric_limits<qint64>::min()
                                       : std::numeric_limits<qint64>::max());
    return QString::number(qint64(cut));
}

} // namespace qelm
