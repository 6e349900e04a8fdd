/*
 * Edits the registers, modes and calibration of a temperature module, one channel at a time. The
 * constructor builds the controls; OnInitDialog fetches limits, modes and defaults, unlocks the
 * channel fields and sets m_bOpened once all of that has succeeded. The fields hold just the
 * channel m_nShown: ShowChannel loads it from m_module and StoreChannel checks it and writes it
 * back, so a page turn has to store before it moves on. OnOK stores the module registers and the
 * channel still on view.
 */
#include "ladrion/sysblock/analogtcdlg.h"

#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Temperatures in 0.1 degree: the 16-bit range.
constexpr int kLowestTemperature = -32768;
constexpr int kHighestTemperature = 32767;
// A label takes its field's id plus 100, so it can be found from the field alone: IDC_NTC is 1021
// and its label 1121.
constexpr int kLabelIdOffset = 100;

} // namespace

CAnalogTCDlg::CAnalogTCDlg(const SpecModal* module, ISpecModalDobrin* description, QWidget* parent)
    : CAnalogModuleDlgBase(IDD, *module, description, parent), m_bNtc(module->wId == kNtcModule) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);

    auto* moduleGroup = new QGroupBox(client);
    auto* moduleGrid = new QGridLayout(moduleGroup);
    m_pIdentify = AddDItem(moduleGrid, 0, 0, 1101, 1201, IDC_IDENTIFY, "48");
    m_pVersion = AddDItem(moduleGrid, 1, 0, 1102, 1202, IDC_VERSION, "49");
    m_pError = AddDItem(moduleGrid, 2, 0, 1103, 1203, IDC_ERROR, "50");
    m_pCold = AddDItem(moduleGrid, 3, 0, 1104, 1204, IDC_COLD_JUNCTION, "511");
    for (QLineEdit* edit : {m_pIdentify, m_pVersion, m_pError, m_pCold})
        AcceptDigitsOnly(edit);
    layout->addWidget(moduleGroup);

    auto* channelGroup = new QGroupBox(client);
    auto* grid = new QGridLayout(channelGroup);
    m_pPrevious = AddPageButton(IDC_PREV, false);
    m_pNext = AddPageButton(IDC_NEXT, true);
    m_pCaption = WithControlId(new QLabel(channelGroup), IDC_CAPTION);
    m_pCaption->setAlignment(Qt::AlignCenter);
    auto* pager = new QHBoxLayout;
    pager->addWidget(m_pPrevious);
    pager->addWidget(m_pCaption, 1);
    pager->addWidget(m_pNext);
    grid->addLayout(pager, 0, 0, 1, 3);
    grid->addWidget(WithControlId(new QLabel(SysText("512"), channelGroup), IDC_MODE + kLabelIdOffset), 1, 0);
    m_pMode = WithControlId(new QComboBox(channelGroup), IDC_MODE);
    m_pMode->setEnabled(false);
    grid->addWidget(m_pMode, 1, 2);
    m_pAverage = AddValueItem(grid, 2, 0, IDC_AVERAGE + kLabelIdOffset, IDC_AVERAGE, "405");
    m_pAverageD = AddDItem(grid, 3, 0, IDC_AVG_D + kLabelIdOffset, IDC_AVG_D + 200, IDC_AVG_D, "513");
    m_pCurrentD = AddDItem(grid, 4, 0, IDC_CUR_D + kLabelIdOffset, IDC_CUR_D + 200, IDC_CUR_D, "514");
    const char* keys[4] = {"515", "516", "517", "518"};
    for (int i = 0; i < 4; ++i)
        m_calibration[size_t(i)] =
            AddValueItem(grid, 5 + i, 0, IDC_STD1 + i + kLabelIdOffset, IDC_STD1 + i, keys[i]);
    m_pNtc = AddValueItem(grid, 9, 0, IDC_NTC + kLabelIdOffset, IDC_NTC, "25");
    m_pNtc->hide();
    GetDlgItem(IDC_NTC + kLabelIdOffset)->hide();
    // The channel fields stay disabled until OnInitDialog has its limits and finds at least one
    // channel.
    for (QLineEdit* edit : Items())
        edit->setEnabled(false);
    layout->addWidget(channelGroup);

    auto* note = WithControlId(new QLabel(client), IDC_NOTE);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* row = MakeOkCancelRow(this, client);
    auto* assign = WithControlId(new QPushButton(client), IDC_AUTO_ASSIGN);
    row->insertWidget(0, assign);
    layout->addLayout(row);

    connect(assign, &QPushButton::clicked, this, [this] { OnAutoAssign(); });
    connect(m_pMode, &QComboBox::currentIndexChanged, this, [this] { OnModeChange(); });
    // The callback gets the channel to store and the one to show; its false result reports that a
    // check refused the channel on view.
    const auto page = [this](bool next) {
        Page(
            m_nShown, m_module.GetChannelCount(), next, [this](int s, int n) { return SwitchChannel(s, n); },
            m_pPrevious, m_pNext, [this] { RenewCaption(); });
    };
    connect(m_pPrevious, &QToolButton::clicked, this, [page] { page(false); });
    connect(m_pNext, &QToolButton::clicked, this, [page] { page(true); });
    FitClient(420);
}

