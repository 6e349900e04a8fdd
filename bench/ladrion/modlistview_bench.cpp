// The module rack, in one run: the view loading 16 modules from the system block against a bare deep copy of
// the same module map. The ratio is the cost of the pictures.
#include "benchapplication.h"
#include "idefixture.h"
#include "ratiotiming.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/sysblock/modlistdoc.h"
#include "ladrion/sysblock/modlistview.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/sysblock/sysblockdata.h"
#include "platform/messagebox.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/document.h"

#include <QDockWidget>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

class RackHarness : public IdeFixture {
public:
    RackHarness() {
        benchapp::Application();
        IdeFixture::SetUp();
        RegisterWorkspacePanes();
        RegisterModuleRack();
    }
    ~RackHarness() override {
        // The rack was changed in code: nothing asks to save.
        if (theApp.IsProjectOpen()) {
            theApp.GetProjCenter()->SetModified(false);
            theApp.GetDataCenter()->SetModifyFlag(0);
        }
        if (CDocument* document = GetDocManager().GetActiveDocument())
            document->SetModifiedFlag(false);
        StopIde();
        ForgetWorkspacePanes();
        IdeFixture::TearDown();
    }
    void TestBody() override {}

    // A new project of a rack model, the module list opened by a double-click on its tree node.
    CModListView* OpenRack() {
        if (!StartIde())
            return nullptr;
        Dialogs().ExpectBox(platform::IDOK); // the main program has no editor in this program
        if (!OpenNewProject(QStringLiteral("Rack"), QStringLiteral("MR740"), 0))
            return nullptr;
        QDockWidget* pane = theApp.GetMainFrame()->GetPane(frameid::kProjectTreePane);
        CWorkSpaceTreeCtrl* tree = qobject_cast<CWorkspaceBar*>(pane->widget())->GetTree();
        QTreeWidgetItem* node = tree->GetCategoryItem(CWorkSpaceTreeCtrl::MODULE_LIST);
        if (!node)
            return nullptr;
        tree->scrollToItem(node);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        auto* document = qobject_cast<CModListDoc*>(GetDocManager().GetActiveDocument());
        return document ? document->GetModListView() : nullptr;
    }
};

void BM_RackLoadAgainstDeepCopy(benchmark::State& state) {
    RackHarness ide;
    CModListView* view = ide.OpenRack();
    if (!view) {
        state.SkipWithError("the module list did not open");
        return;
    }
    for (int slot = 0; slot < kRackSlots; ++slot)
        view->InsertModule(QStringLiteral("MR-0808ETN"));
    CSysBlockData* block = theApp.GetDataCenter()->GetSysBlock();
    view->Rack().Store(*block->GetSysBlockInfo(), block->GetLeftExtend());
    if (view->Rack().Modules().Modules().size() != size_t(kRackSlots)) {
        state.SkipWithError("the rack did not take 16 modules");
        return;
    }
    // Many copies a pass, so that the baseline is a warm per-call cost like the loop's.
    constexpr int kCopies = 100;
    const double copy = benchratio::BestOfThree([view] {
                            for (int i = 0; i < kCopies; ++i) {
                                CSpecModalsMap map = view->Rack().Modules();
                                benchmark::DoNotOptimize(map.IsEmpty());
                            }
                        }) /
                        kCopies;
    const double load = benchratio::SecondsPerIteration(state, [view] { view->LoadFromSysBlock(); });
    state.counters["load_vs_copy"] = load / copy;
}

} // namespace

BENCHMARK(BM_RackLoadAgainstDeepCopy)->Unit(benchmark::kMicrosecond);
