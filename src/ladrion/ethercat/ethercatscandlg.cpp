/*
 * Scans the EtherCAT bus on a worker thread and shows the slaves found beside those of the
 * project, with the differences marked. OnInitDialog starts the worker; RunScan collects the
 * slaves in m_scanned and reaches the controls and message boxes through OnDialogThread. On OK,
 * ApplyScan waits for the worker, asks what to keep and lets TakeOver write the slaves into the
 * system block. The window reads m_scanned while the worker is blocked in such a call, or after
 * Wait has succeeded.
 */
#include "ladrion/ethercat/ethercatscandlg.h"

#include "ladrion/ethercat/busscan.h"
#include "ladrion/ethercat/ethercatdoc.h"
#include "ladrion/ethercat/ethercatupdatedlg.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/controls/treectrlex.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/languagetext.h"
#include "baslet/fieldbus/esilibrary.h"
#include "baslet/fieldbus/slavedescription.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>

using treeid::IMG_RACK;
using treeid::IMG_RACK_OFF;

namespace {

// Items whose value is 1 differ from the project: red text.
class CMarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base class goes first because it fills the option from the model, the text colour
    // included; the red has to be set after that.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(kItemDataRole).toInt() == 1)
            option->palette.setColor(QPalette::Text, QColor(255, 0, 0));
    }
};

// The master with its slaves and their filled slots; with project, every slave or slot that differs from
// the project's at that position is marked. Vendor and product decide a slave, the revision does not.
void FillBusTree(CTreeCtrlEx* tree, const QList<tagEtherCATSlave>& slaves, bool masterEnabled,
                 const QList<tagEtherCATSlave>* project) {
    tree->clear();
    QTreeWidgetItem* root =
        tree->InsertItemRef(Text("3982003"), masterEnabled ? IMG_RACK : IMG_RACK_OFF, nullptr, nullptr)
            .Item();
    for (int n = 0; n < slaves.size(); ++n) {
        const tagEtherCATSlave& slave = slaves[n];
        // Null when no comparison is wanted and also when the project has no slave at this
        // position; the tests below tell the two cases apart by project itself.
        const tagEtherCATSlave* other = project && n < project->size() ? &(*project)[n] : nullptr;
        const int image = slave.nPresent ? IMG_RACK : IMG_RACK_OFF;
        const CTreeCursor item =
            CTreeCursor(root, tree).AddTail(u"%1 - %2"_qs.arg(n).arg(slave.DeviceName()), image, true);
        // With two slaves in the project and three on the bus, the third has no counterpart and is
        // marked.
        item.SetData(project && (!other || other->dwVendorId != slave.dwVendorId ||
                                 other->dwProductCode != slave.dwProductCode)
                         ? 1
                         : 0);
        // Only the slots of the listed slaves are walked, so a module that exists in the project
        // alone gets no item and no mark.
        for (int i = 0; i < slave.adwSlotIdent.size(); ++i) {
            const quint32 ident = slave.adwSlotIdent[i];
            if (ident == 0)
                continue;
            // Slots are compared by number: a module moved from slot 1 to slot 2 is marked if the
            // project has another ident, or none, in slot 2.
            const bool differs = !other || i >= other->adwSlotIdent.size() || other->adwSlotIdent[i] != ident;
            CTreeCursor(item.Item(), tree)
                .AddTail(slave.lstModules.GetModuleName(ident, i), image, true)
                .SetData(project && differs ? 1 : 0);
        }
        item.Item()->setExpanded(true);
    }
    root->setExpanded(true);
}

tagEtherCATSetting* ProjectMaster() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    tagSysBlockInfo* info = hub ? hub->GetSysBlockInfoPtr() : nullptr;
    return info ? &info->EtherCATSetting : nullptr;
}

} // namespace

CEthercatScanDlg::CEthercatScanDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    auto* grid = new QGridLayout(GetClient());
    auto* projectCaption = WithControlId(new QLabel(GetClient()), IDC_PROJECT_CAPTION);
    auto* scannedCaption = WithControlId(new QLabel(GetClient()), IDC_SCANNED_CAPTION);
    m_pProject = WithControlId(new CTreeCtrlEx(GetClient()), IDC_PROJECT);
    m_pScanned = WithControlId(new CTreeCtrlEx(GetClient()), IDC_SCANNED);
    m_pProgress = WithControlId(new QProgressBar(GetClient()), IDC_PROGRESS);
    m_pUpdate = WithControlId(new QPushButton(GetClient()), IDOK);
    auto* cancel = WithControlId(new QPushButton(GetClient()), IDCANCEL);
    // Only this tree needs the delegate; the project's tree is filled without a comparison and has
    // no marks.
    m_pScanned->setItemDelegate(new CMarkDelegate(m_pScanned));
    grid->addWidget(projectCaption, 0, 0);
    grid->addWidget(scannedCaption, 0, 1);
    grid->addWidget(m_pProject, 1, 0);
    grid->addWidget(m_pScanned, 1, 1);
    grid->addWidget(m_pProgress, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pUpdate);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    grid->setRowStretch(1, 1);
    GetClient()->resize(DialogUnitRect({0, 0, 360, 240}).size());
    connect(m_pUpdate, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

CEthercatScanDlg::~CEthercatScanDlg() {
    // The worker calls into the window: it ends while the window is whole.
    m_thread.Wait();
}

bool CEthercatScanDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(Text("923"));
    qobject_cast<QLabel*>(GetDlgItem(IDC_PROJECT_CAPTION))->setText(Text("924"));
    qobject_cast<QLabel*>(GetDlgItem(IDC_SCANNED_CAPTION))->setText(Text("925"));
    m_pUpdate->setText(Text("71"));
    // Enabled by the worker once a scan found slaves.
    m_pUpdate->setEnabled(false);
    qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(Text("63"));
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    const QList<QIcon> images = LoadNodeImages();
    m_pProject->SetImageList(images);
    m_pScanned->SetImageList(images);
    FillProjectTree();
    // Set before the thread starts, because TakeScannedSlave reads the path while the scan runs.
    m_library = CTamberlinApp::GetPublicPath();
    // Cleared before Start: the worker sets it at its end, and clearing it afterwards could
    // overwrite the result of a quick scan.
    m_bScanOver = false;
    if (!m_thread.Start(ScanThread, this))
        m_bScanOver = true;
    return true;
}

