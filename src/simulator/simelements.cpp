/*
 * Holds the simulated controller's element values and converts them to and from the byte form used
 * in requests. ReadDescriptor parses an address at a running offset; ReadValue and WriteValue then
 * use that Descriptor to find the element. Modes 0 to 5 lead to an area and a number, served by
 * the Word, Bit and DWord accessors, while higher modes look up a map by their address bytes.
 * Numeric values travel most significant byte first, string counts least significant byte first.
 * Nothing here takes a lock.
 */
#include "simelements.h"

#include "simlayout.h"

namespace Sim {

namespace {

// Element numbers end at 65535. The two extra cells are reached only when a word is put together
// from bits near the end of a bit area.
constexpr int kAreaSize = 65536 + 2;

// Counts the whole descriptor, including its leading mode and type byte. 0 marks an unknown mode,
// which ReadDescriptor rejects.
int DescriptorLength(int mode, int type) {
    switch (mode) {
    case 0:
        return 4;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        return 6;
    case 6:
        return type == 10 ? 8 : 6;
    case 7:
        return 16;
    case 8:
        return 8;
    case 9:
        return 18;
    case 10:
        return 26;
    case 11:
        return 28;
    default:
        return 0;
    }
}

int ValueSize(int type) {
    switch (type) {
    case 1:
    case 7:
        return 1;
    case 2:
    case 3:
        return 2;
    default:
        return 4;
    }
}

Bytes BigEndian(std::uint32_t value, int size) {
    Bytes out;
    for (int i = size - 1; i >= 0; --i)
        out.push_back(std::uint8_t(value >> (8 * i)));
    return out;
}

// Does no bounds check: the caller must have made sure that size bytes follow offset.
std::uint32_t ReadBig(const Bytes& data, std::size_t offset, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | data[offset + std::size_t(i)];
    return value;
}

bool IsVariable(const Descriptor& d) {
    return d.mode >= 6;
}

} // namespace

ElementMemory::ElementMemory() {
    for (auto& area : m_words)
        area.assign(kAreaSize, 0);
    for (auto& area : m_bits)
        area.assign(kAreaSize, 0);
    m_counterHigh.assign(kLastWideCounter + 1, 0);
}

// The offset moves only on success, so a cut-off or unknown descriptor leaves it where it was. The
// first byte splits into mode and type: 0x42 is mode 4, type 2.
std::optional<Descriptor> ElementMemory::ReadDescriptor(const Bytes& data, std::size_t& offset) {
    if (offset >= data.size())
        return std::nullopt;
    Descriptor d;
    d.mode = data[offset] >> 4;
    d.type = data[offset] & 0x0F;
    const int length = DescriptorLength(d.mode, d.type);
    if (length == 0 || offset + std::size_t(length) > data.size())
        return std::nullopt;
    d.raw.assign(data.begin() + std::ptrdiff_t(offset), data.begin() + std::ptrdiff_t(offset) + length);
    if (d.mode <= 5) {
        d.area = d.raw[1];
        // High byte first: 0x01 0x64 gives element 356.
        d.number = d.raw[2] << 8 | d.raw[3];
        if (d.mode > 0) {
            d.extraA = d.raw[4];
            d.extraB = d.raw[5];
        }
    } else if (d.type == 10) {
        // Within bounds for every mode from 6 up, as the shortest descriptor of type 10 there has
        // 8 bytes.
        d.stringBytes = d.raw[6] << 8 | d.raw[7];
    }
    offset += std::size_t(length);
    return d;
}

// A string's size includes its two count bytes: 05 00 gives 7. When the count itself is cut off,
// the 2 returned makes WriteValue's length check fail.
int ElementMemory::WriteValueSize(const Descriptor& d, const Bytes& data, std::size_t offset) {
    if (d.type == 10)
        return offset + 2 <= data.size() ? 2 + (data[offset] | data[offset + 1] << 8) : 2;
    return ValueSize(d.type);
}

std::uint16_t ElementMemory::Word(int area, int number) const {
    if (area < 0 || area >= int(m_words.size()) || number < 0 || number >= 65536)
        return 0;
    // A bit area yields 16 consecutive elements, the lowest number in bit 0: number 10 covers
    // elements 10 to 25.
    if (IsBitArea(area)) {
        std::uint16_t value = 0;
        for (int bit = 0; bit < 16 && number + bit < kAreaSize; ++bit)
            value |= std::uint16_t((m_bits[size_t(area)][size_t(number + bit)] & 1) << bit);
        return value;
    }
    return m_words[size_t(area)][size_t(number)];
}

void ElementMemory::SetWord(int area, int number, std::uint16_t value) {
    if (area < 0 || area >= int(m_words.size()) || number < 0 || number >= 65536)
        return;
    if (IsBitArea(area)) {
        for (int bit = 0; bit < 16 && number + bit < kAreaSize; ++bit)
            m_bits[size_t(area)][size_t(number + bit)] = (value >> bit) & 1;
        return;
    }
    m_words[size_t(area)][size_t(number)] = value;
}

bool ElementMemory::Bit(int area, int number) const {
    if (area < 0 || area >= int(m_bits.size()) || number < 0 || number >= 65536)
        return false;
    // Reads the bit store alone; a bit inside a word element is reached through Word, as mode 4
    // does.
    return m_bits[size_t(area)][size_t(number)] != 0;
}

void ElementMemory::SetBit(int area, int number, bool on) {
    if (area >= 0 && area < int(m_bits.size()) && number >= 0 && number < 65536)
        m_bits[size_t(area)][size_t(number)] = on ? 1 : 0;
}

// A 32-bit counter is one element: its high half is its own, not the next counter's value.
std::uint32_t ElementMemory::DWord(int area, int number) const {
    if (area == AREA_C && number >= 0 && IsWideCounter(std::uint32_t(number)))
        return std::uint32_t(Word(area, number)) | std::uint32_t(m_counterHigh[size_t(number)]) << 16;
    // In a word area the low half comes first: 0x00012345 is 0x2345 at number and 0x0001 at number
    // + 1. Past 65535 the high half reads as 0.
    return std::uint32_t(Word(area, number)) | std::uint32_t(Word(area, number + 1)) << 16;
}

void ElementMemory::SetDWord(int area, int number, std::uint32_t value) {
    if (area == AREA_C && number >= 0 && IsWideCounter(std::uint32_t(number))) {
        SetWord(area, number, std::uint16_t(value));
        m_counterHigh[size_t(number)] = std::uint16_t(value >> 16);
        return;
    }
    SetWord(area, number, std::uint16_t(value));
    SetWord(area, number + 1, std::uint16_t(value >> 16));
}

Bytes ElementMemory::ReadValue(const Descriptor& d) const {
    if (IsVariable(d)) {
        // The key leaves out the mode and type byte, so neither tells two entries apart.
        const Bytes key(d.raw.begin() + 1, d.raw.end());
        const auto found = m_variables.find(key);
        const Bytes stored = found == m_variables.end() ? Bytes{} : found->second;
        if (d.type == 10) {
            Bytes out{std::uint8_t(stored.size()), std::uint8_t(stored.size() >> 8)};
            out.insert(out.end(), stored.begin(), stored.end());
            return out;
        }
        // A variable never written reads as zeros of its type's size.
        Bytes value = stored.empty() ? Bytes(size_t(ValueSize(d.type)), 0) : stored;
        if (d.type == 9) // any type: the value carries its type code (5, DINT)
            value.insert(value.begin(), {5, 0});
        return value;
    }
    const int area = d.area;
    const int n = d.number;
    switch (d.type) {
    case 1:
        if (d.mode == 4)
            return {std::uint8_t((Word(area, n) >> (d.extraA & 15)) & 1)};
        return {std::uint8_t(Bit(area, n) ? 1 : 0)};
    case 7:
        return {std::uint8_t(Word(area, n))};
    case 2:
    case 3:
        return BigEndian(Word(area, n), 2);
    case 9: {
        Bytes out{5, 0};
        const Bytes value = BigEndian(DWord(area, n), 4);
        out.insert(out.end(), value.begin(), value.end());
        return out;
    }
    default:
        return BigEndian(DWord(area, n), 4);
    }
}

bool ElementMemory::WriteValue(const Descriptor& d, const Bytes& data, std::size_t& offset) {
    const int size = WriteValueSize(d, data, offset);
    // Checked before anything changes: on false, both the memory and the offset stay as they were.
    if (offset + std::size_t(size) > data.size())
        return false;
    if (IsVariable(d)) {
        Bytes value(data.begin() + std::ptrdiff_t(offset), data.begin() + std::ptrdiff_t(offset) + size);
        if (d.type == 10) { // keep the text without its count and its closing zeros
            value.erase(value.begin(), value.begin() + 2);
            // A count of 4 with "AB" and two zeros is stored as "AB" and reads back with a count
            // of 2.
            while (!value.empty() && value.back() == 0)
                value.pop_back();
        }
        m_variables[Bytes(d.raw.begin() + 1, d.raw.end())] = value;
        offset += std::size_t(size);
        return true;
    }
    const std::uint32_t value = d.type == 10 ? 0 : ReadBig(data, offset, size);
    offset += std::size_t(size);
    switch (d.type) {
    case 1:
        if (d.mode == 4) {
            // Changes one bit and keeps the other 15: extraA 3 gives the mask 0x0008.
            const std::uint16_t mask = std::uint16_t(1u << (d.extraA & 15));
            const std::uint16_t word = Word(d.area, d.number);
            SetWord(d.area, d.number, value ? word | mask : word & ~mask);
        } else {
            SetBit(d.area, d.number, value != 0);
        }
        break;
    case 2:
    case 3:
    case 7:
        SetWord(d.area, d.number, std::uint16_t(value));
        break;
    // A string sent to an area address is not stored, but the offset has already passed it, so the
    // next entry is read from the right place.
    case 10:
        break;
    default:
        SetDWord(d.area, d.number, value);
        break;
    }
    return true;
}

} // namespace Sim
