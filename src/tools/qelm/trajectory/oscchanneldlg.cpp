/*
 * Picks one parameter of a module and a curve colour, and hands the choice back in m_param. The
 * group list drives the parameter list, which is refilled when another group is chosen. Each
 * parameter item carries its channel and address packed into one integer; preselection searches
 * for that integer and OnOK takes it apart again. When a channel is edited, m_param must be filled
 * before the dialog initialises, because the lists and the colour button start from it.
 */
#include "tools/qelm/trajectory/oscchanneldlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"
#include "platform/widgets/chart/chartdefs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qelm {

namespace {

constexpr int kChannelShift = 16;

} // namespace

COscChannelDlg::COscChannelDlg(CQelmModuleData* module, bool addMode, QWidget* parent)
    : CScrollDialog(IDD, parent), m_pModule(module), m_bAddMode(addMode) {
    m_nFontInc = 1;
    QWidget* client = GetClient();
    m_pGroups = WithControlId(new QComboBox(client), IDC_GROUP);
    m_pParams = WithControlId(new QComboBox(client), IDC_PARAMETER);
    m_pColour = WithControlId(new QPushButton(client), IDC_COLOUR);
    // Needed for the button to paint its background from the palette colour that ShowColour sets.
    m_pColour->setAutoFillBackground(true);
    QGridLayout* grid = MakeLabelledRows(
        client,
        {{IDC_GROUP_LABEL, m_pGroups}, {IDC_PARAMETER_LABEL, m_pParams}, {IDC_COLOUR_LABEL, m_pColour}});
    auto* layout = new QVBoxLayout(client);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(client->sizeHint().expandedTo(QSize(365, 200)));
    connect(m_pGroups, &QComboBox::currentIndexChanged, this, [this] { FillParameters(); });
    connect(m_pColour, &QPushButton::clicked, this, [this] { OnColour(); });
}

bool COscChannelDlg::OnInitDialog() {
    m_bResizable = true;
    if (!CScrollDialog::OnInitDialog())
        return false;
    ShowColour();
    // The title has to be chosen before FillParameters runs, as that sets m_bAddMode once it has
    // found the edited channel.
    setWindowTitle(Text(m_bAddMode ? "1003" : "1004"));
    static_cast<QLabel*>(GetDlgItem(IDC_GROUP_LABEL))->setText(Text("1062"));
    static_cast<QLabel*>(GetDlgItem(IDC_PARAMETER_LABEL))->setText(Text("1006"));
    static_cast<QLabel*>(GetDlgItem(IDC_COLOUR_LABEL))->setText(Text("1008"));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(Text("62"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(Text("63"));
    FillGroups();
    FillParameters();
    return true;
}

void COscChannelDlg::FillGroups() {
    // Without the blocker, the first item added would become current and start FillParameters on a
    // half-filled list. OnInitDialog calls it once afterwards instead.
    const QSignalBlocker blocker(m_pGroups);
    m_pGroups->clear();
    int preselect = 0;
    for (CFunGroup& group : m_pModule->m_arrGroups) {
        // Trajectory groups and groups of negative kinds are never offered.
        if (std::uint32_t(group.m_nKind) > 2)
            continue;
        // The count is taken before the group is added, so it is the index the group is about to
        // get: 2 when two groups are already listed.
        if (!m_bAddMode && preselect == 0 && group.FindParameter(m_param.m_wAddress))
            preselect = m_pGroups->count();
        m_pGroups->addItem(g_language.GetString(group.m_strName, 1), group.m_nNumber);
    }
    m_pGroups->setCurrentIndex(m_pGroups->count() > 0 ? preselect : -1);
}

// Looks the group up by the number stored with the item, not by list position, since skipped
// groups make the two differ.
CFunGroup* COscChannelDlg::SelectedGroup() const {
    return m_pGroups->currentIndex() < 0 ? nullptr : m_pModule->FindGroup(m_pGroups->currentData().toInt());
}

// Choosing the same group again returns early and so keeps the selected parameter.
void COscChannelDlg::FillParameters() {
    CFunGroup* group = SelectedGroup();
    GetDlgItem(IDOK)->setEnabled(group != nullptr && m_pParams->count() > 0);
    if (!group || group->m_nNumber == m_nLastGroup)
        return;
    m_nLastGroup = group->m_nNumber;
    m_pParams->clear();
    for (const CFunParameter& p : group->m_arrParams) {
        if (p.m_nKind < 0)
            continue;
        const QString name = p.GetDisplayName();
        // The upper 16 bits hold the channel counted from 1, or 0 for a single-channel group.
        // Address 0x0010 gives 0x10010 for the item "-CH0", 0x20010 for "-CH1" and plain 0x0010
        // without channels.
        if (group->m_wChannelCount > 1) {
            for (int c = 0; c < group->m_wChannelCount; ++c)
                m_pParams->addItem(QStringLiteral("%1-CH%2").arg(name).arg(c),
                                   ((c + 1) << kChannelShift) + p.m_wAddress);
        } else {
            m_pParams->addItem(name, int(p.m_wAddress));
        }
    }
    int select = 0;
    if (!m_bAddMode) {
        // Must be packed exactly like the item data above, or the edited channel is not found and
        // the first item is selected.
        const int wanted = (int(m_param.m_wChannel) << kChannelShift) + m_param.m_wAddress;
        const int found = m_pParams->findData(wanted);
        if (found >= 0) {
            select = found;
            // Later group changes start at the first item.
            m_bAddMode = true;
        }
    }
    m_pParams->setCurrentIndex(m_pParams->count() > 0 ? select : -1);
    GetDlgItem(IDOK)->setEnabled(m_pParams->count() > 0);
}

void COscChannelDlg::OnColour() {
    const std::optional<QColor> chosen = platform::PromptColour(Text("1008"), QColor(0, 0, 0));
    if (!chosen)
        return;
    m_param.m_nColor = std::int32_t(ColorRefFromColor(*chosen));
    ShowColour();
}

void COscChannelDlg::ShowColour() {
    QPalette palette = m_pColour->palette();
    palette.setColor(QPalette::Button, ColorFromColorRef(std::uint32_t(m_param.m_nColor)));
    m_pColour->setPalette(palette);
    m_pColour->update();
}

void COscChannelDlg::OnOK() {
    CFunGroup* group = SelectedGroup();
    if (!group || m_pParams->currentIndex() < 0)
        return;
    // Unpacks the item data: 0x20010 gives address 0x0010 here and channel 2 below.
    const auto data = std::uint32_t(m_pParams->currentData().toInt());
    const auto address = std::uint16_t(data & 0xFFFF);
    const CFunParameter* chosen = group->FindParameter(address);
    // Command parameters are listed too but not found by address: take the listed one itself.
    for (qsizetype i = 0; !chosen && i < group->m_arrParams.size(); ++i)
        if (group->m_arrParams[i].m_wAddress == address && group->m_arrParams[i].m_nKind >= 0)
            chosen = &group->m_arrParams[i];
    if (!chosen)
        return;
    // The assignment of the chosen parameter replaces the whole of m_param, so offset and colour
    // are saved first and put back, and the channel is set last.
    const double offset = m_param.m_dOffset;
    const std::int32_t colour = m_param.m_nColor;
    m_param = *chosen;
    m_param.m_dOffset = offset;
    m_param.m_nColor = colour;
    m_param.m_wChannel = std::uint16_t(data >> kChannelShift);
    CScrollDialog::OnOK();
}

} // namespace qelm
