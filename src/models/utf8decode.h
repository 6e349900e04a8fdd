#pragma once
// Strict UTF-8 to UTF-16 conversion for the model libraries (which link nothing of the system).

#include <cstddef>

inline constexpr std::size_t kUtf8Invalid = static_cast<std::size_t>(-1);

// Decodes size bytes into out, which has room for size units (UTF-16 never needs more units than
// UTF-8 has bytes). Returns the number of units written, or kUtf8Invalid when the bytes are not
// well-formed UTF-8 (overlong forms, surrogates, values above U+10FFFF, truncated sequences).
std::size_t DecodeUtf8(const unsigned char* data, std::size_t size, char16_t* out);
