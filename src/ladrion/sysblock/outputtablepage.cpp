/*
 * Edits the output states for STOP as one of three modes plus a grid of 16 rows by 8 check boxes.
 * OnInitDialog builds the controls and loads the section into them, ShowMode follows the chosen
 * radio button, and OnOK writes mode and marks back into the same section. The free functions
 * translate between a grid row and its byte in the record. The save group number read in the
 * constructor decides which rows are visible, not which are loaded or stored.
 */
#include "ladrion/sysblock/outputtablepage.h"

#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

// The xor swaps the two bytes of a word: row 0 reads byOutputs[1], row 1 byOutputs[0], row 15
// byOutputs[14]. The row must be 0 to 15.
quint8 OutputRowByte(const tagOutputPoint& section, int row) {
    return section.byOutputs[size_t(row ^ 1)];
}

void SetOutputRowByte(tagOutputPoint& section, int row, quint8 value) {
    section.byOutputs[size_t(row ^ 1)] = value;
}

// Columns 0 and 7 marked give 0x80 | 0x01 = 0x81.
quint8 PackOutputRow(const std::array<bool, 8>& marks) {
    quint8 value = 0;
    for (int column = 0; column < 8; ++column)
        if (marks[size_t(column)])
            value |= quint8(0x80 >> column);
    return value;
}

// Column 7 has an id run of its own after the other seven: row 0 takes 1074 to 1080 and 1130, row
// 8 takes 1138 to 1144 and 1194. Together the ids fill 1074 to 1201 without a gap, just below
// IDC_FORBID.
int COutputTablePage::CheckBoxId(int row, int column) {
    if (row < 8)
        return column < 7 ? 1074 + 7 * row + column : 1130 + row;
    return column < 7 ? 1138 + 7 * (row - 8) + column : 1194 + (row - 8);
}

COutputTablePage::COutputTablePage(const CDataManageCenter& hub, tagOutputPoint& section)
    : CPropertyPage(SysText("210777")), m_section(section), m_wGroups(hub.GetSaveGroupNum()) {}

QCheckBox* COutputTablePage::GetCheckBox(int row, int column) const {
    const auto found = m_boxes.find(10 * row + column);
    return found == m_boxes.end() ? nullptr : found->second;
}