void CEthercatScanDlg::FillProjectTree() {
    static const QList<tagEtherCATSlave> kNone;
    // Without a system block the tree shows an enabled master with no slaves.
    const tagEtherCATSetting* master = ProjectMaster();
    FillBusTree(m_pProject, master ? master->arrSlaves : kNone, !master || master->byEnable, nullptr);
}

void CEthercatScanDlg::FillScannedTree() {
    static const QList<tagEtherCATSlave> kNone;
    const tagEtherCATSetting* master = ProjectMaster();
    // The empty list is not the same as null: it stands for a project without slaves, so each
    // scanned slave is marked.
    FillBusTree(m_pScanned, m_scanned, true, master ? &master->arrSlaves : &kNone);
}

// Runs the call on the dialog's thread and waits until it has finished, which is why the lambdas
// may capture locals of the worker by reference. Use it from the worker only: a blocking queued
// call from the dialog's own thread would deadlock.
template <typename Call> void CEthercatScanDlg::OnDialogThread(Call call) {
    QMetaObject::invokeMethod(this, std::move(call), Qt::BlockingQueuedConnection);
}

void CEthercatScanDlg::ScanThread(platform::tagThreadParam& param) {
    auto* dialog = static_cast<CEthercatScanDlg*>(param.pData);
    dialog->RunScan(param.nStop);
    dialog->m_bScanOver = true;
}

// Runs on the worker. The hooks give ScanEthercatBus its questions, messages, progress and cancel
// test, and slotLimit collects each slave it is called with.
void CEthercatScanDlg::RunScan(const std::atomic<int>& stop) {
    OnDialogThread([this] {
        m_pProgress->setValue(0);
        m_pUpdate->setEnabled(false);
    });
    m_scanned.clear();
    m_hasDevice.clear();
    BusScanHooks hooks;
    hooks.askRestart = [this] {
        int answer = platform::IDNO;
        OnDialogThread([&answer] {
            answer = platform::MessageBoxByKey(u"211087"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION);
        });
        return answer == platform::IDYES;
    };
    hooks.message = [this](const QString& key) {
        OnDialogThread([&key] { platform::MessageBoxByKey(key, platform::MB_OK); });
    };
    hooks.progress = [this](int percent) {
        OnDialogThread([this, percent] { m_pProgress->setValue(percent); });
    };
    hooks.cancelled = [&stop] { return stop != 0; };
    hooks.slotLimit = [this](const tagScannedSlave& found) { return TakeScannedSlave(found); };
    const CCustomVarData* variables = nullptr;
    ICommLink* link = nullptr;
    // The data centre and the link are fetched on the dialog's thread; the scan then uses the
    // pointers on the worker.
    OnDialogThread([&variables, &link] {
        CDataManageCenter* hub = theApp.GetDataCenter();
        variables = hub ? hub->GetSysVarData() : nullptr;
        link = &CommLink();
    });
    std::vector<tagScannedSlave> found;
    // Any other result ends here, with the scanned tree unfilled and the update button still
    // disabled.
    if (ScanEthercatBus(*link, variables, hooks, found) != BusScanResult::Done)
        return;
    // The modules are placed before the tree is filled, because FillBusTree reads the slot idents.
    PlaceScannedModules(found);
    OnDialogThread([this] { FillScannedTree(); });
    hooks.message(u"211079"_qs);
    // The message above returns once it is closed, so the button becomes available only after
    // that.
    OnDialogThread([this] { m_pUpdate->setEnabled(true); });
}

