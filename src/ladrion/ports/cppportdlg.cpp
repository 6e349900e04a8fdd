/*
 * Shows the programming port's serial format with only the baud rate open to change, and writes it
 * back into the block on OK. The block and port number come from SetBlock, which must be called
 * before the dialog runs. The flag byte is read at initialisation and kept until OK.
 */
#include "ladrion/ports/cppportdlg.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/sysblock/serialportsetting.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QComboBox>
#include <QVBoxLayout>

CCppPortDlg::CCppPortDlg(QWidget* parent) : CPortBlockDlg(IDD, parent) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    QGridLayout* grid =
        portblock::MakeSerialGroup(client, {2388, 2389, 2390, 2391}, {1067, 1254, 1068, 1070}, m_lists);
    layout->addWidget(grid->parentWidget());
    layout->addLayout(portblock::MakeButtonRow(this, client));
    // The programming port always runs 8 data bits, 1 stop bit, no parity.
    m_lists.parity->clear();
    m_lists.parity->addItem(portblock::Text("393"));
    // Removing the second entry leaves the first as the sole choice in each list.
    m_lists.data->removeItem(1);
    m_lists.stop->removeItem(1);
    for (QComboBox* fixed : {m_lists.parity, m_lists.data, m_lists.stop})
        fixed->setEnabled(false);
    client->resize(client->sizeHint().expandedTo(QSize(260, 0)));
}

bool CCppPortDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(portblock::Text("210877"));
    CTamberlinApp::SetDialogHelpID(this, IDD);
    // Without a block the dialog still opens, but shows no stored format.
    if (!m_pBlock)
        return true;
    m_flag = portblock::FlagByte(*m_pBlock);
    // A value the one-entry list does not hold shows that list without a selection.
    portblock::ShowFormat(m_lists, portblock::DecodeFormat(portblock::FormatByte(*m_pBlock)));
    return true;
}

void CCppPortDlg::OnOK() {
    portblock::Format format = portblock::ReadFormat(m_lists);
    // Parity is set outright, since the disabled list may have no selection to read.
    format.parity = 0;
    const quint8 formatByte = portblock::EncodeFormat(format);
    // Only the bits in kMarkMask survive from the flag byte read earlier.
    const quint8 flagByte = m_flag & portblock::kMarkMask;
    // Any other port closes with OK but leaves its block unchanged.
    if (m_pBlock && (m_nPort == 0 || m_nPort == 3))
        portblock::SetFormatAndFlag(*m_pBlock, formatByte, flagByte);
    done(IDOK);
}
