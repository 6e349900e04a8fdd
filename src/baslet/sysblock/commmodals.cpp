/*
 * Reads and writes the list of communication modules as a tag, a count and, for each module, its
 * id, its kind and its body. On reading, the kind selects the class to create, whose virtual
 * Serialize then takes the body, so a body must read exactly as many bytes as it wrote. The list
 * owns its modules and copies them through Clone.
 */
#include "baslet/sysblock/commmodals.h"

#include "baslet/sysblock/commcanopen.h"
#include "baslet/sysblock/sysblockio.h"

using namespace sysblockio;

void CCommProfibus::Serialize(CArchive& ar) {
    PadBE<quint16>(ar, 1);
    BE(ar, wBFMElem);
}

void CCommSerial::Serialize(CArchive& ar) {
    PadBE<quint16>(ar, 8);
    if (ar.IsStoring()) {
        // Any other mode writes a default block, so the body keeps its length.
        const tagSerialPortSetting block = nMode == 1   ? freePort
                                           : nMode == 2 ? modbus
                                                        : tagSerialPortSetting();
        for (quint16 word : block.w)
            ar.WriteBE(word);
        return;
    }
    tagSerialPortSetting block(0, -1);
    for (quint16& word : block.w)
        word = ar.ReadBE<quint16>();
    const quint8 high = quint8(block.w[0] >> 8);
    // The top three bits of the first word tell the blocks apart: 0x2F masked with 0xE0 gives
    // 0x20, the free port. With another pattern nMode is unchanged.
    if ((high & 0xE0) == 0x20) {
        freePort = block;
        nMode = 1;
    } else if ((high & 0xE0) == 0x40) {
        modbus = block;
        nMode = 2;
    }
}

CCommModals& CCommModals::operator=(const CCommModals& other) {
    // Without this test, self-assignment would clear the source before it is cloned.
    if (this == &other)
        return *this;
    ClearAll();
    for (const auto& module : other.m_modules)
        m_modules.push_back(module->Clone());
    return *this;
}

CCommModalBase* CCommModals::Add(std::unique_ptr<CCommModalBase> module) {
    m_modules.push_back(std::move(module));
    // The pointer stays valid while the list grows, until the module is destroyed.
    return m_modules.back().get();
}

void CCommModals::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteBE(wTag);
        ar.WriteBE(quint16(m_modules.size()));
        for (const auto& module : m_modules) {
            ar.WriteBE(module->wId);
            ar.WriteBE(module->wKind);
            module->Serialize(ar);
        }
        return;
    }
    ClearAll();
    ar.ReadBE<quint16>();
    const quint16 count = ar.ReadBE<quint16>();
    for (int i = 0; i < count; ++i) {
        const quint16 id = ar.ReadBE<quint16>();
        const quint16 kind = ar.ReadBE<quint16>();
        std::unique_ptr<CCommModalBase> module;
        if (kind == COMM_MODAL_PROFIBUS) {
            module = std::make_unique<CCommProfibus>();
            module->wId = id;
        } else if (kind == COMM_MODAL_SERIAL) {
            module = std::make_unique<CCommSerial>();
        } else if (kind == COMM_MODAL_CANOPEN) {
            auto canopen = std::make_unique<CCommCanOpen>();
            canopen->SetFileVersion(m_nFileVersion);
            module = std::move(canopen);
        } else {
            continue; // unknown kind: no module and no body
        }
        module->Serialize(ar);
        m_modules.push_back(std::move(module));
    }
}
