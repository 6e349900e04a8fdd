/*
 * Puts the modules a controller reports beside the configured ones and, on request, makes the
 * reported set the configuration. CompareExtensionScan turns the report into display rows and a
 * new module map without touching the system block. OnInitDialog runs it once and fills both trees
 * from the stored result, and OnOK copies that same result into the system block and saves it. The
 * dialog is reached through the dialog registry, whose opener reloads the open rack views once OK
 * has been answered.
 */
#include "ladrion/sysblock/scanextensiondlg.h"

#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/sysblock/extinfoview.h"
#include "ladrion/sysblock/modlistdoc.h"
#include "ladrion/sysblock/modlistview.h"
#include "ladrion/sysblock/modulerack.h"
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/projectrecords.h"
#include "baslet/sysblock/sysblockdata.h"
#include "platform/messagebox.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"
#include "trellink/commtypes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// A module of the description by identifier, filled; null when unknown or unfilled.
std::unique_ptr<SpecModal> FilledModule(ISpecModalDobrin* description, quint16 id, int left, bool* known) {
    QString name;
    // known is set before the module is loaded, so a caller can tell the two null results apart:
    // false means the identifier was not found, true means it was found but could not be filled.
    int type = 0, picture = 0, count = 0;
    *known = description && description->FindModule(id, name, type, picture, count, left);
    if (!*known)
        return nullptr;
    auto module = std::make_unique<SpecModal>(name, 0);
    module->wId = id;
    module->nKind = type;
    module->nPrivate1 = picture;
    if (!description->LoadSpecModal(module.get(), left))
        return nullptr;
    return module;
}

} // namespace

// Declared ahead because RegisterScanExtensionDialog calls it before its definition at the end of
// the file.
void RegisterScanOpener();

std::vector<quint16> ReportedModuleIds(const tagZQMInfo& info) {
    std::vector<quint16> ids;
    // The reported count is capped by the size of the word array, so a larger count cannot read
    // past its end.
    const int count = qMin(int(info.name.nWordCount), int(info.name.words.size()));
    if (count > 0) {
        // Zero words are kept here, because the index in this list is the rack position. The
        // fallback below drops them instead, so later identifiers move up: words 5, 0, 7 give 5,
        // 7.
        for (int i = 0; i < count; ++i)
            ids.push_back(info.name.words[size_t(i)]);
        return ids;
    }
    for (int i = 0; i < tagZQMInfo::kExtensionWords; ++i)
        if (const quint16 id = info.ExtensionWord(i))
            ids.push_back(id);
    return ids;
}

