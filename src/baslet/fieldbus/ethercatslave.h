#pragma once
// A configured EtherCAT slave: identity, distributed clocks, PDO assignment, start parameters and
// slots; its body in the system block (project form and controller image) and the operations that
// derive its start-up downloads and place slot modules.

#include "baslet/fieldbus/ethercatdevice.h"

#include <QByteArray>

class CArchive;

struct tagEtherCATSlave : tagEtherCATSlaveInfo {
    quint16 wDc0 = 1;       // sync mode: 1 distributed clocks
    quint16 wDc1 = 1;       // DC sync event enabled
    quint16 wDc2 = 1;       // Sync0 enabled
    quint16 wDc3 = 0;       // Sync1 enabled
    quint8 bySync0Mode = 1; // 0 user defined, 1 master cycle, 2 twice, 3 half
    quint32 dwSync0Cycle = 1000;
    quint8 bySync1Mode = 1;
    quint32 dwSync1Cycle = 1000;
    quint32 dwSync0Shift = 0;
    quint32 dwSync1Shift = 0;
    quint16 wDc4 = 0;
    quint16 wDc5 = 0;
    QList<tagGroupPDO> arrTxPdo; // inputs of the controller, assigned through 0x1C13
    QList<tagGroupPDO> arrRxPdo; // outputs, assigned through 0x1C12
    QList<tagStartParam> lstStartParam;
    // Slots.
    qint32 bSlots = 0; // the slave is modular
    quint16 wSlotA = 0;
    quint16 wSlotB = 0;
    qint32 bSlotFixed = 0;
    qint32 bSlotCfgByParam = 0;  // slots configured through start parameters of 0xF030
    QByteArray abySlotBits;      // one byte per slot mapping value (slot count + 1)
    QList<quint32> adwSlotIdent; // module identifier per slot, 0 for an empty slot
    quint32 dwSlotValue = 0;

    bool operator==(const tagEtherCATSlave&) const = default;

    // Body of the slave: imageForm for the controller image, masterCycle the master's cycle time,
    // withTail for the trailing revision block. Writing brings the Sync cycles in line with their
    // modes and clears complete-access values above 1. Raises the archive's errors, and the
    // invalid-argument error for a slot bits array shorter than slots + 1.
    void Serialize(CArchive& ar, int imageForm, quint32 masterCycle, int withTail);
    // Bytes of the image form.
    quint32 GetImageSize() const;

    void UpdateSupportAxis();
    // Appends the PDO assignment and mapping downloads to the list (not emptied first).
    void GetSysStartParamList(QList<tagStartParam>& list) const;
    // Rebuilds the 0xF030 start parameters from the slots, when slots are configured by parameter.
    void UpdateSlotStartParam();
    void AddModuleData(const tagEtherCATModule& module);
    // 1 when the slot held a module, which is then taken out; 0 for a slot past the end or empty.
    // A negative slot raises the invalid-argument error.
    int DeleteSlotData(int slot);
    // Takes out what the slot holds and puts in the module of the identifier, which the slot keeps even
    // when the module list lacks it. 1, with the module as placed, when the list knows it; 0 for a slot
    // past the end too (nothing changed then).
    int PlaceSlotModule(int slot, quint32 ident, tagEtherCATModule* placed = nullptr);
    int UpdateObjectParam(tagStartParam& param, const EtherCATObjectMap* objects) const;
    int UpdateStartParam(tagStartParam& param, const EtherCATObjectMap* objects) const;
    void GetSlotStartParamVal(tagEtherCATModule& module) const;
    void SetSlotStartParamVal(const tagEtherCATModule& module);

private:
    void NormaliseSyncCycles(quint32 masterCycle);
    void SerializeSlots(CArchive& ar);
    void SerializePdos(CArchive& ar, int imageForm);
    void SerializeStartParams(CArchive& ar);
};
