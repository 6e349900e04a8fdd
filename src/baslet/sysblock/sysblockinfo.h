/*
 * Plain data records for CSysBlockData, which holds one tagSysBlockInfo and moves its fields to
 * and from archives section by section. The defaults are member initialisers or braces in
 * tagSysBlockInfo, so building the record already gives new-project values; sizes that depend on
 * the model, such as IntPriority, start empty. Settings that exist in two forms, such as the
 * number filter, are held side by side.
 */
#pragma once
// The system block record: every setting of the controller outside its program, with the defaults of
// a new project.

#include "baslet/fieldbus/canopendata.h"
#include "baslet/fieldbus/canopensetting.h"
#include "baslet/fieldbus/ethercatsetting.h"
#include "baslet/fieldbus/motionslave.h"
#include "baslet/sysblock/camsetting.h"
#include "baslet/sysblock/commmodals.h"
#include "baslet/sysblock/extmodulemap.h"
#include "baslet/sysblock/mdiconfiglist.h"
#include "baslet/sysblock/modlinkarray.h"
#include "baslet/sysblock/serialportsetting.h"

#include <QByteArray>

#include <array>

struct tagSavePair {
    quint16 wStart = 0;
    quint16 wCount = 0; // 0: the group is not used
    // Compares the start as well as the count, so {500, 0} and {0, 0} differ although both mean an
    // unused group.
    bool operator==(const tagSavePair&) const = default;
};

// Battery-backed element ranges.
struct tagBatterySaveElemAddr {
    // The order is the index into pairs, so a group added or moved here needs the same change in
    // the initialiser below.
    enum Group { M1, M2, S1, S2, C1, C2, T1, T2, D1, D2, R1, R2, GROUPS };
    quint16 wId = 1;
    // Each entry is start and count: {500, 492} covers 500 to 991 and {220, 36} covers 220 to 255.
    // The R groups start unused.
    std::array<tagSavePair, GROUPS> pairs{{{500, 1500},
                                           {500, 1500},
                                           {500, 492},
                                           {500, 492},
                                           {100, 100},
                                           {220, 36},
                                           {246, 10},
                                           {246, 10},
                                           {500, 1500},
                                           {500, 1500},
                                           {0, 0},
                                           {0, 0}}};
};

struct tagOutputPoint {
    quint16 wId = 2;
    quint16 wMode = 1; // at STOP: 0 freeze, 1 forbid (all off), 2 the outputs of byOutputs on
    std::array<quint8, 16> byOutputs{};
};

// Neither field has a default, so whoever declares one must brace both values, as DogTime{3, 200}
// does.
struct tagTimeSetting {
    quint16 wId;
    quint16 wTime;
};

struct tagNumberFilter {
    quint16 wId = 6;
    quint8 byFlags1 = 0;
    quint8 byConst1 = 10;
    quint8 byFlags2 = 0;
    quint8 byConst2 = 0;
};

// Shares id 6 with tagNumberFilter, so the id alone does not tell the two forms apart.
struct tagNumberFilter3 {
    quint16 wId = 6;
    std::array<quint16, 8> wConst{8, 8, 8, 8, 8, 8, 8, 8};
};

struct tagWordSetting {
    quint16 wId;
    quint16 wValue = 0;
};

// One controller port: its protocol and one settings block per protocol.
struct tagPortBlocks {
    // The argument is the number the owners below pass, such as 9 for port 0 or 23 for port 3, and
    // not the port number itself. All four blocks receive it with their own protocol type.
    explicit tagPortBlocks(quint16 port)
        : program(port, PORT_TYPE_PROGRAM), nn(port, PORT_TYPE_NN), modbus(port, PORT_TYPE_MODBUS),
          freePort(port, PORT_TYPE_FREE) {}
    tagSerialPortSetting& Block(int protocol);
    const tagSerialPortSetting& Block(int protocol) const;

    // The numbering does not follow the declaration order of the blocks: 1 is freePort, declared
    // last, and 3 is nn, declared second.
    qint32 nProtocol = 0; // 0 programming port, 1 free port, 2 Modbus, 3 N:N link
    tagSerialPortSetting program, nn, modbus, freePort;
    CModLinkArray link;
};

// Ports 0, 1 and 3; port 2 in CommPortSetting2.
struct CommPortSetting {
    CommPortSetting();
    tagPortBlocks port0{9};
    tagPortBlocks port1{10};
    tagPortBlocks port3{23};
};

struct CommPortSetting2 {
    tagPortBlocks port2{16};
};

struct tagEthernetCfg {
    quint16 wId = 17;
    quint8 byMode = 1;
    quint8 byOption = 1;
    std::array<quint8, 4> byIp{192, 168, 1, 10};
    quint16 wPort = 502;
    quint16 wPort2 = 9016;
    // With this mask the default address and gateway agree in their first three bytes and so lie
    // in one subnet.
    std::array<quint8, 4> byMask{255, 255, 255, 0};
    std::array<quint8, 4> byGateway{192, 168, 1, 1};
    quint8 byLast = 0;
};

struct tagModbusTcpCfg {
    static constexpr int kConnections = 16;
    quint16 wId = 18;
    // The arrays run in parallel, one index per connection. Zero here leaves a new project without
    // a connection in use.
    std::array<quint16, kConnections> wUsed{};
    std::array<std::array<quint8, 4>, kConnections> byIp{};
    // 502 is the standard Modbus TCP port. The values are written out one by one, so raising
    // kConnections would leave the added entries at 0.
    std::array<quint16, kConnections> wPort{502, 502, 502, 502, 502, 502, 502, 502,
                                            502, 502, 502, 502, 502, 502, 502, 502};
    std::array<CModLinkArray, kConnections> links;
};

struct tagSysBlockInfo {
    tagBatterySaveElemAddr BatteryInfo;
    tagOutputPoint OutputPoint;
    tagTimeSetting DogTime{3, 200};
    tagTimeSetting ScanTime{4, 0};
    tagTimeSetting CheckTime{5, 10};
    tagNumberFilter NumberFilter;
    tagNumberFilter3 NumberFilter3;
    tagWordSetting InputPoint{8};
    tagWordSetting AdvanceSetting{7}; // bit 5: end mode
    CommPortSetting PortSetting;
    QByteArray IntPriority; // one priority byte per interrupt, sized by the model
    quint16 wIntPriorityId = 13;
    // Keyed by position; its section stores just the codes of modules of kind 255.
    CSpecModalsMap SpedModals;
    CCommModals CommModals;
    CMDIConfigList MDIConfigs;
    CommPortSetting2 PortSetting2;
    tagEthernetCfg EthSetting;
    tagModbusTcpCfg ModbusTcpSetting;
    tagCanopenSetting CanopenSetting; // older CANopen form with its module
    std::array<CCamSetting, 4> CamSetting;
    std::array<CCamSetting5, 8> CamSetting5;
    ::CanopenData CanopenData; // newer CANopen form
    tagEtherCATSetting EtherCATSetting;
    tagMotionSetting MotionSetting;
    std::vector<CCamSetting> CamList;
    // Keyed by slot; its section stores the module codes followed by the settings of each module.
    CSpecModalsMap ModuleListMR;
};