// Works in three passes: the left module, the configured rows, then the reported rows together
// with the new map. Everything goes into the returned value, so the configuration stays as it is
// until the dialog's OnOK takes the result over.
tagExtensionScan CompareExtensionScan(const tagZQMInfo& info, const CSpecModalsMap& configured,
                                      const SpecModal* configuredLeft, bool hasLeft,
                                      ISpecModalDobrin* description) {
    tagExtensionScan scan;
    scan.hasLeft = hasLeft;
    // Allocated even without a left module, because OnOK dereferences it; identifier 0 then stands
    // for none.
    scan.left = std::make_unique<SpecModal>();
    const QString empty = Text("72");
    if (hasLeft) {
        const bool any = configuredLeft && configuredLeft->wId != 0;
        scan.configuredLeft = any ? ModuleDisplayName(configuredLeft->strName) : empty;
        const quint16 word = info.LeftModuleCode();
        // The codes 0 and 0xFFFF are not looked up, so scan.left keeps identifier 0 and the row
        // shows the empty text.
        if (description && word != 0 && word != 0xFFFF) {
            bool known = false;
            if (std::unique_ptr<SpecModal> module = FilledModule(description, word, 1, &known))
                scan.left = std::move(module);
        }
        const quint16 configuredId = configuredLeft ? configuredLeft->wId : 0;
        scan.scannedLeft.text = scan.left->wId != 0 ? ModuleDisplayName(scan.left->strName) : empty;
        // Equal identifiers match, and so does 0 on both sides. On a match the configured record
        // replaces the freshly loaded one, so that an update keeps what was configured for that
        // module.
        if (scan.left->wId == configuredId) {
            if (configuredLeft)
                *scan.left = *configuredLeft;
            scan.scannedLeft.differs = 0;
        } else {
            scan.scannedLeft.differs = 1;
        }
    }
    // An empty slot is held as identifier 0, which lets the passes below compare by position
    // without another null test.
    std::array<quint16, kRackSlots> configuredIds{};
    for (int k = 0; k < kRackSlots; ++k) {
        const SpecModal* module = configured.Lookup(quint16(k));
        configuredIds[size_t(k)] = module ? module->wId : 0;
        scan.configured.push_back(QStringLiteral("%1-").arg(k) +
                                  (module ? ModuleDisplayName(module->strName) : empty));
    }
    const std::vector<quint16> reported = ReportedModuleIds(info);
    // position and i advance together, also after a continue, so the number in a row's text is its
    // rack position. Reported entries beyond kRackSlots are ignored. With three identifiers of
    // which the second is unknown, rows 0, 1 and 2 appear, but the map gets entries 0 and 2 only.
    int position = 0;
    for (size_t i = 0; i < reported.size() && position < kRackSlots; ++i, ++position) {
        const QString prefix = QStringLiteral("%1-").arg(i);
        bool known = false;
        // The translated identifier, not the reported word, is what FilledModule stores in wId and
        // what is compared with the configuration below. Without a description each reported
        // position counts as unknown.
        std::unique_ptr<SpecModal> module =
            description ? FilledModule(description, g_ModuleIdForLookup(reported[i]), 0, &known) : nullptr;
        // Unknown or unfilled: the position stays empty, so the modules after it keep their positions.
        if (!module) {
            // Marked as different whatever the slot is configured with, even when it is empty.
            scan.scanned.push_back({prefix + Text("173"), 1});
            continue;
        }
        const SpecModal* old = configured.Lookup(quint16(position));
        const bool matches = configuredIds[size_t(position)] == module->wId;
        if (matches && old)
            *module = *old;
        // Set after the copy above, which would otherwise overwrite it. wSlot counts from 1 while
        // the map key counts from 0, so position 0 gets wSlot 1.
        module->wSlot = qint16(position + 1);
        // The row is built before the module is moved into the map, since the pointer is null
        // afterwards.
        scan.scanned.push_back({prefix + ModuleDisplayName(module->strName), matches ? 0 : 1});
        scan.modules.SetAt(quint16(position), std::move(module));
    }
    // Fills the rack up to its last slot. After three reported modules the rows from 3 on are
    // empty, and one is marked as different only where the configuration has a module. A full
    // report leaves nothing to add.
    for (int k = int(reported.size()); k < kRackSlots; ++k)
        scan.scanned.push_back({QStringLiteral("%1-").arg(k) + empty, configuredIds[size_t(k)] != 0 ? 1 : 0});
    return scan;
}

// Builds the controls only; the trees are filled in OnInitDialog. The report is kept by reference,
// so the caller's record has to outlive the dialog.
CScanExtensionDlg::CScanExtensionDlg(const tagZQMInfo& info, QWidget* parent)
    : CScrollDialog(IDD, parent), m_info(info) {
    QWidget* client = GetClient();
    auto* grid = new QGridLayout(client);
    grid->addWidget(new QLabel(Text("69"), client), 0, 0);
    grid->addWidget(new QLabel(Text("70"), client), 0, 1);
    m_pConfigured = new QTreeWidget(client);
    // The control identifier as object name lets the widget be found by number through findChild.
    m_pConfigured->setObjectName(QString::number(IDC_CONFIGURED));
    m_pScanned = new QTreeWidget(client);
    m_pScanned->setObjectName(QString::number(IDC_SCANNED));
    for (QTreeWidget* tree : {m_pConfigured, m_pScanned}) {
        tree->setHeaderHidden(true);
        tree->setMinimumSize(260, 360);
    }
    grid->addWidget(m_pConfigured, 1, 0);
    grid->addWidget(m_pScanned, 1, 1);
    auto* buttons = new QHBoxLayout;
    auto* update = new QPushButton(Text("71"), client);
    update->setObjectName(QString::number(IDC_UPDATE));
    auto* cancel = new QPushButton(Text("63"), client);
    cancel->setObjectName(QString::number(IDC_CANCEL));
    buttons->addStretch();
    buttons->addWidget(update);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 2);
    connect(update, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    client->resize(client->sizeHint());
}

CScanExtensionDlg::~CScanExtensionDlg() = default;

