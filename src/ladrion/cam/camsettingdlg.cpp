/*
 * Edits the four cam records of the system block on a property sheet, three pages to each output
 * pair. A page loads its record into members when it is created and shows them through UpdateData;
 * its OnOK reads the controls back and writes the record at once. The sheet runs the created pages
 * pair by pair, in the order master, execution, stop, and restores all four records if one
 * refuses. The pages of a pair share one record and one flag byte, so each changes its own bits
 * alone. Other code reaches the sheet through the shell's chain of sheet openers.
 */
#include "ladrion/cam/camsettingdlg.h"

#include "ladrion/cam/camcommon.h"
#include "ladrion/shell/sheetseam.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/sysblock/sysblockinfo.h"
#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr quint16 kSoftwareTrigger = 16;
constexpr quint16 kCompareTrigger = 17;
constexpr quint16 kCyclicCount = 65535;
// Bits of one byte, divided among the pages: the master page writes 0x04, the stop page 0x20 and
// 0x80, the execution page the rest. They go through SetFlag, which leaves the other bits as they
// were.
enum : quint8 {
    kFlagSoftStart = 0x01,
    kFlagNotInputStart = 0x02,
    kFlagInternalMaster = 0x04,
    kFlagCyclic = 0x10,
    kFlagSoftStop = 0x20,
    kFlagDelay = 0x40,
    kFlagStopNow = 0x80,
};

QLabel* Label(QWidget* page, int id, const char* key) {
    return WithControlId(new QLabel(CamText(key), page), id);
}

// Radio buttons of one group, each with its id and text key, in the order of the exchanged index.
QList<QAbstractButton*> Radios(QWidget* page, std::initializer_list<std::pair<int, const char*>> buttons) {
    // The group keeps the buttons exclusive, whichever parent the layouts later give them. The
    // exchanged index counts places in the list, not control ids, so reordering the buttons
    // changes what a saved value means.
    auto* group = new QButtonGroup(page);
    QList<QAbstractButton*> list;
    for (const auto& [id, key] : buttons) {
        auto* button = WithControlId(new QRadioButton(CamText(key), page), id);
        group->addButton(button);
        list << button;
    }
    return list;
}

// The text of the key with its printf-style numbers filled in.
QString Formatted(const char* key, int first, int second = 0) {
    // The text serves as the format string, so a translation may hold at most two conversions,
    // both for int; a surplus argument is ignored.
    return QString::asprintf(CamText(key).toUtf8().constData(), first, second);
}

QLineEdit* Edit(QWidget* page, int id) {
    return WithControlId(new QLineEdit(page), id);
}

// X0 .. X7 with the first suffix, then X0 .. X7 with the second: both pages list the trigger inputs alike.
QComboBox* TriggerList(QWidget* page, int id) {
    auto* combo = WithControlId(new QComboBox(page), id);
    // An entry's index is its trigger code: X3 is 3 with the first suffix and 8 + 3 = 11 with the
    // second. Another order would change what stored records mean.
    for (const char* suffix : {"660", "661"})
        for (int input = 0; input < 8; ++input)
            combo->addItem(u"X"_qs + QString::number(input) + u' ' + CamText(suffix));
    return combo;
}

// The trigger code from a mode (0 input, 1 software, 2 compare interrupt) and the list index, and back.
quint16 TriggerCode(int mode, int index) {
    return mode == 0 ? quint16(index) : mode == 2 ? kCompareTrigger : kSoftwareTrigger;
}
// A code that is neither 0 to 15 nor 17 reads as software, so a stored 40 becomes 16 once its page
// is saved.
int TriggerMode(quint16 code) {
    return code <= 15 ? 0 : code == kCompareTrigger ? 2 : 1;
}

void SetFlag(quint8& flags, quint8 bit, bool set) {
    flags = set ? quint8(flags | bit) : quint8(flags & ~bit);
}

QGroupBox* Group(QWidget* page, int id, const char* key, QLayout* content) {
    auto* box = WithControlId(new QGroupBox(CamText(key), page), id);
    box->setLayout(content);
    return box;
}

} // namespace

// Reports a refused value and returns false, so that OnOK can return the call itself. The page may
// be hidden when the sheet's OK reaches it, hence it comes to the front first; the focus is set
// after the message box, which would otherwise take it away.
bool CCamModePage::Fail(QWidget* focus, const QString& message) {
    BringToFront();
    platform::ShowMessageBox(message, platform::MB_OK | platform::MB_ICONWARNING);
    if (focus)
        focus->setFocus();
    m_bFailed = true;
    return false;
}

