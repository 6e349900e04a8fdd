/*
 * Builds the SMS alarm form in code and edits it on a private copy of the caller's area. The
 * constructor creates the controls from the id table and keeps their pointers in m_groups;
 * OnInitDialog takes the copy, DoDataExchange moves values between copy and controls in both
 * directions, and OnOK checks and trims the copy before assigning it back. Leaving the dialog any
 * other way therefore leaves the caller's area as it was.
 */
#include "ladrion/ports/smsconfigdlg.h"

#include "ladrion/ports/keyfilteredits.h"
#include "ladrion/ports/portblock.h"

#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/dialogfont.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// These limits apply to the trigger element and to the element number of each message line alike,
// both ends included.
constexpr std::uint16_t kLowestBfm = 100;
constexpr std::uint16_t kHighestBfm = 149;
constexpr int kGroupColumns = 3;

QLabel* Label(const char* key, QWidget* parent) {
    return new QLabel(portblock::Text(key), parent);
}

template <typename Edit> Edit* NewEdit(int id, QWidget* parent) {
    auto* edit = WithControlId(new Edit(parent), id);
    // Leaves room for seven digits plus 12 pixels, measured in the font the edit has on creation.
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(u"0000000"_qs) + 12);
    return edit;
}

} // namespace

// The ids follow no fixed step from group to group, and in the first group the name's id is above
// the send count's while in the others it is below, so they are listed and not calculated. The row
// position is the group's index in m_groups and in the SMS area.
const std::array<CSMSConfig::GroupIds, kSmsGroups> CSMSConfig::kGroupIds = {{
    {1470, 1469, 1059, {1471, 1473, 1506, 1477, 1479}, {1472, 1474, 1507, 1478, 1480}},
    {1475, 1476, 1060, {1483, 1485, 1508, 1487, 1489}, {1484, 1486, 1509, 1488, 1490}},
    {1493, 1494, 1061, {1495, 1497, 1510, 1499, 1501}, {1496, 1498, 1511, 1500, 1502}},
    {1505, 1512, 1062, {1513, 1515, 1517, 1519, 1521}, {1514, 1516, 1518, 1520, 1522}},
    {1525, 1526, 1063, {1527, 1529, 1531, 1533, 1535}, {1528, 1530, 1532, 1534, 1536}},
    {1539, 1540, 1064, {1541, 1543, 1545, 1547, 1549}, {1542, 1544, 1546, 1548, 1550}},
}};

// Keeps a reference to area and not a copy of it, so the caller's object must outlive the dialog.
CSMSConfig::CSMSConfig(tagSmsArea& area, QWidget* parent) : CScrollDialog(IDD, parent), m_area(area) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    auto* top = new QHBoxLayout;
    top->addWidget(Label("3973081", client));
    top->addWidget(Label("3973082", client));
    m_pTrigger = NewEdit<CBFMEdit>(IDC_TRIGGER, client);
    top->addWidget(m_pTrigger);
    top->addSpacing(24);
    top->addWidget(Label("3973083", client));
    m_pPassword = WithControlId(new QLineEdit(client), IDC_PASSWORD);
    m_pPassword->setEchoMode(QLineEdit::Password);
    m_pPassword->setMaximumWidth(m_pPassword->fontMetrics().horizontalAdvance(u"000000000000"_qs));
    top->addWidget(m_pPassword);
    top->addWidget(Label("3973084", client));
    top->addStretch(1);
    layout->addLayout(top);

    auto* groups = new QGridLayout;
    for (int g = 0; g < kSmsGroups; ++g) {
        const GroupIds& ids = kGroupIds[size_t(g)];
        GroupEdits& edits = m_groups[size_t(g)];
        // Groups count from 0 in the code and from 1 on screen.
        auto* box = new QGroupBox(platform::FormatText(portblock::Text("3973085"), g + 1), client);
        auto* grid = new QGridLayout(box);
        grid->addWidget(Label("3973086", box), 0, 0);
        edits.name = WithControlId(new QLineEdit(box), ids.name);
        grid->addWidget(edits.name, 0, 1, 1, 2);
        grid->addWidget(Label("3973087", box), 1, 0);
        edits.sendCount = NewEdit<CSendNumEdit>(ids.sendCount, box);
        grid->addWidget(edits.sendCount, 1, 1, 1, 2);
        grid->addWidget(Label("3973081", box), 2, 0);
        grid->addWidget(Label("3973088", box), 2, 1);
        edits.trigger = NewEdit<CTriggerUnitEdit>(ids.trigger, box);
        grid->addWidget(edits.trigger, 2, 2);
        grid->addWidget(Label("3973089", box), 3, 2);
        grid->addWidget(Label("3973090", box), 3, 3);
        for (int l = 0; l < kSmsLines; ++l) {
            grid->addWidget(Label("3973082", box), 4 + l, 1);
            edits.bfm[size_t(l)] = NewEdit<CBFMEdit>(ids.bfm[size_t(l)], box);
            grid->addWidget(edits.bfm[size_t(l)], 4 + l, 2);
            edits.text[size_t(l)] = WithControlId(new QLineEdit(box), ids.text[size_t(l)]);
            grid->addWidget(edits.text[size_t(l)], 4 + l, 3);
        }
        grid->setColumnStretch(3, 1);
        // Fills rows of three: group index 4 goes to row 1, column 1.
        groups->addWidget(box, g / kGroupColumns, g % kGroupColumns);
    }
    layout->addLayout(groups);
    layout->addLayout(portblock::MakeButtonRow(this, client));
    // Sized for the font the controls will have.
    CDialogFont().ApplyTo(client);
    client->resize(client->sizeHint());
}

