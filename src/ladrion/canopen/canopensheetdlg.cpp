/*
 * Runs a property sheet whose three pages edit one shared working copy of a CANopen module. Pages
 * report their edits through SlavesChanged or MappingChanged, which bring registers, heartbeat
 * numbers and parameter flags back in line with the copy. OnOK commits the pages, checks the
 * registers and only then overwrites the source module. A helper prepares the pages' grids, and
 * the registration at the end lets other code open the sheet by name.
 */
#include "ladrion/canopen/canopensheetdlg.h"

#include "ladrion/canopen/canopenmappingpage.h"
#include "ladrion/canopen/canopenmodule.h"
#include "ladrion/canopen/canopennetworkpage.h"
#include "ladrion/canopen/canopensymbolpage.h"
#include "ladrion/canopen/canopentext.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/sysblock/commmodalcfgpage.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

namespace {

IHardwareDobrin* Hardware() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    return hub ? hub->GetHardwareDobrin() : nullptr;
}

} // namespace

// The pages receive the sheet itself, so m_pCopy has to be declared before them in the class:
// members are built in declaration order, and GetModule() dereferences the copy.
CCanOpenSheetDlg::CCanOpenSheetDlg(CCommCanOpen* source, CEdsLibrary* library, const QString& caption,
                                   QWidget* parent, int startPage)
    : CPropertySheet(caption, parent, startPage), m_pSource(source), m_pLibrary(library),
      m_pCopy(std::make_unique<CCommCanOpen>(*source)), m_pNetwork(new CCanOpenNetworkPage(*this)),
      m_pMapping(new CCanOpenMappingPage(*this)), m_pSymbol(new CCanOpenSymbolPage(*this)) {
    SetLook(LookTab);
    AddPage(m_pNetwork);
    AddPage(m_pMapping);
    AddPage(m_pSymbol);
}

CCanOpenSheetDlg::~CCanOpenSheetDlg() = default;

CEdsCfgData* CCanOpenSheetDlg::FindSlaveEds(const tagSLAVEINFO& slave) const {
    return ::FindSlaveEds(*m_pLibrary, slave);
}

void CCanOpenSheetDlg::AssignEntryRegisters(bool keep) {
    // The leading :: is needed because the member of the same name would otherwise hide the free
    // function.
    if (!::AssignEntryRegisters(*m_pCopy, keep, Hardware()))
        platform::MessageBoxByKey(u"210770"_qs, platform::MB_OK);
}

void CCanOpenSheetDlg::SlavesChanged() {
    AssignEntryRegisters(true);
    NumberHeartbeatSlaves(*m_pCopy);
}

void CCanOpenSheetDlg::MappingChanged(tagSLAVEINFO& slave, CEdsCfgData& eds) {
    CountPdosInUse(slave);
    SlavesChanged();
    UpdateParamFlags(slave, eds);
}

void CCanOpenSheetDlg::OnOK() {
    if (!CommitPages())
        return;
    // Zero means that no entry failed; another value is the entry whose row gets selected once its
    // page is in front.
    if (const int entry = CheckEntryRegisters(*m_pCopy)) {
        platform::MessageBoxByKey(u"210773"_qs, platform::MB_OK);
        SetActivePage(m_pSymbol, false);
        m_pSymbol->SelectEntryRow(entry);
        return;
    }
    // After the reset GetModule() has no object to return, so nothing may ask for the module from
    // here on.
    m_pSource->Copy(*m_pCopy);
    m_pCopy.reset();
    theApp.SetProjectModified();
    accept();
}

void SetUpModuleGrid(CVSFlexGrid* grid, const char* headerKey, std::initializer_list<int> widths, int rows) {
    // The designed widths fit the original's narrow dialog font; the texts here need more room.
    constexpr double kWidthScale = 1.6;
    grid->SetRows(1);
    grid->SetColumnHeaders(CanText(headerKey));
    grid->SetCols(int(widths.size()));
    grid->SetFixedRows(1);
    grid->SetFixedCols(0);
    int col = 0;
    // The scaled width is cut to whole twips: 1001 becomes 1601.
    for (int twips : widths)
        grid->SetColWidth(col++, int(twips * kWidthScale));
    grid->SetRows(rows);
}

void RegisterCanOpenModuleSheet() {
    RegisterDialog(CCommModalCfgPage::kCanOpenSheetDialog, [](DialogArgs& args) {
        // The explicit int gives both returns one type, as the lambda's deduced return type
        // requires. The cast below is unchecked, so the opener must pass a CCommCanOpen as its
        // record.
        if (!args.record || !args.edsLibrary)
            return int(platform::IDCANCEL);
        CCanOpenSheetDlg sheet(static_cast<CCommCanOpen*>(args.record), args.edsLibrary, CanText("210772"),
                               args.parent);
        return sheet.DoModal();
    });
}
