#pragma once
// The sections of the system block that the sheet's pages edit, copied when the sheet opens. The pages
// write only into this copy; a complete OK commits it to the project's record, so an abandoned or refused
// edit never reaches the record.

#include "baslet/sysblock/sysblockinfo.h"

struct tagSysBlockSections {
    explicit tagSysBlockSections(const tagSysBlockInfo& record);
    void CommitTo(tagSysBlockInfo& record) const;

    tagBatterySaveElemAddr BatteryInfo;
    tagOutputPoint OutputPoint;
    tagTimeSetting CheckTime;
    tagTimeSetting DogTime;
    tagTimeSetting ScanTime;
    tagNumberFilter NumberFilter;
    tagNumberFilter3 NumberFilter3;
    tagWordSetting InputPoint;
    tagWordSetting AdvanceSetting;
    QByteArray IntPriority;
    CCommModals CommModals;
    CMDIConfigList MDIConfigs;
};
