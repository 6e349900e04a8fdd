// Section 19 of the system block: the CANopen master configuration in the form the model's CAN port
// takes.
#include "baslet/core/datamanagecenter.h"
#include "baslet/sysblock/sysblockdata.h"
#include "baslet/sysblock/sysblockio.h"

using namespace sysblockio;

void CSysBlockData::SerializeCanopenSetting(CArchive& ar) {
    if (!m_pOwner)
        return;
    if (m_pOwner->IsCanOnMainNew()) {
        // An image that stops at a wrong block marker leaves the rest unread, so what follows it cannot
        // be read either.
        if (!m_info.CanopenData.Serialize(ar, m_bImage) && ar.IsLoading())
            ThrowInvalidFile(ar);
        return;
    }
    if (!m_pOwner->IsCanOnMain())
        return;
    tagCanopenSetting& setting = m_info.CanopenSetting;
    CCommCanOpen& module = setting.module;
    module.SetFileVersion(GetFileVersion());
    if (ar.IsStoring()) {
        module.UpdateHasSdoFlag();
        if (m_bImage && module.bHasSdo)
            module.bHasSdo = module.byMasterFlag;
        ar.WriteBE(setting.nVersion);
    } else {
        ar.ReadBE<qint16>();
    }
    LE(ar, module.bHasSdo);
    LE(ar, module.byMasterFlag);
    for (int i = 0; i < 6; ++i)
        PadLE<quint8>(ar);
    LE(ar, setting.byProtocol);
    LE(ar, setting.byStation);
    LE(ar, setting.byValue);
    LE(ar, setting.byBaud);
    BE(ar, setting.dwHeartbeat);
    BE(ar, module.wMasterParam2);
    BE(ar, module.wTxStartD);
    BE(ar, module.wRxStartD);
    if (ar.IsLoading())
        module.releaseSLAVEINFOList();
    module.Serialize(ar);
}
