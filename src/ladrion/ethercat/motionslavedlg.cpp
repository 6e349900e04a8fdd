/*
 * Puts the settings sheet of one motion slave together and carries its edits through to the
 * record. The constructor copies the record and gives the pages a reference to that one copy, so
 * what one page writes another can read. OnOK has the created pages store themselves in order and
 * assigns the copy back only when none has refused. The page base class adds helpers for texts and
 * register ranges.
 */
#include "ladrion/ethercat/motionslavedlg.h"

#include "ladrion/ethercat/motionslavebasepage.h"
#include "ladrion/ethercat/motionslavemotionpage.h"
#include "ladrion/ethercat/motionslaveoriginpage.h"
#include "ladrion/ethercat/motionslavepdopage.h"
#include "ladrion/ethercat/motionslavestartuppage.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"

#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>

bool CMotionSlavePage::ElementRange(const QString& letters, int& first, int& last) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    // The data center's hardware is preferred and the application's own is the fallback. With
    // neither, the result is false and the bounds are left untouched.
    IHardwareDobrin* hardware =
        hub && hub->GetHardwareDobrin() ? hub->GetHardwareDobrin() : theApp.GetHardwareDobrin();
    int base = 10;
    return hardware && hardware->GetSoftElementRange(letters, 10, first, last, base);
}

QString CMotionSlavePage::Text(const char* key) {
    return g_language.GetString(QString::fromLatin1(key));
}

QString CMotionSlaveDlg::UnitText(quint32 axisFlags) {
    switch ((axisFlags >> tagMotionSlave::kUnitShift) & 0x7) {
    case 0:
        return g_language.GetString(u"210851"_qs);
    case 1:
        return g_language.GetString(u"210852"_qs);
    case 2:
        return g_language.GetString(u"210853"_qs);
    default:
        return {};
    }
}

CMotionSlaveDlg::CMotionSlaveDlg(const QString& caption, tagMotionSlave& slave, CESICfgData* description,
                                 QWidget* parent, int firstPage)
    : CPropertySheet(caption, parent, firstPage), m_slave(slave), m_copy(slave) {
    SetLook(LookTree, 140);
    const int category = AddCategory(g_language.GetString(u"210296"_qs), ImageCategory, ImageCategoryOpen);
    const quint32 type = m_copy.GetSlaveType();
    const auto add = [&](int resource, CMotionSlavePage* page) {
        m_pages.emplace_back(resource, page);
        AddPage(page, category, ImagePage, ImagePageSelected);
    };
    // Types 0 to 2 have a base page, with axis numbers up to 16 for type 0 and up to 32 for the
    // others. Only type 0 gets the startup and PDO pages.
    if (type <= 2)
        add(CMotionSlaveBasePage::IDD, new CMotionSlaveBasePage(m_copy, description, type == 0 ? 16 : 32));
    add(CMotionSlaveMotionPage::IDD, new CMotionSlaveMotionPage(m_copy, description));
    add(CMotionSlaveOriginPage::IDD, new CMotionSlaveOriginPage(m_copy, description));
    if (type == 0) {
        add(CMotionSlaveStartupPage::IDD, new CMotionSlaveStartupPage(m_copy, description));
        add(CMotionSlavePDOPage::IDD, new CMotionSlavePDOPage(m_copy, description));
    }
}

void CMotionSlaveDlg::SetStoreAllowed(bool allowed) {
    m_bStoreAllowed = allowed;
    if (QPushButton* ok = GetButton(IDOK))
        ok->setEnabled(allowed);
}

CMotionSlavePage* CMotionSlaveDlg::FindPage(int resource) const {
    for (const auto& [id, page] : m_pages)
        if (id == resource)
            return page;
    return nullptr;
}

void CMotionSlaveDlg::showEvent(QShowEvent* event) {
    CPropertySheet::showEvent(event);
    if (QTreeWidget* tree = GetNavigationTree())
        tree->setRootIsDecorated(true);
    // SetStoreAllowed may have run before the button existed, so its state is applied again here.
    if (QPushButton* ok = GetButton(IDOK))
        ok->setEnabled(m_bStoreAllowed);
}

void CMotionSlaveDlg::OnOK() {
    if (!m_bStoreAllowed)
        return;
    for (const auto& [resource, page] : m_pages) {
        // A page that was never created has no controls to read; its values in the copy are still
        // those of the record.
        if (!page->IsCreated())
            continue;
        page->SetError(false);
        page->Store();
        if (page->GetError()) {
            // The motion page's refusals concern fields of the page being shown.
            if (resource != CMotionSlaveMotionPage::IDD)
                page->BringToFront();
            // Pages stored before the refusal have changed the copy, but the record itself is
            // still as it was.
            return;
        }
    }
    m_slave = m_copy;
    theApp.SetProjectModified();
    accept();
}