CCamMasterPage::CCamMasterPage() : CCamModePage(CamText("673")) {}

// Builds the controls, loads the record into the members, then shows them. The toggled handlers
// are connected last, so loading sets off none of them, and EnableLists runs once by hand for the
// first state.
void CCamMasterPage::OnInitDialog() {
    auto* layout = new QVBoxLayout(this);
    m_source = Radios(this, {{IDC_EXTERNAL, "678"}, {IDC_INTERNAL, "679"}});
    m_pExternal = WithControlId(new QComboBox(this), IDC_EXTERNAL_LIST);
    // Lists C236 to C243, C256 to C259 and C248 to C251, in that order. Loading and saving go by
    // the text, not by the index.
    for (int first : {236, 256, 248})
        for (int n = first; n < first + (first == 236 ? 8 : 4); ++n)
            m_pExternal->addItem(u"C"_qs + QString::number(n));
    m_pInternal = WithControlId(new QComboBox(this), IDC_INTERNAL_LIST);
    for (int output = 0; output < 8; ++output)
        m_pInternal->addItem(u"Y"_qs + QString::number(output));
    auto* master = new QGridLayout;
    master->addWidget(m_source[0], 0, 0);
    master->addWidget(m_pExternal, 0, 1);
    master->addWidget(m_source[1], 1, 0);
    master->addWidget(m_pInternal, 1, 1);
    layout->addWidget(Group(this, 2158, "674", master));

    m_pGearNum = Edit(this, IDC_GEAR_NUM);
    m_pGearDen = Edit(this, IDC_GEAR_DEN);
    auto* gear = new QGridLayout;
    gear->addWidget(Label(this, 2388, "849"), 0, 0);
    gear->addWidget(m_pGearNum, 0, 1);
    gear->addWidget(Label(this, 2389, "850"), 1, 0);
    gear->addWidget(m_pGearDen, 1, 1);
    layout->addWidget(Group(this, 2159, "675", gear));

    // Same order as m_longs and the CamModeLong lists in OnInitDialog and OnOK. The index is 2 *
    // side + row, so the slave's travel is 2 * 1 + 1 = 3.
    const int longIds[4] = {IDC_MASTER_PULSES, IDC_MASTER_TRAVEL, IDC_SLAVE_PULSES, IDC_SLAVE_TRAVEL};
    // The master's units on the left, the slave's on the right.
    auto* units = new QGridLayout;
    const struct {
        int header, pulses, travel, range;
        const char *headerKey, *pulsesKey;
    } sides[2] = {{2390, 2391, 2393, 2394, "3986000", "684"}, {2396, 2397, 2398, 2399, "688", "685"}};
    for (int side = 0; side < 2; ++side) {
        const auto& ids = sides[side];
        const int col = 2 * side;
        units->addWidget(Label(this, ids.header, ids.headerKey), 0, col, 1, 2);
        units->addWidget(Label(this, ids.pulses, ids.pulsesKey), 1, col);
        units->addWidget(Label(this, ids.travel, "686"), 2, col);
        units->addWidget(Label(this, ids.range, "687"), 3, col, 1, 2);
        for (int row = 0; row < 2; ++row) {
            QLineEdit*& edit = m_longEdits[size_t(2 * side + row)];
            edit = Edit(this, longIds[2 * side + row]);
            edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(u'0') * 11 + 8);
            units->addWidget(edit, 1 + row, col + 1);
        }
    }
    layout->addWidget(Group(this, 2161, "677", units));

    m_modes = Radios(this, {{IDC_MODE0, "680"}, {IDC_MODE1, "681"}, {IDC_MODE2, "682"}});
    auto* modes = new QVBoxLayout;
    for (QAbstractButton* button : m_modes)
        modes->addWidget(button);
    layout->addWidget(Group(this, 2160, "676", modes));
    layout->addStretch();

    if (m_pCam) {
        CCamSetting& cam = *m_pCam;
        m_nSource = CamFlags(cam) & kFlagInternalMaster ? 1 : 0;
        m_nInternal = m_nSource ? CamMasterNo(cam) : 0;
        m_nOutputMode = CamOutputMode(cam);
        m_nGearNum = CamGearNum(cam);
        m_nGearDen = CamGearDen(cam);
        int i = 0;
        for (CamModeLong which : {CamModeLong::MasterPulses, CamModeLong::MasterTravel,
                                  CamModeLong::SlavePulses, CamModeLong::SlaveTravel})
            m_longs[size_t(i++)] = GetCamModeLong(cam, which);
        // This is -1 for an internal master or a counter that is not listed; the box then shows
        // its first entry, C236.
        const int external =
            m_nSource ? -1 : m_pExternal->findText(u"C"_qs + QString::number(CamMasterNo(cam)));
        m_pExternal->setCurrentIndex(qMax(external, 0));
    }
    UpdateData(false);
    // The output buttons name this page's own outputs.
    m_modes[0]->setText(Formatted("210906", m_nChannel, m_nChannel + 1));
    // The texts are filled in once, so SetChannel must have run before the page is created. On the
    // Y4 page this one gets 4 and 5.
    m_modes[1]->setText(Formatted("210907", m_nChannel, m_nChannel + 1));
    m_modes[2]->setText(Formatted("210908", m_nChannel));
    for (QAbstractButton* button : m_source)
        connect(button, &QAbstractButton::toggled, this, [this] { EnableLists(); });
    EnableLists();
}

