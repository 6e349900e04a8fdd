#include "tools/qelm/core/definitionnumber.h"

#include "baslet/core/numberhelpers.h"

#include <QString>

#include <bit>

namespace qelm {

namespace {

int DigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'z')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'Z')
        return u - u'A' + 10;
    return 99;
}

} // namespace

std::uint32_t ReadUnsignedNumber(QStringView text, int base) {
    if (base == 10)
        return g_StrToUInt32(text);
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    std::uint64_t value = 0;
    for (; i < text.size() && DigitValue(text[i]) < base; ++i)
        value = std::min<std::uint64_t>(value * std::uint64_t(base) + std::uint64_t(DigitValue(text[i])),
                                        0x100000000ULL);
    if (value > 0xFFFFFFFFULL)
        return 0xFFFFFFFFu;
    const auto result = std::uint32_t(value);
    return negative ? std::uint32_t(0u - result) : result;
}

std::uint32_t ParseDefinitionNumber(QStringView text) {
    const QString upper = text.toString().toUpper().trimmed();
    if (upper.startsWith(u"0X"))
        return ReadUnsignedNumber(QStringView(upper).mid(2), 16);
    if (upper.contains(u'.')) {
        // The longest leading piece that reads as a number, as the C reader stops at the first other character.
        for (qsizetype length = upper.size(); length > 0; --length) {
            bool ok = false;
            const double value = upper.left(length).toDouble(&ok);
            if (ok)
                return std::bit_cast<std::uint32_t>(float(value));
        }
        return 0;
    }
    return ReadUnsignedNumber(upper, 10);
}

} // namespace qelm
