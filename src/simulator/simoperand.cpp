/*
 * Turns operand text into a Ref. DecodeOperandText upper-cases the text and tries the forms in a
 * fixed order: K and H constants, radix constants, pointers, reals, then elements with their
 * group, bit or index. A text that fits none comes back with kind None, which is the only sign of
 * failure. OctalAfter is separate arithmetic on element numbers whose octal digits are stored as
 * if they were decimal.
 */
#include "simoperand.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>

namespace Sim {

namespace {

struct Letters {
    const char* letters;
    Area area;
};
// Longer names first, so that "SM" is not read as "S".
constexpr Letters kLetters[] = {{"LM", AREA_LM}, {"SM", AREA_SM}, {"SD", AREA_SD}, {"X", AREA_X},
                                {"Y", AREA_Y},   {"M", AREA_M},   {"S", AREA_S},   {"T", AREA_T},
                                {"C", AREA_C},   {"D", AREA_D},   {"V", AREA_V},   {"Z", AREA_Z},
                                {"R", AREA_R},   {"W", AREA_W}};

std::string Upper(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Letters then digits at pos: the area and the number; false when either is missing.
bool TakeElement(std::string_view s, std::size_t& pos, std::uint8_t& area, std::uint32_t& number) {
    for (const Letters& l : kLetters) {
        const std::string_view letters(l.letters);
        if (s.substr(pos).starts_with(letters) && pos + letters.size() < s.size() &&
            std::isdigit(static_cast<unsigned char>(s[pos + letters.size()]))) {
            const char* begin = s.data() + pos + letters.size();
            // Stops at the first non-digit: D100Z2 gives 100 and leaves pos on the Z. A number
            // past 32 bits fails the whole element.
            const auto [end, ec] = std::from_chars(begin, s.data() + s.size(), number);
            if (ec != std::errc())
                return false;
            area = l.area;
            pos = std::size_t(end - s.data());
            return true;
        }
    }
    return false;
}

// Succeeds only when the number runs to the end of the text; from_chars takes a minus but neither
// a plus nor a 0x prefix.
bool TakeNumber(std::string_view s, std::size_t pos, int base, std::int64_t& value) {
    if (pos >= s.size())
        return false;
    const auto [end, ec] = std::from_chars(s.data() + pos, s.data() + s.size(), value, base);
    return ec == std::errc() && end == s.data() + s.size();
}

} // namespace

std::uint8_t AreaOfLetters(std::string_view letters) {
    const std::string upper = Upper(letters);
    for (const Letters& l : kLetters)
        if (upper == l.letters)
            return l.area;
    return 0;
}

// K and H constants, reals (E1.5, 1.5), Kn groups, pointers, indexed elements and word bits.
Ref DecodeOperandText(std::string_view text) {
    const std::string s = Upper(text);
    Ref r;
    std::int64_t value = 0;
    // K4M0 is no number to its end, so it falls through to the group form below.
    if (s.size() > 1 && (s[0] == 'K' || s[0] == 'H') && TakeNumber(s, 1, s[0] == 'K' ? 10 : 16, value)) {
        // Signed and unsigned 32-bit spellings both pass: HFFFFFFFF is stored as -1, the same bits
        // as K-1.
        if (value < INT32_MIN || value > UINT32_MAX)
            return r;
        r.kind = Ref::Constant;
        r.constant = std::int32_t(std::uint32_t(value));
        return r;
    }
    if (const std::size_t hash = s.find('#'); hash != std::string::npos && hash > 0) {
        // A radix constant as structured text writes it (2#101, 8#17, 16#FF, -10#5), digits grouped by _.
        std::string digits = s.substr(hash + 1);
        std::erase(digits, '_');
        const bool negative = s[0] == '-';
        std::int64_t base = 0;
        // The sign belongs before the radix, so -10#5 gives -5 and 10#-5 is refused.
        if (digits.empty() || digits[0] == '-' || digits[0] == '+' ||
            !TakeNumber(s.substr(0, hash), negative || s[0] == '+' ? 1 : 0, 10, base) ||
            (base != 2 && base != 8 && base != 10 && base != 16) ||
            !TakeNumber(digits, 0, int(base), value) || value > UINT32_MAX)
            return r;
        r.kind = Ref::Constant;
        r.constant = std::int32_t(std::uint32_t(negative ? -value : value));
        return r;
    }
    if (s.size() > 1 && s[0] == 'P' && TakeNumber(s, 1, 10, value) && value >= 0) {
        r.kind = Ref::Pointer;
        r.number = std::uint32_t(value);
        return r;
    }
    // No element name starts with these characters, so a failed parse ends as None here. A lone
    // "-" takes this way out, and a bare 15 becomes a Real.
    if (!s.empty() &&
        (s[0] == 'E' || s[0] == '-' || s[0] == '.' || std::isdigit(static_cast<unsigned char>(s[0])))) {
        const char* begin = s.c_str() + (s[0] == 'E' ? 1 : 0);
        char* end = nullptr;
        const float real = std::strtof(begin, &end);
        if (end != begin && *end == '\0') {
            r.kind = Ref::Real;
            r.real = real;
            return r;
        }
        return r;
    }
    std::size_t pos = 0;
    // K2Y0 gives a detail of 2, and the element is then read from the Y on.
    if (s.size() > 2 && s[0] == 'K' && s[1] >= '1' && s[1] <= '8') {
        r.kind = Ref::Group;
        r.detail = std::uint8_t(s[1] - '0');
        pos = 2;
    }
    if (!TakeElement(s, pos, r.area, r.number))
        return Ref{};
    if (r.kind == Ref::None)
        r.kind = Ref::Element;
    if (pos < s.size() && s[pos] == '.' && r.kind == Ref::Element) {
        // The bit is written in hex: D100.A is bit 10, while D100.10 reads as 16 and is refused.
        if (!TakeNumber(s, pos + 1, 16, value) || value > 15)
            return Ref{};
        r.kind = Ref::WordBit;
        r.detail = std::uint8_t(value);
        return r;
    }
    if (pos < s.size()) {
        std::uint8_t indexArea = 0;
        std::uint32_t indexNumber = 0;
        // The rest must be exactly one Z or V element, as in D100Z2 or K4M0V1.
        if (!TakeElement(s, pos, indexArea, indexNumber) || pos != s.size() ||
            (indexArea != AREA_Z && indexArea != AREA_V))
            return Ref{};
        r.indexArea = indexArea;
        r.indexNumber = indexNumber;
    }
    return Directed(r);
}

// Converts to a plain count, adds k and converts back: X17 with k = 1 is 15 + 1 = 16 places, which
// gives X20.
Ref OctalAfter(Ref r, std::uint32_t k) {
    std::uint32_t place = 0;
    for (std::uint32_t digits = r.number, scale = 1; digits; digits /= 10, scale *= 8)
        place += digits % 10 * scale;
    place += k;
    r.number = 0;
    for (std::uint32_t scale = 1; place; place /= 8, scale *= 10)
        r.number += place % 8 * scale;
    return r;
}

} // namespace Sim
