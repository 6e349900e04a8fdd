/*
 * Shifts the four positions by kCryptOffset: row 5 becomes 0xF000005, and back.
 */
#include "baslet/elements/crossrefinfo.h"

void CCrossRefInfo::Crypt(bool flag) {
    const qint32 delta = flag ? kCryptOffset : -kCryptOffset;
    for (qint32* position : {&m_nRow, &m_nCol, &m_nSFCRow, &m_nSFCCol}) {
        *position += delta;
    }
}
