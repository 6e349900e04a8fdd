#include "utf8decode.h"

namespace {

bool Fail(std::u16string& out)
{
    out.clear();
    return false;
}

} // namespace

bool DecodeUtf8(const unsigned char* data, std::size_t size, std::u16string& out)
{
    // Never more UTF-16 units than UTF-8 bytes: write into a buffer of that size, then trim.
    out.resize(size);
    char16_t* dst = out.data();
    const unsigned char* p = data;
    const unsigned char* const end = data + size;
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            *dst++ = lead;
            ++p;
            continue;
        }
        int extra;
        char32_t cp;
        char32_t min;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F, min = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F, min = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07, min = 0x10000;
        } else {
            return Fail(out);
        }
        if (end - p <= extra)
            return Fail(out);
        for (int k = 1; k <= extra; ++k) {
            const unsigned char c = p[k];
            if ((c & 0xC0) != 0x80)
                return Fail(out);
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return Fail(out);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *dst++ = char16_t(0xD800 + (cp >> 10));
            *dst++ = char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            *dst++ = char16_t(cp);
        }
        p += extra + 1;
    }
    out.resize(std::size_t(dst - out.data()));
    return true;
}
