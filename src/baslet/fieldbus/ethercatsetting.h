#pragma once
// The EtherCAT master of the system block with its slaves, motion axes and axis groups.

#include "baslet/fieldbus/ethercatslave.h"

#include <array>

// Speed profile conversion of an axis (80 bytes in the project form).
struct tagAccDecConvert {
    double dTargetSpeed = 1000.0; // units/s
    double dMotorSpeed = 60000.0; // r/min
    qint32 nMode = 0;             // 0 by acceleration and deceleration times, 1 direct values
    qint32 bDecEqualAcc = 0;
    double dAccTime = 1.0;
    double dDecTime = 1.0;
    double dAccSmooth = 100.0;
    double dDecSmooth = 100.0;
    double dAcc = 2000.0;
    double dDec = 2000.0;
    double dJerk = 4000.0;

    bool operator==(const tagAccDecConvert&) const = default;
};

enum EnumAxisKind : quint16 { AXIS_BUS = 0, AXIS_PULSE = 1, AXIS_VIRTUAL = 2, AXIS_ENCODER = 3 };

struct tagEtherCATAxis {
    static constexpr quint16 kNoSlave = 0xFFFF;
    static constexpr quint32 kUnmapped = 0xFFFFFFFF;

    quint16 wAxisId = 0; // 0 to 63
    quint16 wKind = AXIS_BUS;
    quint16 wSlave = kNoSlave; // position in the slave array
    quint8 bySlot = 0;
    // Mapped PDO entries (index << 16 | sub-index << 8 | bit length): control word, target position,
    // target velocity, target torque, modes of operation, touch probe function, maximum profile
    // velocity, maximum torque, digital outputs.
    std::array<quint32, 9> dwOutMap{kUnmapped, kUnmapped, kUnmapped, kUnmapped, kUnmapped,
                                    kUnmapped, kUnmapped, kUnmapped, kUnmapped};
    // Status word, position, velocity and torque actual values, modes of operation display, touch
    // probe status, touch probe 1 and 2 positive edges, 1 and 2 negative edges, digital inputs, error.
    std::array<quint32, 12> dwInMap{kUnmapped, kUnmapped, kUnmapped, kUnmapped, kUnmapped, kUnmapped,
                                    kUnmapped, kUnmapped, kUnmapped, kUnmapped, kUnmapped, kUnmapped};
    quint32 dwPulsePerRev = 10000;
    float fTravelPerRev = 1.0f;
    float fGearNum = 1.0f;
    float fGearDen = 1.0f;
    quint8 byEncoderMode = 0;
    quint8 byDeviceMode = 0; // 0 linear (software limits), else rotary (rotation period)
    quint8 byPosLimitLogic = 0;
    quint8 byNegLimitLogic = 0;
    quint8 bySoftLimit = 0;
    float fNegLimit = 0.0f;
    float fPosLimit = 1000.0f;
    float fRotatePeriod = 360.0f;
    float fAbnormalDec = 1000.0f;
    float fFollowError = 100.0f;
    float fMaxSpeed = 1000.0f;
    float fMaxAcc = 10000.0f;
    float fMaxJerk = 500.0f;
    // Origin signal, Z signal, positive limit, negative limit, homing direction, origin input direction.
    std::array<quint8, 6> byHome{0, 0, 0, 0, 1, 1};
    quint16 wHomeMethod = 34;
    float fHomeSpeed = 10.0f;
    float fHomeAcc = 100.0f;
    float fHomeCreep = 2.0f;
    quint16 wHomeTimeout = 5000; // 10 ms
    quint8 byReverse = 0;
    // Pulse axis inputs: origin, Z signal, positive limit, negative limit.
    std::array<quint32, 4> dwPulseInput{0, 0, 1, 2};
    std::array<quint32, 2> dwProbe{}; // bit 31 enabled, low 16 bits the input
    quint32 dwPulseOutMode = 0;
    quint32 dwCompareOut = 0;
    quint32 dwCompareWidth = 1;
    quint32 dwCounterMode = 0;
    quint32 dwCounterReset = 0;
    quint32 dwCounterEnable = 0;
    quint8 byOriginLogic = 0;
    quint16 wMaxTorque = 5000; // 0.1 %
    quint32 dwCounterPreset = 0;
    QString strName; // at most 16 characters are stored
    tagAccDecConvert convert;

    bool operator==(const tagEtherCATAxis&) const = default;

    // Takes the axis off its slave: no slave, slot 0, nothing mapped.
    void Unbind();
};

struct tagEtherCATAxisGroup {
    quint16 wGroupId = 0; // 0 to 7
    // X, Y, Z, A, B, C, H, W: 0x10000 + axis id, 0 when none.
    std::array<quint32, 8> dwAxis{};
    float fMaxSpeed = 1000.0f;
    float fMaxAcc = 10000.0f;
    float fMaxJerk = 500.0f;
    quint16 wStopMode = 0;

    bool operator==(const tagEtherCATAxisGroup&) const = default;
};

// The most slaves the controller keeps: 72, or 16 on a model whose motion capability word has bit 3.
int EtherCATSlaveLimit(quint16 motionSupport);

struct tagEtherCATSetting {
    quint16 wVersion = 22;
    quint8 byEnable = 0;
    quint8 byUseLrw = 0;
    quint8 byAllowMismatch = 0;
    quint8 byOptions = 0;     // bit 0 slaves configured individually, 1 no offline check, 2 restart slaves
    quint32 dwCycle = 1000;   // µs
    quint16 wSyncOffset = 50; // %
    QString strName = QStringLiteral("EtherCAT Master");
    QList<tagEtherCATSlave> arrSlaves;
    QList<tagEtherCATAxis> arrAxes;
    QList<tagEtherCATAxisGroup> arrGroups;

    bool operator==(const tagEtherCATSetting&) const = default;

    // The smallest axis number 0 to 63 no axis uses; 64 when all are taken.
    quint16 GetNextAxisId() const;
    // Moves the slave at from to position to (brought into the list's range); the bus axes follow their
    // slaves. False when nothing moved.
    bool MoveSlave(int from, int& to);
    // Removes the slaves at the indices (any order, out-of-range ones ignored): bus axes of a removed
    // slave are unbound, those of a later slave follow it to its new index.
    void RemoveSlaves(QList<int> indices);
};
