#pragma once
// Communication modules on the controller's left side: Profibus slave, RS-485 serial and CANopen master.

#include "baslet/sysblock/serialportsetting.h"

#include <memory>
#include <vector>

class CArchive;

enum EnumCommModalKind : quint16 { COMM_MODAL_PROFIBUS = 1, COMM_MODAL_SERIAL = 2, COMM_MODAL_CANOPEN = 3 };

class CCommModalBase {
public:
    CCommModalBase(quint16 id, quint16 kind) : wId(id), wKind(kind) {}
    virtual ~CCommModalBase() = default;
    virtual void Serialize(CArchive&) {}
    virtual std::unique_ptr<CCommModalBase> Clone() const = 0;

    quint16 wId;
    quint16 wKind;
};

class CCommProfibus : public CCommModalBase {
public:
    CCommProfibus() : CCommModalBase(0, COMM_MODAL_PROFIBUS) {}
    void Serialize(CArchive& ar) override;
    std::unique_ptr<CCommModalBase> Clone() const override { return std::make_unique<CCommProfibus>(*this); }

    quint16 wBFMElem = 7000; // first D register of the module's buffer data
};

class CCommSerial : public CCommModalBase {
public:
    CCommSerial() : CCommModalBase(255, COMM_MODAL_SERIAL) {}
    void Serialize(CArchive& ar) override;
    std::unique_ptr<CCommModalBase> Clone() const override { return std::make_unique<CCommSerial>(*this); }

    qint32 nMode = 0; // 0 none, 1 the free-port block, 2 the Modbus block
    tagSerialPortSetting program{0, PORT_TYPE_PROGRAM};
    tagSerialPortSetting modbus{0, PORT_TYPE_MODBUS};
    tagSerialPortSetting freePort{0, PORT_TYPE_FREE};
};

class CCommModals {
public:
    CCommModals() = default;
    CCommModals(const CCommModals& other) { *this = other; }
    CCommModals& operator=(const CCommModals& other);

    // Each CANopen module created while reading gets this version before it reads its body.
    void SetFileVersion(int version) { m_nFileVersion = version; }
    void Serialize(CArchive& ar);
    void ClearAll() { m_modules.clear(); }
    CCommModalBase* Add(std::unique_ptr<CCommModalBase> module);
    const std::vector<std::unique_ptr<CCommModalBase>>& Modules() const { return m_modules; }

    quint16 wTag = 14;

private:
    std::vector<std::unique_ptr<CCommModalBase>> m_modules;
    int m_nFileVersion = 116;
};
