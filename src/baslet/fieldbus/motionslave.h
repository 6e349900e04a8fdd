#pragma once
// The motion master and its 32 axis records; an axis record's bus part has its own big-endian body.

#include "baslet/fieldbus/ethercatdevice.h"

#include <array>

class CArchive;

struct tagMotionSlave {
    quint32 dwType = 0; // bits 0-1 slave type, 2-4 encoder type, 5-6 data source type, 16-31 its value
    quint32 dwVendorId = 0;
    quint32 dwProductCode = 0;
    quint16 wDevFlags = 0;
    // The distributed-clock settings, as in tagEtherCATSlave.
    quint16 wDc0 = 1; // sync mode: 1 distributed clocks
    quint16 wDc1 = 1; // DC sync event enabled
    quint16 wDc2 = 1; // Sync0 enabled
    quint16 wDc3 = 0; // Sync1 enabled
    quint32 dwSync0Cycle = 500;
    quint32 dwSync1Cycle = 500;
    quint32 dwSync0Shift = 0;
    quint32 dwSync1Shift = 0;
    quint16 wDc4 = 0;
    quint16 wDc5 = 0;
    quint32 dwValue = 0;
    QString strName;
    quint32 dwAxisFlags = 0; // its bits below
    quint16 wPeriod = 360;
    float fMaxPos = 10000.0f;
    float fMinPos = 0.0f;
    quint32 dwCount = 10000;
    float fValue1 = 1000.0f;
    float fValue2 = 1000.0f;
    quint16 wGearN = 1;
    quint16 wGearM = 1;
    quint16 wValue = 0;
    std::array<float, 5> fProfile{10000.0f, 1000.0f, 11.0f, 0.8f, 318.3f};
    std::array<quint16, 3> wValues{1, 100, 20};
    quint16 wPdoStartB = 0; // first D register of the mapping of arrPdoB
    quint16 wPdoStartA = 0;
    QList<tagGroupPDO> arrPdoA;
    QList<tagGroupPDO> arrPdoB;
    QList<tagStartParam> lstStartParam;

    bool operator==(const tagMotionSlave&) const = default;

    // dwAxisFlags: bit 1 a rotary axis, 2 software limits off, 3-5 the unit, 6-7 the mechanism (1 a disc),
    // 8 and 9 the receive and transmit PDOs mapped, 10 a disc given by its diameter, 11-20 the axis number.
    static constexpr quint32 kRotary = 1u << 1;
    static constexpr quint32 kLimitsOff = 1u << 2;
    static constexpr int kUnitShift = 3;
    static constexpr int kMechanismShift = 6;
    static constexpr quint32 kRxMapped = 1u << 8;
    static constexpr quint32 kTxMapped = 1u << 9;
    static constexpr quint32 kByDiameter = 1u << 10;
    static constexpr int kAxisShift = 11;
    static constexpr quint32 kAxisMask = 0x3FF;

    quint32 GetSlaveType() const { return dwType & 0x3; }
    void SetSlaveType(quint16 value) { SetBits(0x3, 0, value); }
    quint32 GetEncType() const { return (dwType >> 2) & 0x7; }
    void SetEncType(quint16 value) { SetBits(0x7, 2, value); }
    quint32 GetDSType() const { return (dwType >> 5) & 0x3; }
    void SetDSType(quint16 value) { SetBits(0x3, 5, value); }
    quint32 GetDSValue() const { return dwType >> 16; }
    void SetDSValue(quint16 value) { SetBits(0xFFFF, 16, value); }

    // Identity, distributed clocks, PDO groups and start parameters, high byte first. A body that ends
    // early raises the archive's end-of-file error; the record then holds what was read.
    void Serialize(CArchive& ar);

private:
    // Clears the field's bits and ORs the value in, as the caller passes it.
    void SetBits(quint32 mask, int shift, quint32 value) {
        dwType = (dwType & ~(mask << shift)) | (value << shift);
    }
};

struct tagMotionSetting {
    quint16 wVersion = 23;
    quint32 dwValue = 0;
    quint32 dwCycle = 1000;
    quint16 wValue1 = 50;
    quint16 wValue2 = 0;
    quint8 byValue = 2;
    QString strName = QStringLiteral("Master");
    std::array<quint8, 3> byReserved{};
    std::array<tagMotionSlave, 32> slaves;

    bool operator==(const tagMotionSetting&) const = default;
};
