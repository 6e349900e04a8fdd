// Strings: characters two a word from an element (the first in the low byte) up to a NUL, or a text
// constant. Positions count characters from 1.
#include "groups.h"

#include "simengine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace Sim {

// Returns false once a fault stands; out may then hold only part of the text and must not be used.
// An element is read until a NUL or a fault, as nothing else limits the length.
bool ReadText(Execution& x, const Ref& r, std::string& out) {
    out.clear();
    if (r.kind == Ref::Name) {
        const std::string& text = x.engine.Text(r.text);
        if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
            x.Fail(OPERROR_OPERAND);
            return false;
        }
        out = text.substr(1, text.size() - 2);
        return true;
    }
    for (std::uint32_t i = 0;; ++i) {
        const std::uint32_t word = x.s.Value(r, 16, i);
        if (x.s.fault)
            return false;
        // The word 0x4241 gives A, then B; after a NUL in the low byte the high byte is ignored.
        for (int half = 0; half < 2; ++half) {
            const char c = char(word >> (8 * half) & 0xFF);
            if (c == '\0')
                return true;
            out += c;
        }
    }
}

void WriteText(Execution& x, const Ref& r, const std::string& text) {
    // The bound includes text.size(), so an even length gets a further word for the NUL: AB writes
    // 0x4241 and 0, ABC writes 0x4241 and 0x0043, an empty text one word 0. Words past the NUL
    // keep their old values.
    for (std::size_t i = 0; i <= text.size() && !x.s.fault; i += 2) {
        const std::uint32_t low = i < text.size() ? std::uint8_t(text[i]) : 0;
        const std::uint32_t high = i + 1 < text.size() ? std::uint8_t(text[i + 1]) : 0;
        x.s.SetValue(r, 16, low | high << 8, std::uint32_t(i / 2));
    }
}