// Fails when there is no data centre or no system block, as there is then nothing to compare with.
bool CScanExtensionDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(Text("68"));
    CDataManageCenter* hub = theApp.GetDataCenter();
    CSysBlockData* block = hub ? hub->GetSysBlock() : nullptr;
    if (!block)
        return false;
    // A library named in the report takes precedence over the project's hardware file.
    const QString library = !m_info.strText2.isEmpty() ? m_info.strText2 : hub->GetHardwareFile();
    IDobrinCreater creater;
    ISpecModalDobrin* description = creater.CreateSpecModalDobrin(library);
    // The comparison is the only step here that uses the description, which is therefore released
    // right after it. A null description is allowed.
    m_scan = CompareExtensionScan(m_info, block->GetSysBlockInfo()->ModuleListMR, block->GetLeftExtend(),
                                  hub->GetSupportLeftExtend() != 0, description);
    if (description)
        description->Release();

    const auto group = [](QTreeWidget* tree, const char* key) {
        auto* item = new QTreeWidgetItem(tree, QStringList{Text(key)});
        return item;
    };
    // The flag is stored as item data besides the colour, so the result can be read back without
    // testing the foreground.
    const auto row = [](QTreeWidgetItem* parent, const tagScanRow& scanRow) {
        auto* item = new QTreeWidgetItem(parent, QStringList{scanRow.text});
        item->setData(0, Qt::UserRole, scanRow.differs);
        if (scanRow.differs)
            item->setForeground(0, QColor(255, 0, 0));
    };
    // The left group is added to both trees or to neither, which keeps their rows side by side.
    if (m_scan.hasLeft) {
        new QTreeWidgetItem(group(m_pConfigured, "55"), QStringList{m_scan.configuredLeft});
        row(group(m_pScanned, "55"), m_scan.scannedLeft);
    }
    QTreeWidgetItem* local = group(m_pConfigured, "56");
    for (const QString& text : m_scan.configured)
        new QTreeWidgetItem(local, QStringList{text});
    QTreeWidgetItem* scanned = group(m_pScanned, "56");
    for (const tagScanRow& scanRow : m_scan.scanned)
        row(scanned, scanRow);
    m_pConfigured->expandAll();
    m_pScanned->expandAll();
    return true;
}

// Any answer but yes returns without closing, so the comparison stays on the screen.
void CScanExtensionDlg::OnOK() {
    if (platform::MessageBoxByKey(u"73"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
        platform::IDYES)
        return;
    CDataManageCenter* hub = theApp.GetDataCenter();
    CSysBlockData* block = hub ? hub->GetSysBlock() : nullptr;
    if (block) {
        // Assigned through the pointer: the block keeps its own left module object and only the
        // content changes. When no left module was recognised, identifier 0 is written.
        if (m_scan.hasLeft && block->GetLeftExtend())
            *block->GetLeftExtend() = *m_scan.left;
        // The whole map is replaced, so a configured module goes away when its position is
        // reported as empty or unknown.
        block->GetSysBlockInfo()->ModuleListMR = m_scan.modules;
        theApp.SetProjectModified();
        // The scanned set stays in memory and the project stays modified when the file cannot be
        // written, so that the next project save writes it.
        CProjCenter* centre = theApp.GetProjCenter();
        const QString path = centre ? centre->GetFilePathByType(FILE_TYPE_SYSBLOCK) : QString();
        if (!hub->SaveAll(path))
            ReportSysBlockSaveFailure(path);
    }
    CScrollDialog::OnOK();
}

// Has to run before the scan can be opened by its key or from the tree. The main frame is looked
// up when the command runs, not here, and without one the command does nothing.
void RegisterScanExtensionDialog() {
    RegisterScanOpener();
    // The tree's scan on the module list node; the EtherCAT node's scan lives with the slave list.
    CWorkSpaceTreeCtrl::SetCategoryHandler(treecmd::kScan, CWorkSpaceTreeCtrl::MODULE_LIST,
                                           [](CWorkSpaceTreeCtrl*) {
                                               if (CMainFrame* frame = theApp.GetMainFrame())
                                                   frame->ScanExtensionModules();
                                           });
}

void RegisterScanOpener() {
    // args.record must point to a tagZQMInfo, since the cast does not verify the type. A null
    // record answers cancel without showing a dialog.
    RegisterDialog(dialogkey::kScanExtension, [](DialogArgs& args) {
        const auto* info = static_cast<const tagZQMInfo*>(args.record);
        if (!info)
            return int(platform::IDCANCEL);
        CScanExtensionDlg dialog(*info, args.parent);
        const int answer = dialog.DoModal();
        if (answer != platform::IDOK)
            return answer;
        // The dialog changed the system block behind the views, so each rack that is the active
        // document of its frame loads it again. After any other answer nothing was written and
        // this is skipped.
        for (CMDIChildFrame* frame : GetDocManager().GetFrames())
            if (auto* rack = qobject_cast<CModListDoc*>(frame->GetActiveDocument()))
                if (CModListView* view = rack->GetModListView()) {
                    view->LoadFromSysBlock();
                    view->ShowModuleInfo(kRackPicture);
                }
        return answer;
    });
}
