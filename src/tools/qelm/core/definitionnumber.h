#pragma once
// Number cells of the module definitions and number texts of parameter values.

#include <QStringView>

#include <cstdint>

namespace qelm {

// Leading blanks, one sign, then digits of the base up to the first other character: the 32-bit value
// (a minus the two's complement, beyond 32 bits all ones, no digits 0). Decimal as g_StrToUInt32 reads it.
std::uint32_t ReadUnsignedNumber(QStringView text, int base);
// "0x1F" hexadecimal, "1.5" the bit pattern of the nearest 32-bit float, anything else decimal.
std::uint32_t ParseDefinitionNumber(QStringView text);

} // namespace qelm