// The fields that are enabled and disabled together with the mode. m_pNtc is left out, since
// OnModeChange switches it by visibility.
std::vector<QLineEdit*> CAnalogTCDlg::Items() const {
    std::vector<QLineEdit*> items{m_pAverage, m_pAverageD, m_pCurrentD};
    items.insert(items.end(), m_calibration.begin(), m_calibration.end());
    return items;
}

bool CAnalogTCDlg::OnInitDialog() {
    if (!CAnalogModuleDlgBase::OnInitDialog())
        return false;
    SetModuleCaption();
    SetText(IDC_NOTE, "520");
    SetText(IDC_AUTO_ASSIGN, "59");
    SetText(IDOK, "62");
    SetText(IDCANCEL, "63");
    FitDesign(420);
    // An early return from here on still opens the dialog but leaves m_bOpened false, and OnOK
    // then closes it without storing anything.
    if (!FetchDRange())
        return true;
    int closedIn = 0, closedOut = 0;
    QList<quint16> modes, outModes;
    QStringList keys, outKeys;
    if (!m_pDescription ||
        !m_pDescription->GetChannelModes(m_module.strName, closedIn, closedOut, modes, keys, outModes,
                                         outKeys) ||
        !m_pDescription->GetChannelDefaults(m_module.strName, m_nLow, m_nHigh, m_nDefaultAverage)) {
        platform::MessageBoxByKey(u"210394"_qs, platform::MB_OK);
        return true;
    }
    m_nClosed = closedIn;
    {
        // Adding entries to an empty combo box changes its current index. Without the blocker
        // OnModeChange would run on a half-filled list and write defaults into the fields.
        const QSignalBlocker block(m_pMode);
        FillModeList(m_pMode, modes, keys);
    }
    m_strError = NodeText(m_module.M[3]);
    m_strCold = NodeText(m_module.M[4]);
    m_strIdentify = NodeText(m_module.M[1]);
    m_strVersion = NodeText(m_module.M[2]);
    // Label, companion control and edit field disappear together when M[4] carries the id 0xFFFF.
    for (int id : {1104, 1204, int(IDC_COLD_JUNCTION)})
        GetDlgItem(id)->setVisible(HasColdJunction());
    if (m_module.GetChannelCount() > 0) {
        m_pMode->setEnabled(true);
        for (QLineEdit* edit : Items())
            edit->setEnabled(true);
        // Three characters are enough for 256, the highest average StoreChannel accepts.
        m_pAverage->setMaxLength(3);
        for (QLineEdit* edit : m_calibration)
            edit->setMaxLength(5);
        // Has to follow the enabling above: for a closed channel, OnModeChange, called from
        // ShowChannel, disables the fields again.
        ShowChannel();
        RenewCaption();
    }
    DoDataExchange(false);
    m_bOpened = true;
    return true;
}

// Moves the four module registers only; the channel fields travel through ShowChannel and
// StoreChannel.
bool CAnalogTCDlg::DoDataExchange(bool saveAndValidate) {
    CDataExchange dx(saveAndValidate);
    dx.Text(m_pError, m_strError, 4).Text(m_pCold, m_strCold, 4);
    dx.Text(m_pIdentify, m_strIdentify, 4).Text(m_pVersion, m_strVersion, 4);
    return dx.Ok();
}

