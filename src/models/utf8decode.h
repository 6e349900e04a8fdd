#pragma once
// Strict UTF-8 to UTF-16 conversion for the model libraries (which link nothing of the system).

#include <cstddef>
#include <string>

// Decodes the bytes into out; false (out empty) when they are not well-formed UTF-8
// (overlong forms, surrogates, values above U+10FFFF, truncated sequences).
bool DecodeUtf8(const unsigned char* data, std::size_t size, std::u16string& out);
