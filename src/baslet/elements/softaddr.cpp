/*
 * Builds element entries from their five basic values and writes the address, flags and index
 * limits of a resolved variable as text joined by "&".
 */
#include "baslet/elements/softaddr.h"

tagSoftAddr::tagSoftAddr(const QString& name, int reg, const QString& symbol, int dataType, int offset)
    : m_strName(name), m_strSymbol(symbol), m_nDataType(dataType), m_nRegister(reg), m_nOffset(offset) {}

QString tagSoftAddr::MakeDescriptorText() const {
    QString text = QStringLiteral("%1&%2&%3&%4")
                       .arg(static_cast<int>(m_dwVarAddr))
                       .arg(m_nFlags)
                       .arg(static_cast<int>(m_index1.dwFirst))
                       .arg(static_cast<int>(m_index1.dwLast));
    // Address 100, flags 1 and index 0 to 9 give "100&1&0&9"; a second index 0 to 4 makes it
    // "100&1&0&9&0&4".
    if (IsDoubleIndexKind(m_cKind))
        text += QStringLiteral("&%1&%2")
                    .arg(static_cast<int>(m_index2.dwFirst))
                    .arg(static_cast<int>(m_index2.dwLast));
    return text;
}
