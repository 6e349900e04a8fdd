#pragma once
// The program files the PC downloads, read with the image layouts the compiler writes: the user code, the
// POU table (which units are interrupt routines) and the system block's scan times. Each may come
// scrambled, as the compiler leaves them in the Release folder.

#include "compiler/build/ucdformat.h"
#include "simframes.h"

#include <optional>

namespace Sim {

class Program {
public:
    // Takes a downloaded user code file; false, the old program kept, when it is no sound image.
    bool Load(const Bytes& file);
    // The POU table and the system block: false, the old ones kept, when the file is no sound image.
    bool LoadUnitTable(const Bytes& file);
    bool LoadSystemBlock(const Bytes& file);

    bool Loaded() const { return m_bLoaded; }
    // What the PC compares with its compiled program: the container's check value.
    std::uint16_t CheckValue() const { return m_wCheck; }
    std::size_t StepCount() const { return m_code.steps.size(); }
    const ucd::UserCode& Code() const { return m_code; }
    const std::vector<ucd::UnitEntry>& Units() const { return m_units; }
    const std::optional<ucd::SystemTimes>& Times() const { return m_times; }
    // The system block's body as downloaded (empty before): the ports read their settings from it.
    const Bytes& SystemBody() const { return m_systemBody; }

private:
    ucd::UserCode m_code;
    std::vector<ucd::UnitEntry> m_units;
    std::optional<ucd::SystemTimes> m_times;
    Bytes m_systemBody;
    std::uint16_t m_wCheck = 0;
    bool m_bLoaded = false;
};

} // namespace Sim
