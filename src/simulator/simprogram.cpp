#include "simprogram.h"

namespace Sim {

bool Program::Load(const Bytes& file) {
    ucd::Bytes body;
    ucd::UserCode code;
    if (ucd::Unwrap(file, ucd::KIND_USER_CODE, body) != ucd::OpenResult::Ok ||
        !ucd::DecodeUserCode(body, code))
        return false;
    const std::size_t crcAt = file.size() - zqm::kTailLength;
    m_wCheck = std::uint16_t(file[crcAt] << 8 | file[crcAt + 1]);
    m_code = std::move(code);
    m_bLoaded = true;
    return true;
}

} // namespace Sim