// Returns the device's slot count, or -1 when no description could be read. An entry goes into
// both m_scanned and m_hasDevice either way, so that the two lists share their indexes.
int CEthercatScanDlg::TakeScannedSlave(const tagScannedSlave& found) {
    tagEtherCATSlave slave;
    slave.dwVendorId = found.dwVendor;
    slave.dwProductCode = found.dwProduct;
    slave.dwRevision = found.dwRevision;
    bool known = LoadSlaveEsi(slave, 0, m_library) != 0;
    // If the exact revision is not found, the search is repeated with revision 0. A slave that
    // reported 0 is not searched twice.
    if (!known && slave.dwRevision != 0) {
        slave.dwRevision = 0;
        known = LoadSlaveEsi(slave, 0, m_library) != 0;
    }
    known = known && ReadSlaveFromEsi(slave, m_library) == 1;
    m_scanned.append(slave);
    m_hasDevice.push_back(known);
    return known ? int(slave.adwSlotIdent.size()) : -1;
}

// Entry n of found belongs to entry n of m_scanned, and the loop stops at the end of the shorter
// list. Slaves without a description are passed over.
void CEthercatScanDlg::PlaceScannedModules(const std::vector<tagScannedSlave>& found) {
    for (int n = 0; n < m_scanned.size() && size_t(n) < found.size(); ++n) {
        if (!m_hasDevice[size_t(n)])
            continue;
        tagEtherCATSlave& slave = m_scanned[n];
        const std::vector<std::uint32_t>& ids = found[size_t(n)].adwSlotIds;
        if (slave.bSlots || !ids.empty()) {
            // All slots are cleared first, so that none keeps earlier data. With four slots and
            // two scanned idents, slots 0 and 1 are filled and 2 and 3 stay cleared.
            for (int i = 0; i < slave.adwSlotIdent.size(); ++i)
                slave.DeleteSlotData(i);
            for (int i = 0; size_t(i) < ids.size(); ++i)
                slave.PlaceSlotModule(i, ids[size_t(i)]);
        }
        // Comes last so that it works on the final modules, and also runs for a slave without
        // slots.
        slave.UpdateSlotStartParam();
    }
}

// The base class is not called here, so the dialog stays open unless ApplyScan closes it.
void CEthercatScanDlg::OnOK() {
    ApplyScan();
}

// The dialog closes only when Wait succeeds, because the worker still uses its members until then.
void CEthercatScanDlg::OnCancel() {
    if (m_thread.Wait())
        CScrollDialog::OnCancel();
}

// Each early way out leaves the dialog open with its scan result, so the user can try again.
void CEthercatScanDlg::ApplyScan() {
    if (!m_thread.Wait())
        return;
    CEtherCATUpdateDlg update(this);
    if (update.DoModal() != IDOK)
        return;
    if (TakeOver(update.KeepAxes(), update.KeepSlaves()))
        CScrollDialog::OnOK();
}

// The limit is tested before anything is removed, so a refusal leaves the project as it was. After
// that the parts not kept are dropped and the scanned slaves are appended behind the kept ones.
bool CEthercatScanDlg::TakeOver(bool keepAxes, bool keepSlaves) {
    tagEtherCATSetting* master = ProjectMaster();
    if (!master)
        return false;
    tagEtherCATSetting& setting = *master;
    // The system block keeps no more than that and would drop the rest when it is saved.
    const qsizetype kept = keepSlaves ? setting.arrSlaves.size() : 0;
    if (kept + m_scanned.size() > EtherCATSlaveLimit(theApp.GetDataCenter()->IsMotionSupport())) {
        platform::MessageBoxByKey(u"210858"_qs, platform::MB_OK);
        return false;
    }
    CMainFrame* frame = theApp.GetMainFrame();
    if (!keepAxes) {
        // The windows are closed while the axes still exist, since their ids come from the axis
        // numbers.
        if (frame)
            for (const tagEtherCATAxis& axis : setting.arrAxes)
                frame->CloseFileWindow(int(treeid::kAxisDocument) + axis.wAxisId);
        setting.arrAxes.clear();
    }
    if (!keepSlaves) {
        QList<int> all;
        for (int i = 0; i < setting.arrSlaves.size(); ++i) {
            // A slave document's id is built from its position, so the windows are closed before
            // RemoveSlaves changes the positions.
            if (frame)
                frame->CloseFileWindow(int(treeid::kSlaveDocument) + i);
            all << i;
        }
        setting.RemoveSlaves(all);
    }
    for (const tagEtherCATSlave& slave : m_scanned) {
        setting.arrSlaves.append(slave);
        // The index in the project's list, not in the scan: behind three kept slaves the first
        // scanned one has position 3.
        const int position = int(setting.arrSlaves.size()) - 1;
        CreateSlaveAxes(setting.arrSlaves[position], setting, position, m_library);
    }
    // Called once after the loop, so the tree and the open documents are refreshed for the whole
    // change and not for each slave.
    NotifySlaveListChanged();
    return true;
}

void RegisterEthercatScanDlg() {
    RegisterDialog(dialogkey::kEtherCATScan, [](DialogArgs&) {
        // Without a system block there is nothing to compare with or write to, so the caller gets
        // the same result as for a cancelled dialog.
        if (!ProjectMaster())
            return int(platform::IDCANCEL);
        CEthercatScanDlg dialog(nullptr);
        return dialog.DoModal();
    });
}
