/*
 * Edits a left digital module through a reference to its record: four element fields and, unless
 * it is the output module, a filter value. OnInitDialog loads the controls, and OK and Cancel both
 * run StoreAndClose, which writes them back and ends with IDOK, so edits are kept either way.
 */
#include "ladrion/sysblock/extdidodlg.h"

#include "ladrion/shell/operandcheck.h"
#include "ladrion/sysblock/leftmodulecommon.h"
#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/sysblock/extmodule.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kOutputModule = 52;

} // namespace

CExtDiDoDlg::CExtDiDoDlg(SpecModal& module, QWidget* parent) : CScrollDialog(IDD, parent), m_module(module) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    auto* grid = new QGridLayout;
    grid->addWidget(WithControlId(new QLabel(client), IDC_FILTER_LABEL), 0, 0);
    m_pFilter = WithControlId(new QComboBox(client), IDC_FILTER);
    // The list has one entry per byte value, so its index is the stored filter itself.
    for (int value = 0; value <= 255; ++value)
        m_pFilter->addItem(QString::number(value));
    grid->addWidget(m_pFilter, 0, 1);
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(WithControlId(new QLabel(client), IDC_ROW_LABEL + i), i + 1, 0);
        m_elements[size_t(i)] = WithControlId(new QLineEdit(client), IDC_ELEMENT + i);
        grid->addWidget(m_elements[size_t(i)], i + 1, 1);
    }
    layout->addLayout(grid);
    layout->addLayout(MakeLeftModuleButtonRow(this, client, IDC_AUTO_ASSIGN, [this] { OnAutoAssign(); }));
    client->resize(client->sizeHint().expandedTo(QSize(360, 0)));
}

bool CExtDiDoDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(g_language.GetString(m_module.strName, 1));
    static_cast<QLabel*>(GetDlgItem(IDC_FILTER_LABEL))->setText(SysText("60565"));
    m_pFilter->setCurrentIndex(m_module.B[0]);
    const bool output = m_module.nKind == kOutputModule;
    m_pFilter->setVisible(!output);
    GetDlgItem(IDC_FILTER_LABEL)->setVisible(!output);
    const QString suffix = SysText(output ? "3967009" : "3967008");
    for (int i = 0; i < 4; ++i) {
        // The control IDs and R[0] count from 0 while the visible text counts from 1, so row 0 is
        // shown with the number 1.
        static_cast<QLabel*>(GetDlgItem(IDC_ROW_LABEL + i))
            ->setText(platform::FormatText(SysText("58"), i + 1) + suffix);
        m_elements[size_t(i)]->setText(m_module.R[0][size_t(i)]);
    }
    return true;
}

// The fields are filled as bit elements from the M area, in row order.
void CExtDiDoDlg::OnAutoAssign() {
    AssignConsecutiveElements({m_elements.begin(), m_elements.end()}, ZQM_DATA_BOOL, u"M"_qs);
}

void CExtDiDoDlg::StoreAndClose() {
    // The output module's filter list is hidden, so its B[0] is left as the record had it.
    if (m_module.nKind != kOutputModule)
        m_module.B[0] = quint8(m_pFilter->currentIndex());
    // Collects the variables to be defined, so it is filled by the store before DefineNewVariables
    // gets it.
    QList<tagPdoObject> newVariables;
    StoreChannelElements({m_elements.begin(), m_elements.end()}, m_module, ZQM_DATA_BOOL, newVariables);
    DefineNewVariables(newVariables);
    done(IDOK);
}

void CExtDiDoDlg::OnOK() {
    StoreAndClose();
}

void CExtDiDoDlg::OnCancel() {
    StoreAndClose();
}