void CCamMasterPage::EnableLists() {
    const bool internal = m_source[1]->isChecked();
    m_pInternal->setEnabled(internal);
    m_pExternal->setEnabled(!internal);
}

bool CCamMasterPage::DoDataExchange(bool save) {
    if (!IsCreated())
        return true;
    CDataExchange dx(save);
    // The external list is left out: OnInitDialog selects its entry and OnOK reads its text
    // directly.
    dx.Radio(m_source, m_nSource).ComboIndex(m_pInternal, m_nInternal);
    dx.Number(m_pGearNum, m_nGearNum, 1u, 32767u).Number(m_pGearDen, m_nGearDen, 1u, 32767u);
    for (size_t i = 0; i < 4; ++i)
        dx.Number(m_longEdits[i], m_longs[i]);
    dx.Radio(m_modes, m_nOutputMode);
    return dx.Ok();
}

// Fields that fail the exchange stop this before anything is written. The output conflict is
// checked only after the record has been changed, so a refusal there relies on
// CCamSettingDlg::OnOK to restore it.
bool CCamMasterPage::OnOK() {
    if (!UpdateData(true))
        return m_bFailed = true, false;
    if (!m_pCam)
        return true;
    CCamSetting& cam = *m_pCam;
    if (m_nSource == 1) {
        CamMasterNo(cam) = quint16(m_nInternal);
        SetFlag(CamFlags(cam), kFlagInternalMaster, true);
    } else {
        CamMasterNo(cam) = quint16(m_pExternal->currentText().mid(1).toUInt());
        SetFlag(CamFlags(cam), kFlagInternalMaster, false);
    }
    CamOutputMode(cam) = quint16(m_nOutputMode);
    CamGearNum(cam) = quint16(m_nGearNum);
    CamGearDen(cam) = quint16(m_nGearDen);
    int i = 0;
    for (CamModeLong which : {CamModeLong::MasterPulses, CamModeLong::MasterTravel, CamModeLong::SlavePulses,
                              CamModeLong::SlaveTravel})
        SetCamModeLong(cam, which, m_longs[size_t(i++)]);
    // The master must not be one of the outputs this cam drives (Y(2k+1) is free in pulse-only mode).
    const int master = CamMasterNo(cam);
    // On the Y2 page, master 2 is refused in every mode, and 3 in modes 0 and 1 but not in mode 2.
    // Counters start at 236 and so can't match a channel, which is at most 6.
    if (master == m_nChannel || (master == m_nChannel + 1 && m_nOutputMode != 2))
        return Fail(m_pInternal, QString::asprintf("Y%d-", m_nChannel) + Formatted("210910", master));
    return true;
}

CCamExecCtrlPage::CCamExecCtrlPage() : CCamModePage(CamText("641")) {}

