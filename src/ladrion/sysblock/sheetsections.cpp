/*
 * Copies the editable sections out of a system block record and later back into it. The
 * constructor and CommitTo must cover the same sections, since one left out of CommitTo would lose
 * its edits. Fields of the record outside these sections are not touched.
 */
#include "ladrion/sysblock/sheetsections.h"

tagSysBlockSections::tagSysBlockSections(const tagSysBlockInfo& record)
    : BatteryInfo(record.BatteryInfo), OutputPoint(record.OutputPoint), CheckTime(record.CheckTime),
      DogTime(record.DogTime), ScanTime(record.ScanTime), NumberFilter(record.NumberFilter),
      NumberFilter3(record.NumberFilter3), InputPoint(record.InputPoint),
      AdvanceSetting(record.AdvanceSetting), IntPriority(record.IntPriority), CommModals(record.CommModals),
      MDIConfigs(record.MDIConfigs) {}

void tagSysBlockSections::CommitTo(tagSysBlockInfo& record) const {
    record.BatteryInfo = BatteryInfo;
    record.OutputPoint = OutputPoint;
    record.CheckTime = CheckTime;
    record.DogTime = DogTime;
    record.ScanTime = ScanTime;
    record.NumberFilter = NumberFilter;
    record.NumberFilter3 = NumberFilter3;
    record.InputPoint = InputPoint;
    record.AdvanceSetting = AdvanceSetting;
    record.IntPriority = IntPriority;
    record.CommModals = CommModals;
    // The inverter list's assignment keeps the target's items, so its items are handed over one by one.
    record.MDIConfigs.ReleaseAll();
    record.MDIConfigs.wTag = MDIConfigs.wTag;
    const auto& items = MDIConfigs.Items();
    // The first byCom1Count items are added under 1 and the rest under 2: with five items and a
    // count of 2, indexes 0 and 1 go to 1, and 2 to 4 go to 2.
    for (size_t i = 0; i < items.size(); ++i)
        record.MDIConfigs.AddItem(i < MDIConfigs.byCom1Count ? 1 : 2, items[i]->wStation, items[i]->wType);
}
