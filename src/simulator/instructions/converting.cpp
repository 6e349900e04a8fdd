// Conversions between binary, BCD, reals and codes.
#include "groups.h"

#include <cmath>
#include <cstdint>

namespace Sim {

namespace {

// Takes decimal digits off the low end and puts each 4 bits above the last: 1234 becomes 0x1234.
// The source is read without sign, so a word of -1 counts as 65535 and fails the range check.
template <int Bits> void Bcd(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    std::uint32_t v = x.s.Value(op.ops[0], Bits) & (Bits == 16 ? 0xFFFFu : 0xFFFFFFFFu);
    if (v > (Bits == 16 ? 9999u : 99999999u))
        return x.Fail(OPERROR_VALUE);
    std::uint32_t r = 0;
    // The range check above bounds this to 8 digits, so the shift ends at 28 at most. A value of 0
    // skips the loop and gives 0.
    for (int shift = 0; v; shift += 4, v /= 10)
        r |= (v % 10) << shift;
    x.s.SetValue(op.ops[1], Bits, r);
}

// The reverse of Bcd, from the highest digit down: 0x1234 gives 1, 12, 123, 1234. A bad digit
// returns before the write, so D keeps its old value.
template <int Bits> void Bin(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::uint32_t v = x.s.Value(op.ops[0], Bits);
    std::uint32_t r = 0;
    for (int shift = Bits - 4; shift >= 0; shift -= 4) {
        const std::uint32_t digit = v >> shift & 15;
        if (digit > 9)
            return x.Fail(OPERROR_VALUE);
        r = r * 10 + digit;
    }
    x.s.SetValue(op.ops[1], Bits, r);
}

// A float holds 24 significant bits, so a double word beyond 16777216 may be rounded: 16777217
// becomes 16777216.
template <int Bits> void Flt(Execution& x, const Operation& op) {
    if (x.acc)
        x.s.SetReal(op.ops[1], float(x.s.Int(op.ops[0], Bits)));
}

template <int Bits> void Int(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const float v = x.s.Real(op.ops[0]);
    // 2147483520 is the largest float below 2^31; the next one up, 2147483648, no longer fits a
    // signed double word.
    const float limit = Bits == 16 ? 32767.0f : 2147483520.0f;
    // The finite test is needed by itself, since a NaN makes both range comparisons false and
    // would pass them. The range is tested before the cut, so 32767.5 is refused for a word, while
    // -2.7 passes and becomes -2.
    if (!std::isfinite(v) || v > limit || v < -limit - 1)
        return x.Fail(OPERROR_VALUE);
    x.s.SetValue(op.ops[1], Bits, std::uint32_t(std::int32_t(std::trunc(v))));
}

// Reading through Int carries the sign into the upper word: 0xFFFF (-1) becomes 0xFFFFFFFF.
void Itd(Execution& x, const Operation& op) {
    if (x.acc)
        x.s.SetValue(op.ops[1], 32, std::uint32_t(x.s.Int(op.ops[0], 16)));
}
void Dti(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::int32_t v = x.s.Int(op.ops[0], 32);
    // A failed read ends here, before its value is put to the range check.
    if (x.s.fault)
        return;
    // Without this check the upper word would be dropped silently: 40000 would arrive as -25536.
    if (v < INT16_MIN || v > INT16_MAX)
        return x.Fail(OPERROR_VALUE);
    x.s.SetValue(op.ops[1], 16, std::uint32_t(v));
}

// Each Gray bit is the binary bit XORed with the one above it: 5 (101) gives 101 ^ 010 = 111.
template <int Bits> void Gry(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::uint32_t v = x.s.Value(op.ops[0], Bits);
    x.s.SetValue(op.ops[1], Bits, v ^ (v >> 1));
}
// Undoes Gry: each binary bit is the XOR of the Gray bits at and above its place. Doubling the
// shift reaches them all in 4 steps for a word and 5 for a double word: 111 becomes 100 after
// shift 1 and 101 after shift 2.
template <int Bits> void Gbin(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    std::uint32_t v = x.s.Value(op.ops[0], Bits);
    // Anything above bit 15 would be shifted down into the word by the loop.
    if (Bits == 16)
        v &= 0xFFFF;
    for (std::uint32_t shift = 1; shift < Bits; shift <<= 1)
        v ^= v >> shift;
    x.s.SetValue(op.ops[1], Bits, v);
}

// The segments a, b ... g of a seven-segment digit in bits 0-6, for the hex digits 0-F.
constexpr std::uint8_t kSegments[16] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07,
                                        0x7F, 0x6F, 0x77, 0x7C, 0x39, 0x5E, 0x79, 0x71};
void Seg(Execution& x, const Operation& op) {
    // The mask keeps the index within the 16 entries; the upper 12 bits of S have no effect.
    if (x.acc)
        x.s.SetValue(op.ops[1], 16, kSegments[x.s.Value(op.ops[0], 16) & 15]);
}

// Text in words: two characters a word, the first in the low byte.
std::uint8_t ByteAt(Execution& x, const Ref& block, std::uint32_t i) {
    // Byte 3, for example, is the high byte of word 1.
    return std::uint8_t(x.s.Value(block, 16, i / 2) >> (i % 2 * 8));
}
// Reads the word and puts it back with one byte changed, so the neighbouring character stays.
// After an odd number of characters the high byte of the last word therefore keeps what it held.
void SetByteAt(Execution& x, const Ref& block, std::uint32_t i, std::uint8_t byte) {
    const std::uint32_t word = x.s.Value(block, 16, i / 2);
    const std::uint32_t shift = i % 2 * 8;
    x.s.SetValue(block, 16, (word & ~(0xFFu << shift)) | std::uint32_t(byte) << shift, i / 2);
}
// Gives 0 after any fault, which keeps the loops of Ita and Ati from running. The limit of 4 is
// the number of hex digits in a word.
std::int32_t DigitCount(Execution& x, const Operation& op) {
    const std::int32_t n = x.s.Int(op.ops[2], 16);
    if (!x.s.fault && (n < 1 || n > 4))
        x.Fail(OPERROR_OPERAND);
    return x.s.fault ? 0 : n;
}

// The shift starts at the highest of the n digits: for n = 3 and S = 0x1A2F the shifts 8, 4 and 0
// give A, 2, F, stored as 0x3241 and then 0x46 in the low byte of the next word. S is read once
// before the loop, so D may overlap it.
void Ita(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::int32_t n = DigitCount(x, op);
    const std::uint32_t v = x.s.Value(op.ops[0], 16);
    for (std::int32_t i = 0; i < n && !x.s.fault; ++i)
        SetByteAt(x, op.ops[1], std::uint32_t(i),
                  std::uint8_t("0123456789ABCDEF"[v >> ((n - 1 - i) * 4) & 15]));
}

// Shifts the earlier digits up 4 bits for each new one: "1F" gives 1, then 0x1F. D is written only
// after the whole text has been read, so a bad character leaves it unchanged.
void Ati(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::int32_t n = DigitCount(x, op);
    std::uint32_t v = 0;
    for (std::int32_t i = 0; i < n && !x.s.fault; ++i) {
        const int c = ByteAt(x, op.ops[0], std::uint32_t(i));
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0)
            return x.Fail(OPERROR_VALUE);
        v = v << 4 | std::uint32_t(digit);
    }
    // n is 0 only after a fault, and then D must not be overwritten with 0.
    if (n > 0)
        x.s.SetValue(op.ops[1], 16, v);
}

