#pragma once
// The IDE with a new project of a motion controller model, the drive's device file and a dictionary
// fixture in the Public folder, and the motion slave sheet shown on its own at a fixed size.

#include "ethercatfixture.h"
#include "fakedobrin.h"

#include "ladrion/ethercat/motionslavedlg.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"

#include "baslet/sysblock/sysblockinfo.h"

#include <memory>

class MotionFixture : public EtherCATWindowFixture {
protected:
    static constexpr quint32 kDriveVendor = 0x4C44;
    static constexpr quint32 kFixtureVendor = 0x4D31;
    static constexpr quint32 kNoFileVendor = 0x1234;

    void StartProject(const QString& model = u"MR918"_qs);
    void TearDown() override;
    static tagSysBlockInfo& Info() { return *theApp.GetDataCenter()->GetSysBlockInfoPtr(); }
    static tagMotionSlave& Slave(int index) { return Info().MotionSetting.slaves[size_t(index)]; }
    // The model's capability words from a fake description (absent ones read 0); D0-D7999 and R0-R32767.
    void UseModel(std::initializer_list<std::pair<const char*, quint32>> characters);
    // The sheet of the slave as its opener builds it, shown without a modal loop.
    std::unique_ptr<CMotionSlaveDlg> ShowSheet(int index, bool storeAllowed = true);
    // The sheet's page of the resource id, made the active page (created on first show).
    template <typename T> T* ShowPage(CMotionSlaveDlg& sheet, int resource) {
        auto* page = static_cast<T*>(sheet.FindPage(resource));
        if (page)
            sheet.SetActivePage(page, false);
        return page;
    }
    static QString Text(const char* key);

    FakeHardwareDobrin fakeModel;
};
