#pragma once
// The user code the PC downloads, read with the image layout the compiler writes.

#include "compiler/build/ucdformat.h"
#include "simframes.h"

namespace Sim {

class Program {
public:
    // Takes a downloaded user code file; false, the old program kept, when it is no sound plain image.
    bool Load(const Bytes& file);
    bool Loaded() const { return m_bLoaded; }
    // What the PC compares with its compiled program: the container's check value.
    std::uint16_t CheckValue() const { return m_wCheck; }
    std::size_t StepCount() const { return m_code.steps.size(); }
    const ucd::UserCode& Code() const { return m_code; }

private:
    ucd::UserCode m_code;
    std::uint16_t m_wCheck = 0;
    bool m_bLoaded = false;
};

} // namespace Sim