// The characters of a text constant, two a word (the first in the low byte), and a NUL.
void Asc(Execution& x, const Operation& op) {
    // The constant is read only while the rung is on, and D is written only when ReadText
    // succeeds.
    std::string text;
    if (x.acc && ReadText(x, op.ops[0], text))
        WriteText(x, op.ops[1], text);
}

// Prints up to 8 characters from S (two a word, ending early at a NUL), one each scan, on the bits D to D+7
// with the strobe D+8 on; D+9 is on while printing. A new rising edge of the rung prints again; the rung
// going off stops.
void Pr(Execution& x, const Operation& op) {
    std::uint32_t* const state = x.State(op); // the next character, the rung's state last scan
    const bool rising = x.acc && !state[1];
    state[1] = x.acc;
    // Only a rising edge brings the position back to 0, so a rung that stays on prints the text
    // once.
    if (rising)
        state[0] = 0;
    std::uint32_t c = 0;
    // The position is below 8 here, so at most the words S to S+3 are read.
    if (x.acc && state[0] < 8)
        c = x.s.Value(op.ops[0], 16, state[0] / 2) >> (state[0] % 2 * 8) & 0xFF;
    const bool printing = x.acc && state[0] < 8 && c != 0;
    // The outputs are written in every scan, also with the rung off, so they clear in the scan
    // after the last character. For "AB" and a NUL, scans 1 and 2 show A and B, and scan 3 turns
    // all ten bits off.
    for (std::uint32_t bit = 0; bit < 8 && !x.s.fault; ++bit)
        x.s.SetBit(op.ops[1], printing && (c >> bit & 1), bit);
    x.s.SetBit(op.ops[1], printing, 8);
    x.s.SetBit(op.ops[1], printing, 9);
    // 8 means stopped. A NUL, the eighth character or the rung going off leads there.
    state[0] = printing ? state[0] + 1 : 8;
}

} // namespace

