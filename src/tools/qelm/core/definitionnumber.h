#pragma once
// Number cells of the module definitions.

#include <QStringView>

#include <cstdint>

namespace qelm {

// "0x1F" hexadecimal, "1.5" the bit pattern of the nearest 32-bit float, anything else decimal.
std::uint32_t ParseDefinitionNumber(QStringView text);

} // namespace qelm
