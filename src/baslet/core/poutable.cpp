/*
 * Empties the unit list, the variable names and the description together.
 */
#include "baslet/core/poutable.h"

void CPOUTable::ReleasePOUTbl() {
    m_pouList.clear();
    m_varNames.clear();
    m_strDescription.clear();
}