void CCamExecCtrlPage::OnInitDialog() {
    auto* layout = new QVBoxLayout(this);
    m_start =
        Radios(this, {{IDC_START_INPUT, "647"}, {IDC_START_SOFTWARE, "648"}, {IDC_START_COMPARE, "649"}});
    m_pTrigger = TriggerList(this, IDC_TRIGGER_LIST);
    auto* start = new QGridLayout;
    start->addWidget(m_start[0], 0, 0);
    start->addWidget(m_pTrigger, 0, 1);
    start->addWidget(m_start[1], 1, 0);
    start->addWidget(m_start[2], 2, 0);
    layout->addWidget(Group(this, 2158, "642", start));

    m_pTable = WithControlId(new QComboBox(this), IDC_TABLE_LIST);
    m_pTable->addItem(CamText("662"));
    m_pTable->addItem(CamText("663"));
    for (int table = 1; table <= 4; ++table)
        m_pTable->addItem(Formatted("664", table));
    auto* table = new QGridLayout;
    table->addWidget(Label(this, 2388, "650"), 0, 0);
    table->addWidget(m_pTable, 0, 1);
    layout->addWidget(Group(this, 2159, "643", table));

    m_delayMode = Radios(this, {{IDC_DELAY_OFF, "651"}, {IDC_DELAY_ON, "652"}});
    m_pDelay = Edit(this, IDC_DELAY);
    auto* delay = new QGridLayout;
    delay->addWidget(m_delayMode[0], 0, 0);
    delay->addWidget(m_delayMode[1], 1, 0);
    delay->addWidget(Label(this, 2389, "653"), 1, 1);
    delay->addWidget(m_pDelay, 1, 2);
    layout->addWidget(Group(this, 2160, "644", delay));

    m_cycleMode = Radios(this, {{IDC_CYCLIC, "654"}, {IDC_NONCYCLIC, "655"}});
    m_pCount = Edit(this, IDC_COUNT);
    m_pScale = Edit(this, IDC_SCALE);
    auto* cycles = new QGridLayout;
    cycles->addWidget(m_cycleMode[0], 0, 0);
    cycles->addWidget(m_cycleMode[1], 1, 0);
    cycles->addWidget(Label(this, 2390, "656"), 1, 1);
    cycles->addWidget(m_pCount, 1, 2);
    cycles->addWidget(Label(this, 2391, "657"), 2, 0);
    cycles->addWidget(m_pScale, 2, 1);
    cycles->addWidget(Label(this, 2392, "658"), 2, 2);
    layout->addWidget(Group(this, 2161, "645", cycles));
    auto* noteBox = new QVBoxLayout;
    QLabel* note = Label(this, 2393, "659");
    note->setWordWrap(true);
    noteBox->addWidget(note);
    layout->addWidget(Group(this, 2162, "646", noteBox));
    layout->addStretch();

    if (m_pCam) {
        CCamSetting& cam = *m_pCam;
        m_nStartMode = TriggerMode(CamStartTrigger(cam));
        m_nTrigger = m_nStartMode == 0 ? CamStartTrigger(cam) : 0;
        // Stored 0 is entry 0 and stored 10 to 14 are entries 1 to 5: 12 gives 3, and OnOK turns
        // it back with 3 + 9. Values 1 to 9 are held at entry 0, values above 14 at entry 5.
        m_nTable = CamSelect(cam) == 0 ? 0 : qBound(0, int(CamSelect(cam)) - 9, 5);
        m_nDelayMode = CamFlags(cam) & kFlagDelay ? 1 : 0;
        m_nDelay = GetCamModeLong(cam, CamModeLong::DelayPulses);
        m_nCycleMode = CamFlags(cam) & kFlagCyclic ? 0 : 1;
        // OnOK stores 65535 for a cyclic cam, which is outside the field's 1 to 32767, so the
        // field starts at 1 instead.
        m_nCount = m_nCycleMode == 0 ? 1 : CamCycleCount(cam);
        m_nScale = CamSlaveScale(cam);
    }
    UpdateData(false);
    // A change of choice toggles two buttons and so calls the handler twice. EnableControls only
    // reads the present state, and the last call settles it.
    for (const auto* group : {&m_start, &m_delayMode, &m_cycleMode})
        for (QAbstractButton* button : *group)
            connect(button, &QAbstractButton::toggled, this, [this] { EnableControls(); });
    EnableControls();
}

void CCamExecCtrlPage::EnableControls() {
    m_pTrigger->setEnabled(m_start[0]->isChecked());
    m_pDelay->setEnabled(m_delayMode[1]->isChecked());
    m_pCount->setEnabled(m_cycleMode[1]->isChecked());
}