namespace {

bool Read(Execution& x, const Ref& r, std::string& out) {
    return ReadText(x, r, out);
}
void Write(Execution& x, const Ref& r, const std::string& text) {
    WriteText(x, r, text);
}

// A position from 1 to most, or an error.
bool Position(Execution& x, std::int32_t position, std::size_t most) {
    // Less than 1 is tested first, since the cast would turn a negative position into a huge one.
    // With most 0 no position passes.
    if (position < 1 || std::size_t(position) > most) {
        x.Fail(OPERROR_VALUE);
        return false;
    }
    return true;
}

// Both sources are complete in a and b before the first word is written, so the destination may be
// one of them.
void StrAdd(Execution& x, const Operation& op) {
    std::string a, b;
    if (x.acc && Read(x, op.ops[0], a) && Read(x, op.ops[1], b))
        Write(x, op.ops[2], a + b);
}
void StrClear(Execution& x, const Operation& op) {
    if (x.acc)
        Write(x, op.ops[0], {});
}
void StrCmp(Execution& x, const Operation& op) {
    std::string a, b;
    if (x.acc && Read(x, op.ops[0], a) && Read(x, op.ops[1], b)) {
        // compare promises only a sign, hence the reduction to -1, 0 or 1. A text that begins a
        // longer one comes before it: AB against ABC gives -1.
        const int order = a.compare(b);
        x.s.SetValue(op.ops[2], 16, std::uint32_t(order < 0 ? -1 : order > 0 ? 1 : 0));
    }
}
void StrLen(Execution& x, const Operation& op) {
    std::string a;
    if (x.acc && Read(x, op.ops[0], a))
        x.s.SetValue(op.ops[1], 16, std::uint32_t(a.size()));
}
void StrMov(Execution& x, const Operation& op) {
    std::string a;
    if (x.acc && Read(x, op.ops[0], a))
        Write(x, op.ops[1], a);
}
void StrDelete(Execution& x, const Operation& op) {
    std::string a;
    if (!x.acc || !Read(x, op.ops[0], a))
        return;
    const std::int32_t position = x.s.Int(op.ops[1], 16), count = x.s.Int(op.ops[2], 16);
    if (!x.s.fault && count < 0)
        return x.Fail(OPERROR_VALUE);
    // erase stops at the end, so ABCDE from position 4 with count 9 leaves ABC. The position must
    // name an existing character, so an empty string fails even with count 0.
    if (!x.s.fault && Position(x, position, a.size()))
        Write(x, op.ops[0], a.erase(std::size_t(position - 1), std::size_t(count)));
}
void StrInsert(Execution& x, const Operation& op) {
    std::string s, d;
    if (!x.acc || !Read(x, op.ops[0], s) || !Read(x, op.ops[1], d))
        return;
    const std::int32_t position = x.s.Int(op.ops[2], 16);
    if (!x.s.fault && Position(x, position, d.size() + 1))
        Write(x, op.ops[1], d.insert(std::size_t(position - 1), s));
}
void StrInstr(Execution& x, const Operation& op) {
    std::string s, searched;
    if (!x.acc || !Read(x, op.ops[0], s) || !Read(x, op.ops[1], searched))
        return;
    const std::int32_t position = x.s.Int(op.ops[3], 16);
    if (x.s.fault || !Position(x, position, s.size() + 1))
        return;
    // find counts from 0 and positions from 1: BC in ABCABC from position 3 is found at index 4
    // and reported as 5, which leaves 0 free for not found. An empty search text is found at the
    // start position itself.
    const std::size_t found = s.find(searched, std::size_t(position - 1));
    x.s.SetValue(op.ops[2], 16, found == std::string::npos ? 0u : std::uint32_t(found + 1));
}
template <bool Left> void StrSide(Execution& x, const Operation& op) {
    std::string s;
    if (!x.acc || !Read(x, op.ops[0], s))
        return;
    const std::int32_t n = x.s.Int(op.ops[2], 16);
    if (x.s.fault)
        return;
    if (n < 0 || std::size_t(n) > s.size())
        return x.Fail(OPERROR_VALUE);
    Write(x, op.ops[1], Left ? s.substr(0, std::size_t(n)) : s.substr(s.size() - std::size_t(n)));
}
// P the position, P+1 the count of characters.
void StrMidRead(Execution& x, const Operation& op) {
    std::string s;
    if (!x.acc || !Read(x, op.ops[0], s))
        return;
    const std::int32_t position = x.s.Int(op.ops[2], 16);
    // Value gives an unsigned word, so the cast restores the sign: 0xFFFF becomes -1 and is
    // refused below instead of counting 65535 characters.
    const std::int32_t count = std::int16_t(x.s.Value(op.ops[2], 16, 1));
    if (x.s.fault || !Position(x, position, s.size()))
        return;
    if (count < 0 || std::size_t(position - 1 + count) > s.size())
        return x.Fail(OPERROR_VALUE);
    Write(x, op.ops[1], s.substr(std::size_t(position - 1), std::size_t(count)));
}
void StrMidWrite(Execution& x, const Operation& op) {
    std::string s, d;
    if (!x.acc || !Read(x, op.ops[0], s) || !Read(x, op.ops[1], d))
        return;
    const std::int32_t position = x.s.Int(op.ops[2], 16);
    const std::int32_t count = std::int16_t(x.s.Value(op.ops[2], 16, 1));
    if (x.s.fault || !Position(x, position, d.size() + 1))
        return;
    if (count < 0)
        return x.Fail(OPERROR_VALUE);
    // A count beyond the length of S is cut to it, not refused; only as many characters are
    // replaced as are written.
    const std::string piece = s.substr(0, std::min(s.size(), std::size_t(count)));
    // replace stops at the end of D and the rest extends it: XYZ over ABCDE at position 5 gives
    // ABCDXYZ.
    Write(x, op.ops[1], d.replace(std::size_t(position - 1), piece.size(), piece));
}

// The number format: P the width in characters (sign and point included), P+1 the decimal places.
template <int Bits> void NumberToText(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::int32_t width = x.s.Int(op.ops[0], 16);
    const std::int32_t places = std::int16_t(x.s.Value(op.ops[0], 16, 1));
    if (x.s.fault)
        return;
    // The limit of 40 keeps the padding within text. A real too long for the buffer is cut to 63
    // characters, still above the largest width, so the length test at the end refuses it.
    if (width < 1 || width > 40 || places < 0 || places >= width)
        return x.Fail(OPERROR_VALUE);
    char text[64];
    if (Bits == 0) {
        const float v = x.s.Real(op.ops[1]);
        if (!std::isfinite(v))
            return x.Fail(OPERROR_VALUE);
        std::snprintf(text, sizeof text, "%*.*f", width, places, double(v));
    } else {
        const std::int64_t v = x.s.Int(op.ops[1], Bits);
        // The value is widened to 64 bits first, so negating the lowest double word does not
        // overflow.
        const std::uint64_t magnitude = std::uint64_t(v < 0 ? -v : v);
        std::string digits = std::to_string(magnitude);
        if (places > 0) {
            // Zeros are added until one digit stands before the point: 5 with 2 places becomes
            // 005, then 0.05. The minus is joined afterwards, so it stays ahead of the zeros.
            if (digits.size() <= std::size_t(places))
                digits.insert(0, std::size_t(places) + 1 - digits.size(), '0');
            digits.insert(digits.size() - std::size_t(places), 1, '.');
        }
        std::snprintf(text, sizeof text, "%*s", width, ((v < 0 ? "-" : "") + digits).c_str());
    }
    const std::string out(text);
    // The width given to snprintf is a minimum, so 12345 in a width of 4 comes out with 5
    // characters and is refused before D is written.
    if (out.size() > std::size_t(width))
        return x.Fail(OPERROR_VALUE);
    Write(x, op.ops[2], out);
}

// Spaces, a sign, digits with at most one point, spaces. The integer forms give the digits without the
// point and, in P and P+1, the text's length and the decimal places found.
template <int Bits> void TextToNumber(Execution& x, const Operation& op) {
    std::string s;
    if (!x.acc || !Read(x, op.ops[0], s))
        return;
    std::size_t i = s.find_first_not_of(' ');
    // For a text that is empty or all spaces the + 1 wraps npos to 0; the test on i returns before
    // end is used.
    const std::size_t end = s.find_last_not_of(' ') + 1;
    if (i == std::string::npos)
        return x.Fail(OPERROR_VALUE);
    const Ref& value = op.ops[Bits == 0 ? 1 : 2];
    if (Bits == 0) {
        float v = 0;
        // from_chars takes a minus but no plus, so a plus is stepped over. It must also stop
        // exactly at end, else the x in 1.5x would be dropped unnoticed.
        const auto [last, ec] = std::from_chars(s.data() + i + (s[i] == '+' ? 1 : 0), s.data() + end, v);
        if (ec != std::errc() || last != s.data() + end)
            return x.Fail(OPERROR_VALUE);
        return x.s.SetReal(value, v);
    }
    const bool negative = s[i] == '-';
    i += negative || s[i] == '+' ? 1 : 0;
    std::int64_t v = 0;
    // places stays -1 until a point is met, then counts the digits after it; a second point falls
    // through to the digit test and fails. -12.50 ends with v 1250, places 2 and digits 4, and V
    // gets -1250.
    int places = -1, digits = 0;
    for (; i < end; ++i) {
        if (s[i] == '.' && places < 0) {
            places = 0;
            continue;
        }
        if (s[i] < '0' || s[i] > '9')
            return x.Fail(OPERROR_VALUE);
        v = v * 10 + (s[i] - '0');
        ++digits;
        places += places >= 0 ? 1 : 0;
        // The magnitude may reach 32768 here because -32768 is a valid word; 32768 without a minus
        // is refused once the sign is applied. Testing at each digit keeps v from overflowing on a
        // long text.
        if (v > (Bits == 16 ? 32768 : 2147483648LL))
            return x.Fail(OPERROR_VALUE);
    }
    v = negative ? -v : v;
    if (digits == 0 || v > (Bits == 16 ? 32767 : 2147483647LL))
        return x.Fail(OPERROR_VALUE);
    // The length counts the whole text with its spaces, and a text without a point reports 0
    // places.
    x.s.SetValue(op.ops[1], 16, std::uint32_t(s.size()), 0);
    x.s.SetValue(op.ops[1], 16, std::uint32_t(std::max(places, 0)), 1);
    x.s.SetValue(value, Bits, std::uint32_t(v));
}

} // namespace