void CAnalogTCDlg::RenewCaption() {
    m_pCaption->setText(platform::FormatText(SysText("210401"), m_nShown + 1));
    RenewPageButtons(m_nShown, m_module.GetChannelCount(), m_pPrevious, m_pNext);
}

// Runs from the combo box and directly from ShowChannel; the comparison with m_nLastMode makes a
// second call for the same mode harmless to typed values. m_nLastMode starts at -1, which no
// quint16 mode equals, so the first mode is always handled.
void CAnalogTCDlg::OnModeChange() {
    const std::optional<quint16> mode = SelectedMode(m_pMode);
    if (!mode || *mode == m_nLastMode)
        return;
    m_nLastMode = *mode;
    const bool open = *mode != m_nClosed;
    for (QLineEdit* edit : Items())
        edit->setEnabled(open);
    const bool ntc = UsesNtc(*mode);
    m_pNtc->setText(ntc ? u"3950"_qs : QString());
    m_pNtc->setVisible(ntc);
    GetDlgItem(IDC_NTC + kLabelIdOffset)->setVisible(ntc);
    if (!open)
        return;
    // Both pairs get the same range, so the measured points start equal to the standard ones:
    // limits 0 and 1000 give 0, 1000, 0, 1000. Earlier calibration texts are replaced, as they
    // belonged to another mode.
    const int points[4] = {m_nLow, m_nHigh, m_nLow, m_nHigh};
    for (size_t i = 0; i < 4; ++i)
        m_calibration[i]->setText(QString::number(points[i]));
    // Unlike the calibration, an average already entered survives a change of mode.
    if (m_pAverage->text().isEmpty())
        m_pAverage->setText(QString::number(m_nDefaultAverage));
}

// A negative index skips its half. Storing comes first because StoreChannel writes to m_nShown;
// after the assignment the old texts would land in the new channel.
bool CAnalogTCDlg::SwitchChannel(int store, int show) {
    if (store >= 0 && !StoreChannel())
        return false;
    if (show >= 0) {
        m_nShown = show;
        ShowChannel();
    }
    return true;
}

// Returns false only when a check fails, and until then the channel is untouched. A closed mode
// needs no checks, as its fields are not stored.
bool CAnalogTCDlg::StoreChannel() {
    const std::optional<quint16> mode = SelectedMode(m_pMode);
    if (!mode) // a stored mode the list lacks, or no list: the channel keeps what it has
        return true;
    const bool open = *mode != m_nClosed;
    QHash<QLineEdit*, QString> texts;
    const auto& [std1, std2, meas1, meas2] = m_calibration;
    if (open) {
        // The first seven entries test a field against fixed limits, the average for example
        // against 1 to 256. The last two compare the points of a pair with each other: standard 1
        // with 2, measured 1 with 2.
        std::vector<ChannelCheck> checks = {{m_pAverage, 1, 256, "210648"},
                                            {m_pAverageD, m_nFirstD, m_nLastD},
                                            {m_pCurrentD, m_nFirstD, m_nLastD},
                                            {std1, kLowestTemperature, kHighestTemperature, "210402"},
                                            {std2, kLowestTemperature, kHighestTemperature, "210403"},
                                            {meas1, kLowestTemperature, kHighestTemperature, "210404"},
                                            {meas2, kLowestTemperature, kHighestTemperature, "210405"},
                                            {std1, 0, 0, "210406", std2, ChannelCheck::NotBelow},
                                            {meas1, 0, 0, "210407", meas2, ChannelCheck::NotBelow}};
        if (UsesNtc(*mode))
            checks.push_back({m_pNtc, 2000, 6000, "210428"});
        if (!RunChannelChecks(checks, texts))
            return false;
    }
    SpecChannel& channel = m_module.arrChannels[size_t(m_nShown)];
    channel.nodes[0].wValue = *mode;
    // Every parameter node is first marked unused. A closed channel stays that way, and an open
    // one has its nodes filled again below, so nothing of the former mode lingers.
    for (int n : {2, 3, 4, 5, 6, 7, 8, 11})
        channel.nodes[size_t(n)].byUsed = 0;
    if (open) {
        StoreNode(channel.nodes[2], texts.value(m_pAverage));
        StoreNode(channel.nodes[3], texts.value(m_pAverageD));
        StoreNode(channel.nodes[4], texts.value(m_pCurrentD));
        // Calibration entry i belongs to node 5 + i: measured 1 is entry 2 and goes to node 7.
        for (size_t i = 0; i < 4; ++i)
            StoreNode(channel.nodes[5 + i], texts.value(m_calibration[i]));
        // In a mode without thermistor m_pNtc was not checked and has no entry in texts, so the
        // lookup yields an empty string.
        StoreNode(channel.nodes[11], texts.value(m_pNtc));
    }
    return true;
}

