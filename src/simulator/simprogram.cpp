/*
 * Takes downloaded container files apart: a copy is unscrambled, unwrapped to its body and decoded
 * into the program's state. Load, LoadUnitTable and LoadSystemBlock decode into locals first, so a
 * rejected file leaves the members as they were.
 */
#include "simprogram.h"

namespace Sim {

namespace {

// The body of a container of the kind, unscrambled when the PC sent it scrambled.
bool PlainBody(const Bytes& file, ucd::Kind kind, ucd::Bytes& body) {
    Bytes plain = file;
    zqm::SetScrambled(plain.data(), plain.size(), false);
    return ucd::Unwrap(plain, kind, body) == ucd::OpenResult::Ok;
}

} // namespace

bool Program::Load(const Bytes& file) {
    ucd::Bytes body;
    ucd::UserCode code;
    if (!PlainBody(file, ucd::KIND_USER_CODE, body) || !ucd::DecodeUserCode(body, code))
        return false;
    // Read only after Unwrap has accepted the file, and from the bytes as received, not from the
    // unscrambled copy. The high byte comes first: 0x12 0x34 gives 0x1234.
    const std::size_t crcAt = file.size() - zqm::kTailLength;
    m_wCheck = std::uint16_t(file[crcAt] << 8 | file[crcAt + 1]);
    m_code = std::move(code);
    m_bLoaded = true;
    return true;
}

bool Program::LoadUnitTable(const Bytes& file) {
    ucd::Bytes body;
    std::vector<ucd::UnitEntry> units;
    if (!PlainBody(file, ucd::KIND_POU_TABLE, body) || !ucd::DecodeUnitEntries(body, units))
        return false;
    m_units = std::move(units);
    return true;
}

bool Program::LoadSystemBlock(const Bytes& file) {
    ucd::Bytes body;
    ucd::SystemTimes times;
    if (!PlainBody(file, ucd::KIND_SYSTEM_BLOCK, body) || !ucd::DecodeSystemTimes(body, times))
        return false;
    m_times = times;
    m_systemBody.assign(body.begin(), body.end());
    return true;
}

} // namespace Sim
