/*
 * Offers the given slot numbers in a drop-down and returns the choice in m_nSlot. The constructor
 * builds the controls, OnInitDialog fills in texts and entries, and DoDataExchange moves the slot
 * between the box and the member in both directions.
 */
#include "tools/portsmith/modulepropertydlg.h"

#include "tools/common/frame/dialogparts.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/texthelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace portsmith {

CModulePropertyDlg::CModulePropertyDlg(const QList<int>& freeSlots, int selected, QWidget* parent)
    : CScrollDialog(IDD, parent), m_nSlot(selected), m_slots(freeSlots) {
    m_bScroll = false;
    m_nFontInc = 1;
    auto* layout = new QVBoxLayout(GetClient());
    layout->setContentsMargins(12, 12, 12, 12);
    auto* label = new QLabel(GetClient());
    label->setObjectName(QString::number(IDC_LABEL));
    layout->addWidget(label);
    m_pCombo = new QComboBox(GetClient());
    m_pCombo->setObjectName(QString::number(IDC_SLOT));
    layout->addWidget(m_pCombo);
    layout->addWidget(dialogparts::AddButtons(this));
    // The Cancel button exists only after AddButtons, so this lookup has to come last.
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setAutoDefault(false);
}

bool CModulePropertyDlg::OnInitDialog() {
    setWindowTitle(g_StrTrimBracket(g_language.GetString(QStringLiteral("211424"))));
    dialogparts::SetTexts(this, {{IDC_LABEL, "211427"}});
    m_pCombo->clear();
    // Each entry carries its slot as item data, because its position differs from the slot as soon
    // as one is taken.
    for (const int slot : m_slots)
        m_pCombo->addItem(QString::number(slot), slot);
    return CScrollDialog::OnInitDialog();
}

bool CModulePropertyDlg::DoDataExchange(bool saveAndValidate) {
    if (saveAndValidate) {
        if (m_pCombo->currentIndex() < 0)
            return false;
        m_nSlot = m_pCombo->currentData().toInt();
        return true;
    }
    // With slots 0, 2 and 5, slot 5 selects index 2; slot 3 is not found, and its -1 becomes index
    // 0.
    m_pCombo->setCurrentIndex(std::max(m_pCombo->findData(m_nSlot), 0));
    return true;
}

} // namespace portsmith