bool CCamExecCtrlPage::DoDataExchange(bool save) {
    if (!IsCreated())
        return true;
    CDataExchange dx(save);
    dx.Radio(m_start, m_nStartMode).ComboIndex(m_pTrigger, m_nTrigger).ComboIndex(m_pTable, m_nTable);
    dx.Radio(m_delayMode, m_nDelayMode).Number(m_pDelay, m_nDelay, 1u, 1000000u);
    dx.Radio(m_cycleMode, m_nCycleMode).Number(m_pCount, m_nCount, 1u, 32767u).Number(m_pScale, m_nScale);
    return dx.Ok();
}

bool CCamExecCtrlPage::OnOK() {
    if (!UpdateData(true))
        return m_bFailed = true, false;
    if (!m_pCam)
        return true;
    CCamSetting& cam = *m_pCam;
    quint8& flags = CamFlags(cam);
    SetFlag(flags, kFlagSoftStart, m_nStartMode == 1);
    // Modes run from 0 to 2, so this bit, like the one above, is set for software alone. A compare
    // start clears both and is told from an input start by trigger code 17.
    SetFlag(flags, kFlagNotInputStart, m_nStartMode != 0 && m_nStartMode != 2);
    CamStartTrigger(cam) = TriggerCode(m_nStartMode, m_nTrigger);
    CamSelect(cam) = quint16(m_nTable == 0 ? 0 : m_nTable + 9);
    SetFlag(flags, kFlagDelay, m_nDelayMode == 1);
    SetCamModeLong(cam, CamModeLong::DelayPulses, m_nDelay);
    SetFlag(flags, kFlagCyclic, m_nCycleMode == 0);
    // Cyclic running is stored twice, as the flag and as this count; loading goes by the flag.
    CamCycleCount(cam) = m_nCycleMode == 0 ? kCyclicCount : quint16(m_nCount);
    CamSlaveScale(cam) = quint16(m_nScale & 0xFFFF);
    // Without its stop page shown, this page checks that start and stop are not the same input.
    if (m_bCheckConflict && CamStartTrigger(cam) == CamStopTrigger(cam) && CamStartTrigger(cam) <= 15)
        return Fail(m_pTrigger, CamText("210909"));
    return true;
}

CCamStopCtrlPage::CCamStopCtrlPage() : CCamModePage(CamText("665")) {}

void CCamStopCtrlPage::OnInitDialog() {
    auto* layout = new QVBoxLayout(this);
    m_stopMode = Radios(this, {{IDC_STOP_AT_END, "668"}, {IDC_STOP_NOW, "669"}});
    auto* mode = new QVBoxLayout;
    for (QAbstractButton* button : m_stopMode)
        mode->addWidget(button);
    layout->addWidget(Group(this, 2158, "666", mode));
    m_triggerMode =
        Radios(this, {{IDC_STOP_INPUT, "670"}, {IDC_STOP_SOFTWARE, "671"}, {IDC_STOP_COMPARE, "672"}});
    m_pTrigger = TriggerList(this, IDC_TRIGGER_LIST);
    auto* trigger = new QGridLayout;
    trigger->addWidget(m_triggerMode[0], 0, 0);
    trigger->addWidget(m_pTrigger, 0, 1);
    trigger->addWidget(m_triggerMode[1], 1, 0);
    trigger->addWidget(m_triggerMode[2], 2, 0);
    layout->addWidget(Group(this, 2159, "667", trigger));
    layout->addStretch();
    if (m_pCam) {
        // The stop mode is bit 0x80 alone, while the trigger choice is recovered from the stored
        // code and not from the soft stop bit.
        m_nStopMode = CamFlags(*m_pCam) & kFlagStopNow ? 1 : 0;
        m_nTriggerMode = TriggerMode(CamStopTrigger(*m_pCam));
        m_nTrigger = m_nTriggerMode == 0 ? CamStopTrigger(*m_pCam) : 0;
    }
    UpdateData(false);
    for (QAbstractButton* button : m_triggerMode)
        connect(button, &QAbstractButton::toggled, this,
                [this] { m_pTrigger->setEnabled(m_triggerMode[0]->isChecked()); });
    m_pTrigger->setEnabled(m_triggerMode[0]->isChecked());
}

bool CCamStopCtrlPage::DoDataExchange(bool save) {
    if (!IsCreated())
        return true;
    CDataExchange dx(save);
    dx.Radio(m_stopMode, m_nStopMode).Radio(m_triggerMode, m_nTriggerMode).ComboIndex(m_pTrigger, m_nTrigger);
    return dx.Ok();
}

