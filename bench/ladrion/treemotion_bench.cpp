// Deleting 64 ticked axes with 8 groups in one command against 64 deletes of one axis each: well below 1
// means the axis items are rebuilt once per command, not once per axis.
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "benchapplication.h"
#include "fakedobrin.h"
#include "platform/messagebox.h"
#include "ratiotiming.h"

#include <algorithm>

#include <benchmark/benchmark.h>

namespace {

using benchapp::Application;

// The groups below refer to 8 x 8 axes, so this must stay 64 for every slot to name an existing
// axis and every axis to belong to a group.
constexpr int kAxes = 64;

// Processor seconds of deleting all axes, ticked at once or one command per axis.
double SecondsToDelete(bool ticked) {
    // The project centre and the hub are declared outside the tree's block, so they outlive the
    // tree.
    CProjCenter centre;
    CDataManageCenter hub;
    FakeHardwareDobrin model;
    model.SetCharacter(QStringLiteral("MotionSupport"), 8);
    hub.SetHardwareFile(QStringLiteral("FAKE.so"), &model, 0);
    theApp.SetProjCenter(&centre);
    theApp.SetDataCenter(&hub);
    RegisterTreeMenus();
    // Message boxes are answered with OK at once, so a prompt cannot stop the run. The former
    // handler is kept and put back at the end.
    const platform::MessageBoxHandler before =
        platform::SetMessageBoxHandler([](const platform::MessageBoxRequest&) { return platform::IDOK; });
    // A reference to the hub's own record: fill writes the axes here, and the emptiness check
    // after each pass reads the same arrays.
    tagEtherCATSetting& setting = hub.GetSysBlockInfoPtr()->EtherCATSetting;
    double seconds = 0;
    bool deleted = true;
    {
        CWorkSpaceTreeCtrl tree(nullptr);
        const auto fill = [&] {
            setting.arrAxes.clear();
            setting.arrGroups.clear();
            for (quint16 id = 0; id < kAxes; ++id) {
                tagEtherCATAxis axis;
                axis.wAxisId = id;
                setting.arrAxes.append(axis);
            }
            for (quint16 g = 0; g < 8; ++g) {
                tagEtherCATAxisGroup group;
                group.wGroupId = g;
                for (int slot = 0; slot < 8; ++slot)
                    group.dwAxis[size_t(slot)] = 0x10000 + g * 8 + slot;
                setting.arrGroups.append(group);
            }
            // The tree is built only after both arrays are full, so its items match the data that
            // the command will delete.
            tree.BuildTree();
        };
        const auto remove = [&] {
            // The category item is looked up on each call, after fill has rebuilt the tree,
            // instead of being kept from one pass to the next.
            QTreeWidgetItem* motion = tree.GetCategoryItem(CWorkSpaceTreeCtrl::MOTION);
            if (ticked) {
                for (int i = 0; i < motion->childCount(); ++i)
                    motion->child(i)->setCheckState(0, Qt::Checked);
                // With every child ticked, one command on the first item has to delete them all.
                tree.setCurrentItem(motion->child(0));
                tree.RunCommand(33179);
            }
            // The first child is taken anew each round, since the command has removed the one
            // before. The count is read again each time, and the loop ends when the category is
            // empty.
            while (!ticked && motion->childCount() > 0) {
                tree.setCurrentItem(motion->child(0));
                tree.RunCommand(33179);
            }
        };
        seconds = 1e9;
        for (int pass = 0; pass < 3; ++pass) {
            fill();
            // The clock starts after fill, so building the data and the tree is not counted.
            const double start = benchratio::ThreadSeconds();
            remove();
            seconds = std::min(seconds, benchratio::ThreadSeconds() - start);
            // A command that deleted nothing would measure nothing.
            deleted = deleted && setting.arrAxes.isEmpty();
        }
    }
    // The tree is already destroyed here. The global pointers are cleared before the local centre
    // and hub go out of scope, so theApp does not keep dangling pointers.
    platform::SetMessageBoxHandler(before);
    theApp.SetProjCenter(nullptr);
    theApp.SetDataCenter(nullptr);
    // No measured time is negative, so -1 tells the caller that some pass left axes behind.
    return deleted ? seconds : -1;
}

void BM_DeleteTickedAxesAgainstOneByOne(benchmark::State& state) {
    Application();
    double once = 0;
    double single = 0;
    for (auto _ : state) {
        once = SecondsToDelete(true);
        single = SecondsToDelete(false);
    }
    // A failed deletion on either side makes the ratio worthless, so the benchmark reports an
    // error.
    if (once < 0 || single < 0)
        state.SkipWithError("the axes were not deleted");
    state.counters["ms_ticked"] = once * 1e3;
    state.counters["ms_one_by_one"] = single * 1e3;
    state.counters["ticked_vs_one_by_one"] = once / single;
}

} // namespace

BENCHMARK(BM_DeleteTickedAxesAgainstOneByOne)->Iterations(1)->Unit(benchmark::kMillisecond);
