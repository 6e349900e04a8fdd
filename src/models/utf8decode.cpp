/*
 * Converts UTF-8 to UTF-16 in one pass, with fast loops for runs of ASCII and a checked path for
 * one character at a time. After each longer sequence the fast loops are tried again. A malformed
 * sequence ends the conversion at once, leaving the units already written in the output.
 */
#include "utf8decode.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

std::size_t DecodeUtf8(const unsigned char* data, std::size_t size, char16_t* out) {
    char16_t* dst = out;
    const unsigned char* p = data;
    const unsigned char* const end = data + size;
    while (p < end) {
        // The descriptions are mostly ASCII: take such bytes sixteen or eight at a time.
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        while (end - p >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // The mask collects the top bit of each byte, so nonzero means a non-ASCII byte is
            // among the sixteen.
            if (_mm_movemask_epi8(bytes))
                break;
            // Interleaving with zero bytes widens each character: 0x41 becomes 0x0041.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8), _mm_unpackhi_epi8(bytes, zero));
            dst += 16;
            p += 16;
        }
#endif
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ull)
                break;
            for (int k = 0; k < 8; ++k)
                dst[k] = p[k];
            dst += 8;
            p += 8;
        }
        if (p == end)
            break;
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
            return kUtf8Invalid;
        }
        // The lead and its continuation bytes must all fit: an E2 lead with two bytes left has
        // extra 2 and fails.
        if (end - p <= extra)
            return kUtf8Invalid;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char c = p[k];
            if ((c & 0xC0) != 0x80)
                return kUtf8Invalid;
            cp = (cp << 6) | (c & 0x3F);
        }
        // The minimum rejects overlong forms: C0 80 gives 0, below 0x80.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return kUtf8Invalid;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            cp -= 0x10000;
            *dst++ = char16_t(0xD800 + (cp >> 10));
            *dst++ = char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            *dst++ = char16_t(cp);
        }
        p += extra + 1;
    }
    return std::size_t(dst - out);
}