bool CCamStopCtrlPage::OnOK() {
    if (!UpdateData(true))
        return m_bFailed = true, false;
    if (!m_pCam)
        return true;
    CCamSetting& cam = *m_pCam;
    SetFlag(CamFlags(cam), kFlagStopNow, m_nStopMode == 1);
    SetFlag(CamFlags(cam), kFlagSoftStop, m_nTriggerMode != 0 && m_nTriggerMode != 2);
    CamStopTrigger(cam) = TriggerCode(m_nTriggerMode, m_nTrigger);
    // If the execution page is created, its OnOK has already run, so the start trigger compared
    // here is the new one. Codes above 15 may match, because software or a compare interrupt may
    // both start and stop a cam.
    if (CamStartTrigger(cam) == CamStopTrigger(cam) && CamStopTrigger(cam) <= 15)
        return Fail(m_pTrigger, CamText("210909"));
    return true;
}

// Builds the categories Y0, Y2, Y4 and Y6 with three pages each. The pages keep pointers into
// info->CamSetting, so info must outlive the sheet; without info no page is given a record.
CCamSettingDlg::CCamSettingDlg(const QString& title, tagSysBlockInfo* info, bool editable, QWidget* parent,
                               int startPage)
    : CPropertySheet(title, parent, startPage), m_pInfo(info), m_bEditable(editable) {
    SetLook(LookTree, 200);
    const int root = AddCategory(CamText("3986001"), ImageCategory, ImageCategoryOpen);
    for (int pair = 0; pair < 4; ++pair) {
        const int category =
            AddCategory(u"Y"_qs + QString::number(2 * pair), ImageCategory, ImageCategoryOpen, root);
        CCamModePage* pages[3] = {&m_master[size_t(pair)], &m_exec[size_t(pair)], &m_stop[size_t(pair)]};
        for (CCamModePage* page : pages) {
            AddPage(page, category, ImagePage, ImagePageSelected);
            if (m_pInfo && size_t(pair) < m_pInfo->CamSetting.size())
                page->SetCam(&m_pInfo->CamSetting[size_t(pair)]);
        }
        m_master[size_t(pair)].SetChannel(2 * pair);
    }
    if (QPushButton* ok = GetButton(IDOK))
        ok->setEnabled(m_bEditable);
}

void CCamSettingDlg::OnOK() {
    if (!m_bEditable)
        return;
    // A refusal keeps every record as it was, so that Cancel afterwards leaves nothing half written.
    std::array<CCamSetting, 4> kept;
    // All four records are copied, since earlier pairs have already written theirs by the time a
    // later page refuses.
    if (m_pInfo)
        kept = m_pInfo->CamSetting;
    for (size_t pair = 0; pair < 4; ++pair) {
        CCamModePage* pages[3] = {&m_master[pair], &m_exec[pair], &m_stop[pair]};
        for (CCamModePage* page : pages) {
            // A page that was not created has loaded nothing from its record, and its OnOK would
            // overwrite the record with the members' defaults.
            if (!page->IsCreated())
                continue;
            page->SetFailed(false);
            // The check needs both triggers in their final form. A created stop page runs next and
            // compares them itself; otherwise the stored stop trigger stands and the execution
            // page can compare at once.
            if (page == &m_exec[pair])
                m_exec[pair].SetCheckConflict(!m_stop[pair].IsCreated());
            if (!page->OnOK()) {
                if (m_pInfo)
                    m_pInfo->CamSetting = kept;
                // Without accept the sheet stays open, with the typed values still in the fields.
                return;
            }
        }
    }
    // Every complete OK counts as a change; the system block is written when the project is saved.
    theApp.SetProjectModified();
    accept();
}

void RegisterCamSettingSheet() {
    // The former opener is known only once SetSheetOpener has returned, yet the handler passed to
    // it needs that opener. Both share this heap slot: the lambda holds a pointer to it, and the
    // assignment fills it afterwards.
    auto previous = std::make_shared<SheetOpener>();
    *previous = SetSheetOpener([previous](const SheetRequest& request) -> int {
        if (request.sheet != SettingsSheet::CamSetting)
            return *previous ? (*previous)(request) : int(platform::IDCANCEL);
        if (!request.settings)
            return platform::IDCANCEL;
        // An empty title key falls back to 210836. The temporary behind constData lives until the
        // constructor call has ended, so CamText reads valid text.
        CCamSettingDlg sheet(
            CamText(request.titleKey.isEmpty() ? "210836" : request.titleKey.toLatin1().constData()),
            request.settings, !request.readOnly);
        return sheet.DoModal();
    });
}