// The mode comes first: OnModeChange fills in defaults for a new mode, and the stored texts must
// then overwrite them. In the reverse order each turn to a channel with another mode would lose
// its calibration.
void CAnalogTCDlg::ShowChannel() {
    const SpecChannel& channel = m_module.arrChannels[size_t(m_nShown)];
    if (SelectMode(m_pMode, channel.nodes[0].wValue))
        OnModeChange();
    m_pAverage->setText(NodeText(channel.nodes[2]));
    m_pAverageD->setText(NodeText(channel.nodes[3]));
    m_pCurrentD->setText(NodeText(channel.nodes[4]));
    for (size_t i = 0; i < 4; ++i)
        m_calibration[i]->setText(NodeText(channel.nodes[5 + i]));
    m_pNtc->setText(NodeText(channel.nodes[11]));
}

void CAnalogTCDlg::OnOK() {
    if (!m_bOpened) {
        CAnalogModuleDlgBase::OnOK();
        return;
    }
    if (!UpdateData(true))
        return;
    // All registers are read into locals before the first node is written, so a refused field
    // leaves the module nodes as they were.
    QString error, cold, identify, version;
    if (!ReadD(m_pError, error) || (HasColdJunction() && !ReadD(m_pCold, cold)) ||
        !ReadD(m_pIdentify, identify) || !ReadD(m_pVersion, version))
        return;
    StoreNode(m_module.M[3], error);
    if (HasColdJunction())
        StoreNode(m_module.M[4], cold);
    StoreNode(m_module.M[1], identify);
    StoreNode(m_module.M[2], version);
    // Only the channel on view is still unsaved; the others were stored when their page was left.
    if (m_module.GetChannelCount() > 0 && !StoreChannel())
        return;
    CAnalogModuleDlgBase::OnOK();
}

// Numbers the other registers upwards from the identification register, which therefore must be
// filled in. The results go to the fields and to m_module's hidden channels through
// AssignConsecutiveD; UpdateData comes first because the closing DoDataExchange(false) would
// otherwise put old texts over typed ones.
void CAnalogTCDlg::OnAutoAssign() {
    if (!UpdateData(true))
        return;
    QString identify;
    if (!ReadD(m_pIdentify, identify))
        return;
    if (identify.isEmpty()) {
        platform::MessageBoxByKey(u"210428"_qs, platform::MB_OK);
        CDataExchange::FocusAndSelect(m_pIdentify);
        return;
    }
    std::vector<QString*> moduleTexts{&m_strVersion, &m_strError};
    if (HasColdJunction())
        moduleTexts.push_back(&m_strCold);
    // The channel on view may differ from its stored nodes, so its field texts and its selected
    // mode are handed over separately; the pointers in shown refer to these two locals.
    QString average = m_pAverageD->text(), current = m_pCurrentD->text();
    ShownChannelTexts shown;
    if (m_module.GetChannelCount() > 0) {
        shown.position = m_nShown;
        const std::optional<quint16> mode = SelectedMode(m_pMode);
        shown.open = mode && *mode != m_nClosed;
        shown.items = {&average, &current};
    }
    // With identification register 100, numbering starts at 101 and is bounded by m_nLastD.
    AssignConsecutiveD(m_module, RangedValue(identify) + 1, m_nLastD, moduleTexts, m_nClosed, m_nClosed,
                       shown, {}, true);
    m_pAverageD->setText(average);
    m_pCurrentD->setText(current);
    DoDataExchange(false);
}