void COutputTablePage::OnInitDialog() {
    auto* layout = new QVBoxLayout(this);
    m_pForbid = WithControlId(new QRadioButton(SysText("353"), this), IDC_FORBID);
    m_pFreeze = WithControlId(new QRadioButton(SysText("354"), this), IDC_FREEZE);
    m_pConfigure = WithControlId(new QRadioButton(SysText("355"), this), IDC_CONFIGURE);
    for (QRadioButton* radio : {m_pForbid, m_pFreeze, m_pConfigure})
        layout->addWidget(radio);
    // clicked fires on user action and not on setChecked, so the loading code below calls ShowMode
    // itself.
    connect(m_pForbid, &QRadioButton::clicked, this, [this] { ShowMode(ModeForbid); });
    connect(m_pFreeze, &QRadioButton::clicked, this, [this] { ShowMode(ModeFreeze); });
    connect(m_pConfigure, &QRadioButton::clicked, this, [this] { ShowMode(ModeConfigure); });

    static const int leftRowLabels[8] = {1423, 1424, 1425, 1426, 1418, 1417, 1416, 1415};
    static const int rightColumnLabels[8] = {1393, 1394, 1267, 1395, 1396, 1397, 1398, 1399};
    auto* grids = new QHBoxLayout;
    QLabel* leftColumns[8] = {};
    const bool rightShown = m_wGroups != 1 && m_wGroups != 3;
    for (int half = 0; half < 2; ++half) {
        auto* box = WithControlId(new QGroupBox(this), half == 0 ? 1419 : 1408);
        auto* grid = new QGridLayout(box);
        for (int column = 0; column < 8; ++column) {
            auto* label = new QLabel(QString::number(column), box);
            if (half == 1)
                WithControlId(label, rightColumnLabels[column]);
            else
                leftColumns[column] = label;
            grid->addWidget(label, 0, column + 1, Qt::AlignHCenter);
        }
        for (int r = 0; r < 8; ++r) {
            const int row = 8 * half + r;
            // Row names are octal: row 8 reads Y10 and stands for Y100 to Y107.
            auto* rowLabel = WithControlId(new QLabel(u"Y"_qs + QString::number(row, 8), box),
                                           half == 0 ? leftRowLabels[r] : 1400 + r);
            grid->addWidget(rowLabel, r + 1, 0);
            // SaveGroupNum 3 leaves only Y0 to Y7.
            const bool rowShown = half == 0 ? (m_wGroups != 3 || r == 0) : rightShown;
            rowLabel->setVisible(rowShown);
            for (int column = 0; column < 8; ++column) {
                // Hidden rows get their check boxes too, because loading and OnOK walk all 16 rows
                // and use GetCheckBox without a null test.
                auto* check = WithControlId(new QCheckBox(box), CheckBoxId(row, column));
                check->setVisible(rowShown);
                m_boxes[10 * row + column] = check;
                grid->addWidget(check, r + 1, column + 1, Qt::AlignHCenter);
            }
        }
        box->setVisible(half == 0 ? m_wGroups != 3 : rightShown);
        grids->addWidget(box);
    }
    // With the left frame hidden, row Y0 stays in the page.
    if (m_wGroups == 3) {
        // findChild looks the row label up by its control id, and keys 0 to 7 of m_boxes are row
        // 0. The column headings of the left frame carry no id, which is why leftColumns kept
        // them.
        auto* onlyRow = new QGridLayout;
        onlyRow->addWidget(findChild<QLabel*>(QString::number(leftRowLabels[0])), 1, 0);
        for (int column = 0; column < 8; ++column) {
            onlyRow->addWidget(leftColumns[column], 0, column + 1, Qt::AlignHCenter);
            onlyRow->addWidget(m_boxes[column], 1, column + 1, Qt::AlignHCenter);
        }
        grids->insertLayout(0, onlyRow);
    }
    grids->addStretch();
    layout->addLayout(grids);
    m_pNote = WithControlId(new QLabel(this), IDC_NOTE);
    m_pNote->setWordWrap(true);
    layout->addWidget(m_pNote);
    auto* download = WithControlId(new QLabel(SysText("352"), this), 2388);
    download->setWordWrap(true);
    layout->addWidget(download);
    layout->addStretch();

    switch (m_section.wMode) {
    case ModeFreeze:
    case ModeForbid:
        (m_section.wMode == ModeFreeze ? m_pFreeze : m_pForbid)->setChecked(true);
        ShowMode(Mode(m_section.wMode));
        break;
    case ModeConfigure:
        m_pConfigure->setChecked(true);
        ShowMode(ModeConfigure);
        // Marks in hidden rows are loaded as well, so OnOK writes them back unchanged.
        for (int row = 0; row < 16; ++row)
            for (int column = 0; column < 8; ++column)
                GetCheckBox(row, column)->setChecked(OutputRowByte(m_section, row) & (0x80 >> column));
        break;
    default:
        break; // no mode selected; OK stores configure
    }
}

// The notes are indexed by Mode, so their order must follow the enum: freeze, forbid, configure.
// Disabled boxes keep their marks, and switching back to configure makes them editable again.
void COutputTablePage::ShowMode(Mode mode) {
    static const char* const notes[] = {"210344", "210345", "210346"};
    m_pNote->setText(SysText(notes[mode]));
    for (const auto& [key, box] : m_boxes)
        box->setEnabled(mode == ModeConfigure);
}

bool COutputTablePage::OnOK() {
    if (m_pForbid->isChecked() || m_pFreeze->isChecked()) {
        m_section.wMode = m_pForbid->isChecked() ? ModeForbid : ModeFreeze;
        // Forbid and freeze leave no marks in the record, so the former configure pattern is not
        // kept beside them.
        m_section.byOutputs.fill(0);
        return true;
    }
    m_section.wMode = ModeConfigure;
    for (int row = 0; row < 16; ++row) {
        std::array<bool, 8> marks{};
        for (int column = 0; column < 8; ++column)
            marks[size_t(column)] = GetCheckBox(row, column)->isChecked();
        SetOutputRowByte(m_section, row, PackOutputRow(marks));
    }
    return true;
}