bool CSMSConfig::OnInitDialog() {
    // Taken before the base class initialises, so that whatever it shows comes from the current
    // area, and edits abandoned in an earlier showing are gone.
    m_copy = m_area;
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(portblock::Text("3973080"));
    return true;
}

// With save set, values go from the controls to m_copy, otherwise the other way. A send count may
// be 0 to 3 and a group's trigger 1 to 65535. A failed check can leave m_copy partly updated,
// which does no harm to m_area because OnOK then returns early.
bool CSMSConfig::DoDataExchange(bool save) {
    CDataExchange dx(save);
    dx.Number(m_pTrigger, m_copy.nTriggerBfm, kLowestBfm, kHighestBfm)
        .SingleByteText(m_pPassword, m_copy.strPassword, kGprsPasswordLength);
    for (int g = 0; g < kSmsGroups; ++g) {
        tagSmsGroup& group = m_copy.groups[size_t(g)];
        const GroupEdits& edits = m_groups[size_t(g)];
        dx.Text(edits.name, group.strName)
            .Number(edits.sendCount, group.nSendCount, std::uint16_t(0), std::uint16_t(3))
            .Number(edits.trigger, group.nTrigger, std::uint16_t(1), std::uint16_t(65535));
        for (int l = 0; l < kSmsLines; ++l) {
            tagSmsLine& line = group.lines[size_t(l)];
            dx.Number(edits.bfm[size_t(l)], line.nBfm, kLowestBfm, kHighestBfm)
                .Text(edits.text[size_t(l)], line.strText);
        }
    }
    return dx.Ok();
}

void CSMSConfig::OnOK() {
    if (!UpdateData(true))
        return;
    // The exchange is given the password length as well, but a shorter password is refused only
    // here: it must have exactly kGprsPasswordLength characters. The dialog stays open with the
    // password selected for retyping.
    if (m_copy.strPassword.size() != kGprsPasswordLength) {
        platform::MessageBoxByKey(u"3973091"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        CDataExchange::FocusAndSelect(m_pPassword);
        return;
    }
    for (tagSmsGroup& group : m_copy.groups) {
        // Names and line texts that are too long are cut without a message; truncate leaves
        // shorter ones unchanged.
        group.strName.truncate(kSmsTextLength);
        for (tagSmsLine& line : group.lines)
            line.strText.truncate(kSmsTextLength);
    }
    // The only write to the caller's area, reached after every check has passed.
    m_area = m_copy;
    done(IDOK);
}
