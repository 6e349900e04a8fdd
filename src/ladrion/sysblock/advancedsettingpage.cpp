/*
 * Turns the bits of one option word into check boxes and back. OnInitDialog builds the controls,
 * decodes the word into 0/1 members and shows them through DoDataExchange(false); OnOK reads the
 * boxes back and writes a new word into the section passed by reference. That section stays
 * untouched until OnOK. The three model flags taken in the constructor gate their options in both
 * directions, so a bit the model lacks is neither shown as set nor stored.
 */
#include "ladrion/sysblock/advancedsettingpage.h"

#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Keeps a reference to the section, so the caller's object must outlive the page; the hub is only
// queried here.
CAdvancedSettingPage::CAdvancedSettingPage(const CDataManageCenter& hub, tagWordSetting& section)
    : CPropertyPage(SysText("210781")), m_section(section), m_bBattery(hub.IsBatterySupport() != 0),
      m_bFormatForbid(hub.IsFormatForbidSup() != 0), m_bEndMode(hub.IsSupportEndMode() != 0) {}

void CAdvancedSettingPage::OnInitDialog() {
    auto* layout = new QVBoxLayout(this);
    const auto addOption = [this](QLayout* to, int id, const char* key, int noteId, const char* noteKey) {
        to->addWidget(WithControlId(new QCheckBox(SysText(key), this), id));
        auto* note = WithControlId(new QLabel(SysText(noteKey), this), noteId);
        note->setWordWrap(true);
        note->setIndent(20);
        to->addWidget(note);
    };
    addOption(layout, IDC_DATA_BLOCK, "365", 2389, "366");
    addOption(layout, IDC_KEEP_ELEMENTS, "367", 2390, "368");
    addOption(layout, IDC_NO_BATTERY, "369", 1353, "370");
    addOption(layout, IDC_FORBID_FORMAT, "371", 1392, "372");
    auto* order = WithControlId(new QGroupBox(this), 2158);
    // The box and its note are created as children of the page, but adding them to the group's
    // layout moves them into the group, so hiding the group hides both.
    addOption(new QVBoxLayout(order), IDC_BIG_ENDIAN, "373", 2388, "78");
    layout->addWidget(order);
    auto* defaults = WithControlId(new QPushButton(SysText("210945"), this), IDC_DEFAULT);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(defaults);
    layout->addLayout(bottom);
    layout->addStretch();

    const quint16 options = m_section.wValue & 0xFF;
    m_nKeepElements = (options & KeepElements) ? 1 : 0;
    m_nDataBlock = (options & DataBlock) ? 1 : 0;
    // An option the model lacks reads as 0 whatever its bit says: 0x2D sets all but ForbidFormat,
    // yet without m_bEndMode its 0x20 is ignored.
    m_nNoBattery = m_bBattery && (options & NoBattery) ? 1 : 0;
    m_nForbidFormat = m_bFormatForbid && (options & ForbidFormat) ? 1 : 0;
    m_nBigEndian = m_bEndMode && (options & BigEndian) ? 1 : 0;
    for (int id : {int(IDC_NO_BATTERY), 1353})
        findChild<QWidget*>(QString::number(id))->setEnabled(m_bBattery);
    for (int id : {int(IDC_FORBID_FORMAT), 1392})
        findChild<QWidget*>(QString::number(id))->setEnabled(m_bFormatForbid);
    order->setVisible(m_bEndMode);
    // Clears the members and the boxes only; the section keeps its word until OnOK.
    connect(defaults, &QPushButton::clicked, this, [this] {
        m_nNoBattery = m_nKeepElements = m_nDataBlock = m_nForbidFormat = m_nBigEndian = 0;
        DoDataExchange(false);
    });
    DoDataExchange(false);
}

bool CAdvancedSettingPage::DoDataExchange(bool saveAndValidate) {
    const auto box = [this](int id) { return findChild<QCheckBox*>(QString::number(id)); };
    return CDataExchange(saveAndValidate)
        .Check(box(IDC_NO_BATTERY), m_nNoBattery)
        .Check(box(IDC_KEEP_ELEMENTS), m_nKeepElements)
        .Check(box(IDC_DATA_BLOCK), m_nDataBlock)
        .Check(box(IDC_FORBID_FORMAT), m_nForbidFormat)
        .Check(box(IDC_BIG_ENDIAN), m_nBigEndian)
        .Ok();
}

bool CAdvancedSettingPage::OnOK() {
    UpdateData(true);
    // Rebuilt from zero, so only the bits tested below can be set: NoBattery and KeepElements
    // together give 0x01 | 0x04 = 0x05.
    quint16 options = 0;
    if (m_bBattery && m_nNoBattery)
        options |= NoBattery;
    if (m_nKeepElements)
        options |= KeepElements;
    if (m_nDataBlock)
        options |= DataBlock;
    if (m_bFormatForbid && m_nForbidFormat)
        options |= ForbidFormat;
    if (m_bEndMode && m_nBigEndian)
        options |= BigEndian;
    m_section.wValue = options;
    return true;
}
