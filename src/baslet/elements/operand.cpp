/*
 * Carries a resolved operand over into a monitor entry, inverting the writable flag and using the
 * descriptor text as both name and key address.
 */
#include "baslet/elements/operand.h"

void tagOperand::FillSoftAddr(tagSoftAddr& entry) const {
    entry.m_nDataType = static_cast<int>(m_dwDataType);
    entry.m_nDeclType = static_cast<int>(m_dwDataType);
    entry.m_cKind = GetKind();
    entry.m_nFlags = GetFlags();
    entry.m_dwVarAddr = m_dwVarAddr;
    entry.m_index1 = m_index1;
    entry.m_index2 = m_index2;
    entry.m_nStrSizeBits = m_nStrSizeBits;
    entry.m_bNotWritable = m_bWritable ? 0 : 1;
    entry.m_nOperandKind = 1;
    entry.m_bVarMark = 1;
    entry.m_bNoFixedAddr = GetKind() == kOperandFixedAddress ? 0 : 1;
    // Built last: MakeDescriptorText takes no arguments, so the entry's fields must be set first.
    entry.m_strName = entry.MakeDescriptorText();
    entry.m_strKeyAddr = entry.m_strName;
}
