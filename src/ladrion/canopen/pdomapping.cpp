/*
 * Edits a PDO's mapping list and keeps its bit count, register range and valid state in step with
 * it. With automatic assignment, adding and deleting also move the shared next free register, so
 * successive edits depend on the value the previous one left there.
 */
#include "ladrion/canopen/pdomapping.h"

#include "baslet/core/edsprofile.h"
#include "baslet/fieldbus/canopendata.h"
#include "baslet/fieldbus/canopeneds.h"

#include <algorithm>

namespace {
constexpr int kDefaultMappingLimit = 4;
constexpr int kMaxMappingLimit = 8;
constexpr int kPdoBits = 64;
constexpr std::uint32_t kInvalidBit = 0x80000000u;
constexpr std::uint32_t kCobIdMask = 0x0FFFFFFFu;
} // namespace

int PdoMappingLimit(const CEdsProfile& eds, std::uint16_t mapIndex) {
    const QString section = EdsSubSection(mapIndex, 0);
    // A missing key means 4, whereas a HighLimit present as 0 gives 0 and lets nothing be mapped.
    if (!eds.Contains(section, u"HighLimit"_qs))
        return kDefaultMappingLimit;
    return int(std::min<std::uint32_t>(eds.Number(section, u"HighLimit"_qs), kMaxMappingLimit));
}

MappingResult AddPdoMapping(tagCanPdo& pdo, const tagCanMapping& entry, int limit,
                            const PdoRegisterRule& rule, int* position) {
    if (int(pdo.arrMapping.size()) >= limit)
        return MappingResult::TooManyObjects;
    // 48 + 16 bits still fit, 56 + 16 do not. Both refusals come before the first change, so a
    // refused PDO is untouched.
    if (pdo.byBits + entry.dwBits > kPdoBits)
        return MappingResult::TooManyBits;
    // 8-bit objects go to the end, others before the first 8-bit one: adding 32 bits to 16, 8
    // gives 16, 32, 8 and position 1.
    auto at = pdo.arrMapping.end();
    if (entry.dwBits != 8)
        at = std::find_if(pdo.arrMapping.begin(), pdo.arrMapping.end(),
                          [](const tagCanMapping& m) { return m.dwBits == 8; });
    // Taken before the insert, which invalidates the iterator.
    if (position)
        *position = int(at - pdo.arrMapping.begin());
    pdo.arrMapping.insert(at, entry);
    pdo.byBits = quint8(pdo.byBits + entry.dwBits);
    if (rule.bAutoAssign && rule.pNextFree) {
        std::uint16_t start = *rule.pNextFree;
        // The PDO placed last keeps its start and grows in place.
        if (start == pdo.wLastReg + 1 && pdo.wFirstReg != 0)
            start = pdo.wFirstReg;
        pdo.wFirstReg = start;
        const int words = pdo.UpdateRegisterRange(rule.bModuleMaster);
        *rule.pNextFree = std::uint16_t(start + words);
    } else {
        pdo.UpdateRegisterRange(rule.bModuleMaster);
    }
    return MappingResult::Added;
}

void DeletePdoMapping(tagCanPdo& pdo, int position, const PdoRegisterRule& rule) {
    if (position < 0 || position >= int(pdo.arrMapping.size()))
        return;
    pdo.byBits = quint8(pdo.byBits - pdo.arrMapping[size_t(position)].dwBits);
    pdo.arrMapping.erase(pdo.arrMapping.begin() + position);
    // Saved before the range shrinks: only the PDO that ended right below the next free register
    // may give registers back.
    const std::uint16_t oldEnd = pdo.wLastReg;
    pdo.UpdateRegisterRange(rule.bModuleMaster);
    if (rule.bAutoAssign && rule.pNextFree && *rule.pNextFree == oldEnd + 1)
        *rule.pNextFree = std::uint16_t(pdo.wLastReg + 1);
    // Comes after the next free register is settled, which still needs the real wLastReg.
    if (pdo.arrMapping.empty()) {
        pdo.wFirstReg = pdo.wLastReg = 0;
        pdo.bValid = 0;
    }
}

bool TogglePdoValid(tagCanPdo& pdo) {
    if (pdo.arrMapping.empty())
        return false;
    pdo.bValid = !pdo.bValid;
    pdo.dwCobId ^= kInvalidBit;
    return true;
}

void SetPdoCobIdText(tagCanPdo& pdo, const QString& text) {
    // Text that is not hexadecimal reads as 0 and clears the low 28 bits.
    const std::uint32_t typed = text.trimmed().toUInt(nullptr, 16);
    pdo.dwCobId = (pdo.dwCobId & ~kCobIdMask) | (typed & kCobIdMask);
}
