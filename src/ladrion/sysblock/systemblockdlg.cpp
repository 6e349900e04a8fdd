/*
 * Assembles the system block sheet from the pages that suit the model and commits their edits
 * together. MakePage binds each page to the sheet's working copy, m_rows remembers which row each
 * page index stands for, and OnOK transfers the copy once the pages have accepted. Optional pages
 * come from factories, which must be registered before a sheet is constructed, because the
 * constructor asks for them only once.
 */
#include "ladrion/sysblock/systemblockdlg.h"

#include "ladrion/shell/languagemanager.h"
#include "ladrion/shell/sheetseam.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/sysblock/advancedsettingpage.h"
#include "ladrion/sysblock/inputfilterpage.h"
#include "ladrion/sysblock/inputpointpage.h"
#include "ladrion/sysblock/outputtablepage.h"
#include "ladrion/sysblock/saveareapage.h"
#include "ladrion/sysblock/settingtimepage.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "platform/messagebox.h"

#include <QPushButton>

#include <map>
#include <memory>

namespace {

// A function-local static is created on first use, so a registration that runs during static
// initialisation finds the map ready.
std::map<SysBlockPage, SysBlockPageFactory>& OptionalPages() {
    static std::map<SysBlockPage, SysBlockPageFactory> factories;
    return factories;
}

// The filter mode decides both the page and the section it edits. Modes 100, 101, 103 and 105 work
// on NumberFilter3, the others on NumberFilter; the section not chosen gets no page and is
// committed as it was copied.
CPropertyPage* MakeInputFilterPage(const CDataManageCenter& hub, tagSysBlockSections& sections) {
    switch (hub.GetFilterMode()) {
    case 100:
    case 101:
        return new CInputFilterPage3(hub, sections.NumberFilter3);
    case 103:
    case 105:
        return new CInputFilterPage4(sections.NumberFilter3);
    default:
        return new CInputFilterPage(hub, sections.NumberFilter);
    }
}

// The page of the row for this model, or null when the model does not offer it.
CPropertyPage* MakePage(SysBlockPage row, const CDataManageCenter& hub, tagSysBlockSections& sections) {
    // There is no default label, so that compilers can warn about an enumerator without a case.
    // The optional rows leave the switch and are decided below.
    switch (row) {
    case SysBlockPage::SaveArea:
        return new CSaveAreaPage(hub, sections.BatteryInfo);
    case SysBlockPage::OutputTable:
        return new COutputTablePage(hub, sections.OutputPoint);
    case SysBlockPage::SettingTime:
        return new CSettingTimePage(hub, sections.CheckTime, sections.DogTime, sections.ScanTime);
    case SysBlockPage::InputFilter:
        return MakeInputFilterPage(hub, sections);
    case SysBlockPage::InputPoint:
        return new CInputPointPage(hub, sections.InputPoint);
    case SysBlockPage::AdvancedSetting:
        return new CAdvancedSettingPage(hub, sections.AdvanceSetting);
    case SysBlockPage::IntPriority:
    case SysBlockPage::CommModal:
    case SysBlockPage::MDIConfig:
        break;
    }
    // An optional row needs both the model's support and a registered factory. If either is
    // missing the result is null and the constructor leaves the row out.
    const bool offered = (row == SysBlockPage::IntPriority && hub.IsIntPriSupport()) ||
                         (row == SysBlockPage::CommModal && hub.IsCommModalSupport()) ||
                         (row == SysBlockPage::MDIConfig && hub.IsMDIConfigSupport());
    const auto factory = OptionalPages().find(row);
    return offered && factory != OptionalPages().end() ? factory->second(hub, sections) : nullptr;
}

// The constructor walks this array, so it sets the order of the pages. A new row has to be listed
// here as well as in the enumeration, or its page is never built.
constexpr SysBlockPage kRowOrder[] = {
    SysBlockPage::SaveArea,    SysBlockPage::OutputTable, SysBlockPage::SettingTime,
    SysBlockPage::InputFilter, SysBlockPage::InputPoint,  SysBlockPage::AdvancedSetting,
    SysBlockPage::IntPriority, SysBlockPage::CommModal,   SysBlockPage::MDIConfig};

} // namespace

// Registering a row again replaces its earlier factory; sheets already open keep their pages.
void RegisterSystemBlockPage(SysBlockPage row, SysBlockPageFactory factory) {
    if (factory)
        OptionalPages()[row] = std::move(factory);
    else
        OptionalPages().erase(row);
}

// The working copy is made in the initialiser list because the pages built in the body are bound
// to it.
CSystemBlockDlg::CSystemBlockDlg(const QString& caption, tagSysBlockInfo& record,
                                 const CDataManageCenter& hub, QWidget* parent, int startPage)
    : CPropertySheet(caption, parent, startPage), m_pRecord(&record), m_sections(record) {
    SetLook(LookTree, NavigationWidth(IsChineseLanguage()));
    const int category = AddCategory(g_language.GetString(u"210296"_qs));
    for (SysBlockPage row : kRowOrder) {
        if (CPropertyPage* page = MakePage(row, hub, m_sections)) {
            AddPage(page, category);
            // Appended only together with a page, so m_rows[i] is the row of page i. If interrupt
            // priority is not offered but communication modules are, index 6 is CommModal.
            m_rows.push_back(row);
        }
    }
    // Room for the largest page, so that the sheet keeps its size while pages are built.
    setMinimumSize(700, 560);
    // The sheet starts read-only; the opener enables it after construction.
    SetEditable(false);
}

CSystemBlockDlg::~CSystemBlockDlg() = default;

void CSystemBlockDlg::SetEditable(bool editable) {
    m_bEditable = editable;
    GetButton(IDOK)->setEnabled(editable);
}

// Returns null for a row that has no page in this sheet.
CPropertyPage* CSystemBlockDlg::GetRowPage(SysBlockPage row) const {
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i] == row)
            return GetPage(int(i));
    return nullptr;
}

// The flag is tested here too, so the record is protected even if OK arrives other than by the
// disabled button. When a page refuses, the sheet stays open and the record is unchanged.
void CSystemBlockDlg::OnOK() {
    if (!m_bEditable || !CommitPages())
        return;
    m_sections.CommitTo(*m_pRecord);
    // Every complete OK counts as a change; the system block file is written when the project is saved.
    theApp.SetProjectModified();
    accept();
}

void RegisterSystemBlockSheet() {
    // The opener being replaced is known only after SetSheetOpener returns, when the lambda
    // already exists. The lambda therefore captures a shared holder, which the assignment fills
    // afterwards.
    auto previous = std::make_shared<SheetOpener>();
    *previous = SetSheetOpener([previous](const SheetRequest& request) -> int {
        // Requests for other sheets are passed on, or answered with cancel when there was no
        // earlier opener.
        if (request.sheet != SettingsSheet::SystemBlock)
            return *previous ? (*previous)(request) : int(platform::IDCANCEL);
        CDataManageCenter* hub = theApp.GetDataCenter();
        if (!request.settings || !hub)
            return platform::IDCANCEL;
        const QString caption =
            g_language.GetString(request.titleKey.isEmpty() ? u"210050"_qs : request.titleKey);
        CSystemBlockDlg sheet(caption, *request.settings, *hub, nullptr, request.startPage);
        sheet.SetEditable(!request.readOnly);
        return sheet.DoModal();
    });
}