void AddStrings(InstructionDefs& out) {
    const auto add = [&](const char* name, Executor run, const char* text) {
        out.push_back({name, Group::Strings, run, text});
    };
    add("STRCLEAR", StrClear, "While the rung is on, empties the string D.");
    add("STRADD", StrAdd, "While the rung is on, D = S1 followed by S2.");
    add("STRDELET", StrDelete,
        "While the rung is on, deletes n characters of D from the position (from 1; fewer at the end); a "
        "position outside the string is error 6508.");
    add("STRINSTR", StrInstr,
        "While the rung is on, the position (from 1) of the first S2 in S1 at or after the position given to "
        "D, 0 when there is none.");
    add("STRINSERT", StrInsert,
        "While the rung is on, inserts S into D before the position (from 1 to its length + 1; else error "
        "6508).");
    add("STRLEFT", StrSide<true>,
        "While the rung is on, the first n characters of S to D; n beyond the length is error 6508.");
    add("STRRIGHT", StrSide<false>, "While the rung is on, the last n characters of S to D.");
    add("STRLEN", StrLen, "While the rung is on, the length of S to D.");
    add("STRMIDW", StrMidWrite,
        "While the rung is on, writes the first P+1 characters of S over D from the position P (D grows past "
        "its end).");
    add("STRMIDR", StrMidRead,
        "While the rung is on, the P+1 characters of S from the position P to D; past the end is error "
        "6508.");
    add("STRMOV", StrMov, "While the rung is on, copies the string S to D.");
    add("STRCMP", StrCmp,
        "While the rung is on, compares S1 with S2 character by character: D is 0 when equal, 1 when S1 "
        "comes "
        "after, -1 when before.");
    add("STR", NumberToText<16>,
        "While the rung is on, the word V as text in D: P the width (sign and point included), P+1 the "
        "decimal places of the value, right-aligned with spaces; a value that does not fit is error 6508.");
    add("DSTR", NumberToText<32>, "STR of a double word.");
    add("RSTR", NumberToText<0>, "STR of a real, rounded to P+1 decimal places.");
    add("VAL", TextToNumber<16>,
        "While the rung is on, the number in the text S (spaces, a sign, digits, a point) as a word in V "
        "without its point, with its length in P and the decimal places in P+1; any other text or a value "
        "outside the word is error 6508.");
    add("DVAL", TextToNumber<32>, "VAL into a double word.");
    add("RVAL", TextToNumber<0>, "While the rung is on, the number in the text S as a real in V.");
}

} // namespace Sim
