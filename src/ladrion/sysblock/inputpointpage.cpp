/*
 * Lets the user pick one input from a combo box or tick a check box for none, and keeps the choice
 * as a bit mask in the section's word. OnInitDialog builds the controls and decodes the mask into
 * m_nNone and m_nInput, and DoDataExchange carries these two fields to and from the controls. The
 * word itself changes only in OnOK.
 */
#include "ladrion/sysblock/inputpointpage.h"

#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The hub decides whether 16 or 8 inputs are offered; the list and the decoding of the mask both
// use this count.
CInputPointPage::CInputPointPage(const CDataManageCenter& hub, tagWordSetting& section)
    : CPropertyPage(SysText("210780")), m_section(section), m_nInputs(hub.IsInputPoint0to17() ? 16 : 8) {}

void CInputPointPage::OnInitDialog() {
    auto* layout = new QVBoxLayout(this);
    auto* box = WithControlId(new QGroupBox(SysText("120007"), this), 2388);
    auto* inBox = new QVBoxLayout(box);
    m_pNone = WithControlId(new QCheckBox(SysText("362"), box), IDC_NONE);
    inBox->addWidget(m_pNone);
    auto* row = new QHBoxLayout;
    row->addWidget(WithControlId(new QLabel(SysText("363"), box), 2389));
    m_pInput = WithControlId(new QComboBox(box), IDC_INPUT);
    // Names count in octal, so index 9 becomes X11, while the index itself stays the bit number.
    for (int n = 0; n < m_nInputs; ++n)
        m_pInput->addItem(u"X"_qs + QString::number(n / 8) + QString::number(n % 8));
    row->addWidget(m_pInput);
    row->addStretch();
    inBox->addLayout(row);
    auto* note = WithControlId(new QLabel(SysText("364"), box), 2390);
    note->setWordWrap(true);
    inBox->addWidget(note);
    layout->addWidget(box);
    auto* defaults = WithControlId(new QPushButton(SysText("210945"), this), IDC_DEFAULT);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(defaults);
    layout->addLayout(bottom);
    layout->addStretch();
    connect(m_pNone, &QCheckBox::toggled, this, [this](bool on) { m_pInput->setEnabled(!on); });
    connect(defaults, &QPushButton::clicked, this, [this] {
        // Only the fields and controls are reset here; the section keeps its word until OK.
        m_nNone = 1;
        m_nInput = 0;
        DoDataExchange(false);
    });

    // The highest input of the mask the list covers; a mask naming none of them selects nothing.
    const quint16 mask = m_section.wValue;
    // Mask 0x0208 gives index 9 with 16 inputs and 3 with 8; mask 0x0100 with 8 inputs leaves -1.
    m_nNone = mask == 0 ? 1 : 0;
    m_nInput = mask == 0 ? 0 : -1;
    for (int n = m_nInputs - 1; mask != 0 && n >= 0; --n)
        if (mask & (1u << n)) {
            m_nInput = n;
            break;
        }
    DoDataExchange(false);
}

bool CInputPointPage::DoDataExchange(bool saveAndValidate) {
    const bool ok =
        CDataExchange(saveAndValidate).Check(m_pNone, m_nNone).ComboIndex(m_pInput, m_nInput).Ok();
    // Set here as well, because toggled is not emitted when the check state stays the same.
    m_pInput->setEnabled(m_pNone->checkState() == Qt::Unchecked);
    return ok;
}

bool CInputPointPage::OnOK() {
    UpdateData(true);
    // With the box clear and no input selected, the word is left as it was, so a mask outside the
    // list survives OK.
    if (m_nNone != 0)
        m_section.wValue = 0;
    else if (m_nInput >= 0)
        m_section.wValue = quint16(1u << m_nInput);
    return true;
}