void AddConverting(InstructionDefs& out) {
    const auto add = [&](const char* name, Executor run, const char* text) {
        out.push_back({name, Group::Converting, run, text});
    };
    add("ASC", Asc,
        "While the rung is on, the characters of the text constant as ASCII into the words from D, two a "
        "word "
        "(the first in the low byte), with a NUL after them.");
    // Added directly because Pr needs two state words, the 2 at the end; add leaves that field at
    // its default.
    out.push_back(
        {"PR", Group::Converting, Pr,
         "From the rising edge of the rung, prints up to 8 characters from S (two a word, ending at a "
         "NUL), one each scan, on the bits D to D+7 with the strobe D+8 and the busy bit D+9 on; the rung "
         "going off stops it.",
         FLAG_NONE, 2});
    add("FLT", Flt<16>, "While the rung is on, the signed word S as a real in D.");
    add("DFLT", Flt<32>, "While the rung is on, the signed double word S as a real in D.");
    add("INT", Int<16>,
        "While the rung is on, the real S cut toward zero to a word in D; NaN, infinity or a value outside "
        "the word's range is error 6508.");
    add("DINT", Int<32>, "INT to a double word.");
    add("BCD", Bcd<16>,
        "While the rung is on, the word S (0 to 9999) as four BCD digits in D; above, error 6508.");
    add("DBCD", Bcd<32>, "BCD of a double word (0 to 99999999) into eight digits.");
    add("BIN", Bin<16>,
        "While the rung is on, the four BCD digits of S as a binary word in D; a digit above 9 is error "
        "6508.");
    add("DBIN", Bin<32>, "BIN of eight digits into a double word.");
    add("ITD", Itd, "While the rung is on, the signed word S as a double word in D.");
    add("DTI", Dti,
        "While the rung is on, the signed double word S as a word in D; a value outside -32768 to 32767 "
        "is error 6508.");
    add("GRY", Gry<16>, "While the rung is on, the word S in Gray code in D.");
    add("DGRY", Gry<32>, "GRY on double words.");
    add("GBIN", Gbin<16>, "While the rung is on, the Gray code S as a binary word in D.");
    add("DGBIN", Gbin<32>, "GBIN on double words.");
    add("SEG", Seg,
        "While the rung is on, the hex digit in the low 4 bits of S as the segments of a seven-segment "
        "display in D (bit 0 segment a to bit 6 segment g).");
    add("ITA", Ita,
        "While the rung is on, the low n hex digits (n 1 to 4) of S as ASCII characters from D on, the "
        "highest digit first, two a word (low byte first).");
    add("ATI", Ati,
        "While the rung is on, n ASCII hex characters (n 1 to 4) from S on as a binary word in D; a "
        "character that is no hex digit is error 6508.");
}

} // namespace Sim
