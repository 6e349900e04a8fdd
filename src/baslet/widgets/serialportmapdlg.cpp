/*
 * Shows and edits one pairing of a COM number with a device path. The constructor picks the number
 * and builds the two edits; OnInitDialog then fills in the texts and that number's present path.
 * OnOK checks both edits and hands the pair to the platform layer. m_nPort carries the number
 * through all of this, so MappedPort gives the starting number until an OK succeeds.
 */
#include "baslet/widgets/serialportmapdlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"
#include "platform/serialpath.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One past the highest mapped number, so gaps stay unused: ports 1 and 4 give 5. With no port
// mapped the result is 1.
int NextFreePort() {
    int next = 1;
    for (const int number : platform::MappedComPorts())
        next = std::max(next, number + 1);
    return next;
}

} // namespace

CSerialPortMapDlg::CSerialPortMapDlg(int comNumber, QWidget* parent)
    : CScrollDialog(IDD, parent), m_nPort(comNumber > 0 ? comNumber : NextFreePort()) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    m_pName = WithControlId(new QLineEdit(client), IDC_COM_NAME);
    m_pPath = WithControlId(new QLineEdit(client), IDC_DEVICE_PATH);
    m_pPath->setMinimumWidth(260);
    layout->addLayout(
        MakeLabelledRows(client, {{IDC_COM_NAME_LABEL, m_pName}, {IDC_DEVICE_PATH_LABEL, m_pPath}}));
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(client->sizeHint());
}

bool CSerialPortMapDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(Text("3997010"));
    for (const auto& [id, key] :
         {std::pair{IDC_COM_NAME_LABEL, "3997011"}, std::pair{IDC_DEVICE_PATH_LABEL, "3997012"}})
        if (auto* label = findChild<QLabel*>(QString::number(id)))
            label->setText(Text(key));
    GetDlgItem(IDOK)->setProperty("text", Text("62"));
    GetDlgItem(IDCANCEL)->setProperty("text", Text("63"));
    m_pName->setText(u"COM%1"_qs.arg(m_nPort));
    m_pPath->setText(platform::SerialDevicePath(m_nPort));
    m_pPath->setFocus();
    m_pPath->selectAll();
    return true;
}

void CSerialPortMapDlg::OnOK() {
    const int number = platform::ComPortNumber(m_pName->text());
    if (number <= 0) {
        platform::MessageBoxByKey(u"3997013"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        m_pName->setFocus();
        return;
    }
    const QString path = m_pPath->text().trimmed();
    // exists() follows symbolic links, so a link whose target is gone is refused too. A relative
    // path fails the first test, whatever the working folder.
    if (!path.startsWith(u'/') || !QFileInfo::exists(path)) {
        platform::MessageBoxByKey(u"3997014"_qs, platform::MB_OK | platform::MB_ICONWARNING, path);
        m_pPath->setFocus();
        return;
    }
    platform::SetSerialDevicePath(number, path);
    // Set before the base class ends the dialog, so that code running on its close already reads
    // the new number.
    m_nPort = number;
    CScrollDialog::OnOK();
}
