#pragma once
// The layout of the controller file container, held in memory: a 24-byte head (CD AB, kind, version,
// 14 reserved bytes of which the first marks a scrambled body, total length; all big-endian), the body,
// and a 4-byte tail (CRC-16/XMODEM of head and body, big-endian, then 34 12). CZQMFile writes the same
// layout through a file; the compiler and the controller simulator build and check whole images with it.
// Standard library and the CRC only, so the simulator includes it as it stands.

#include "baslet/core/crc16.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zqm {

using Bytes = std::vector<std::uint8_t>;

constexpr int kHeadLength = 24;
constexpr int kTailLength = 4;
constexpr int kKindAt = 2;
constexpr int kVersionAt = 4;
constexpr int kScrambleMarkAt = 6;
constexpr int kLengthAt = 20;
constexpr std::uint8_t kMagic0 = 0xCD;
constexpr std::uint8_t kMagic1 = 0xAB;
constexpr std::uint8_t kTailMark0 = 0x34;
constexpr std::uint8_t kTailMark1 = 0x12;
constexpr std::uint8_t kScrambled = 0x5A;

inline void PutU16(std::uint8_t* at, std::uint16_t v) {
    at[0] = std::uint8_t(v >> 8);
    at[1] = std::uint8_t(v);
}

inline void PutU32(std::uint8_t* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = std::uint8_t(v >> (24 - 8 * i));
}

inline std::uint16_t GetU16(const std::uint8_t* at) {
    return std::uint16_t(at[0] << 8 | at[1]);
}

inline std::uint32_t GetU32(const std::uint8_t* at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = v << 8 | at[i];
    return v;
}

// The head of a container; the total length is 0 until the body's size is known.
inline std::array<std::uint8_t, kHeadLength> Head(std::uint16_t kind, std::uint16_t version,
                                                  std::uint32_t total = 0) {
    std::array<std::uint8_t, kHeadLength> head{};
    head[0] = kMagic0;
    head[1] = kMagic1;
    PutU16(head.data() + kKindAt, kind);
    PutU16(head.data() + kVersionAt, version);
    PutU32(head.data() + kLengthAt, total);
    return head;
}

inline std::array<std::uint8_t, kTailLength> Tail(std::uint16_t crc) {
    return {std::uint8_t(crc >> 8), std::uint8_t(crc), kTailMark0, kTailMark1};
}

// A whole container around a body.
inline Bytes Wrap(std::uint16_t kind, std::uint16_t version, const Bytes& body) {
    const auto head = Head(kind, version, std::uint32_t(kHeadLength + body.size() + kTailLength));
    Bytes file(head.begin(), head.end());
    file.insert(file.end(), body.begin(), body.end());
    const auto tail = Tail(g_XModemCRC16(file.data(), file.size()));
    file.insert(file.end(), tail.begin(), tail.end());
    return file;
}

// The key stream of a scrambled body: a 32-bit linear congruential generator seeded with the body length,
// so that the same image always scrambles the same way. Masking twice gives the body back.
inline void MaskBody(std::uint8_t* body, std::size_t size) {
    std::uint32_t state = 0x4C44524Eu ^ std::uint32_t(size);
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        body[i] = std::uint8_t(body[i] ^ std::uint8_t(state >> 24));
    }
}

// Writes the tail CRC of a whole container again after its head or body changed.
inline void Reseal(std::uint8_t* file, std::size_t size) {
    const std::size_t bodyEnd = size - kTailLength;
    PutU16(file + bodyEnd, g_XModemCRC16(file, bodyEnd));
}

// Scrambles (on) or unscrambles (off) a whole container in place; one already in that form stays as it is.
inline void SetScrambled(std::uint8_t* file, std::size_t size, bool on) {
    if (size < std::size_t(kHeadLength + kTailLength) || (file[kScrambleMarkAt] == kScrambled) == on)
        return;
    MaskBody(file + kHeadLength, size - kHeadLength - kTailLength);
    file[kScrambleMarkAt] = on ? kScrambled : 0;
    Reseal(file, size);
}

enum class OpenResult { Ok, NotContainer, WrongKind, BadLength, BadCrc, Scrambled };

// Checks a container of the kind and hands out its body; a scrambled body is refused.
inline OpenResult Unwrap(const Bytes& file, std::uint16_t kind, Bytes& body) {
    if (file.size() < std::size_t(kHeadLength + kTailLength) || file[0] != kMagic0 || file[1] != kMagic1)
        return OpenResult::NotContainer;
    if (GetU16(file.data() + kKindAt) != kind)
        return OpenResult::WrongKind;
    if (GetU32(file.data() + kLengthAt) != file.size() || file[file.size() - 2] != kTailMark0 ||
        file[file.size() - 1] != kTailMark1)
        return OpenResult::BadLength;
    const std::size_t bodyEnd = file.size() - kTailLength;
    if (GetU16(file.data() + bodyEnd) != g_XModemCRC16(file.data(), bodyEnd))
        return OpenResult::BadCrc;
    if (file[kScrambleMarkAt] == kScrambled)
        return OpenResult::Scrambled;
    body.assign(file.begin() + kHeadLength, file.begin() + std::ptrdiff_t(bodyEnd));
    return OpenResult::Ok;
}

} // namespace zqm
