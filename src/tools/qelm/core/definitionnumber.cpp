#include "tools/qelm/core/definitionnumber.h"

#include "baslet/core/numberhelpers.h"

#include <QString>

#include <bit>

namespace qelm {

std::uint32_t ParseDefinitionNumber(QStringView text) {
    const QString upper = text.toString().toUpper().trimmed();
    if (upper.startsWith(u"0X"))
        return g_StrToUInt32(QStringView(upper).mid(2), 16);
    if (upper.contains(u'.')) {
        // The longest leading piece that reads as a number, as the C reader stops at the first other
        // character.
        for (qsizetype length = upper.size(); length > 0; --length) {
            bool ok = false;
            const double value = upper.left(length).toDouble(&ok);
            if (ok)
                return std::bit_cast<std::uint32_t>(float(value));
        }
        return 0;
    }
    return g_StrToUInt32(upper);
}

} // namespace qelm
