#pragma once
// The controller's element memory: bit and word areas by area code, the variable area, and the variables
// addressed by descriptor. Descriptors are read from the controller's side: the mode in the high nibble,
// the type code in the low nibble of the first byte.

#include "simframes.h"

#include <array>
#include <map>
#include <optional>

namespace Sim {

struct Descriptor {
    int mode = 0;
    int type = 0; // type code 1..10
    int area = 0;
    int number = 0;
    int extraA = 0;
    int extraB = 0;
    int stringBytes = 0; // STRING variables: the size in bytes
    Bytes raw;           // the descriptor as it came
};

class ElementMemory {
public:
    ElementMemory();

    // Reads one descriptor at offset (advanced); nullopt when it does not fit.
    static std::optional<Descriptor> ReadDescriptor(const Bytes& data, std::size_t& offset);
    // Size of a value of the type code as the PC sends it in a write list.
    static int WriteValueSize(const Descriptor& d, const Bytes& data, std::size_t offset);

    // The value of an element as the controller answers it (any-type values carry their type code).
    Bytes ReadValue(const Descriptor& d) const;
    // Stores a value in the form of a write list; false when it does not fit.
    bool WriteValue(const Descriptor& d, const Bytes& data, std::size_t& offset);

    std::uint16_t Word(int area, int number) const;
    void SetWord(int area, int number, std::uint16_t value);
    bool Bit(int area, int number) const;
    void SetBit(int area, int number, bool on);
    std::vector<std::uint16_t>& VarArea() { return m_varArea; }
    // The raw areas the scan runs on: kAreaElements entries each, bounds checked by the caller.
    std::uint8_t* Bits(int area) { return m_bits[size_t(area)].data(); }
    std::uint16_t* Words(int area) { return m_words[size_t(area)].data(); }
    // The high halves of the 32-bit counters' values, by counter number.
    std::uint16_t* CounterHighWords() { return m_counterHigh.data(); }

    static bool IsBitArea(int area) { return area >= 1 && area <= 6; }

private:
    std::uint32_t DWord(int area, int number) const;
    void SetDWord(int area, int number, std::uint32_t value);

    std::array<std::vector<std::uint16_t>, 19> m_words;
    std::array<std::vector<std::uint8_t>, 19> m_bits;
    std::vector<std::uint16_t> m_varArea;
    std::vector<std::uint16_t> m_counterHigh;
    std::map<Bytes, Bytes> m_variables; // descriptor without its first byte -> stored value bytes
};

} // namespace Sim
