/*
 * Edits the three motion limits of an axis group and displays its stop mode. OnUpdate copies the
 * group's values into the controls, and OnLimitEdited writes a typed limit back and marks the
 * project modified. Both rely on the same order of speed, acceleration and jerk, and both leave
 * the values alone when the document has no group.
 */
#include "ladrion/ethercat/axisgroupparamdlg.h"

#include "ladrion/ethercat/axisfields.h"
#include "ladrion/ethercat/ethercatdoc.h"
#include "ladrion/shell/controls/customcombobox.h"

#include "baslet/core/numberhelpers.h"
#include "baslet/fieldbus/ethercatsetting.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// One key per grid row: the three limits in the order of m_limits, then the stop mode.
constexpr std::array<const char*, 4> kLabelKeys{"973", "975", "976", "866"};

} // namespace

CAxisGroupParamDlg::CAxisGroupParamDlg(CEtherCATDoc* document, QWidget* parent)
    : CEtherCATPane(IDD, document, parent), m_limits{FloatEdit(IDC_MAX_SPEED), FloatEdit(IDC_MAX_ACC),
                                                     FloatEdit(IDC_MAX_JERK)},
      m_pStopMode(KeyList(IDC_STOP_MODE, {"669", "867"})) {
    // The stop mode is shown but not chosen here.
    m_pStopMode->setEnabled(false);
    auto* layout = new QVBoxLayout(GetClient());
    auto* grid = new QGridLayout;
    for (int row = 0; row < 4; ++row) {
        m_labels[size_t(row)] = AxisLabel(2388 + row);
        grid->addWidget(m_labels[size_t(row)], row, 0);
        // The cast gives both branches of the conditional a common type; the two control classes
        // do not convert to each other.
        grid->addWidget(row < 3 ? static_cast<QWidget*>(m_limits[size_t(row)]) : m_pStopMode, row, 1);
    }
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    for (int limit = 0; limit < 3; ++limit)
        connect(m_limits[size_t(limit)], &QLineEdit::textEdited, this,
                [this, limit] { OnLimitEdited(limit); });
    connect(m_pStopMode, &QComboBox::activated, this, [this](int index) {
        if (m_pGroup) {
            m_pGroup->wStopMode = quint16(index);
            GetDocument()->SetProjectModified();
        }
    });
}

void CAxisGroupParamDlg::OnUpdate() {
    for (size_t i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setText(AxisText(kLabelKeys[i]));
    m_pStopMode->setItemText(0, AxisText("669"));
    m_pStopMode->setItemText(1, AxisText("867"));
    m_pGroup = GetDocument()->GetAxisGroup();
    if (!m_pGroup)
        return;
    const std::array<float, 3> limits{m_pGroup->fMaxSpeed, m_pGroup->fMaxAcc, m_pGroup->fMaxJerk};
    for (size_t i = 0; i < limits.size(); ++i)
        m_limits[i]->setText(FloatText(limits[i]));
    SelectIndex(m_pStopMode, m_pGroup->wStopMode);
}

// Stores at once on typing, without a range check; the text is not rewritten, so the caret stays
// put.
void CAxisGroupParamDlg::OnLimitEdited(int limit) {
    if (!m_pGroup)
        return;
    // Must keep the order of m_limits, whose index the handler receives.
    float* fields[] = {&m_pGroup->fMaxSpeed, &m_pGroup->fMaxAcc, &m_pGroup->fMaxJerk};
    *fields[limit] = float(g_StrToDouble(m_limits[size_t(limit)]->text()));
    GetDocument()->SetProjectModified();
}
