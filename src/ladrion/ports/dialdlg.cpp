/*
 * Asks for a phone number and returns it through the dialog registry. The number travels in the
 * request's results map: it is read from there to fill the field and replaced only after OK.
 */
#include "ladrion/ports/dialdlg.h"

#include "ladrion/shell/dialogregistry.h"

#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString Text(const char* key) {
    return platform::LookupText(QString::fromLatin1(key));
}
} // namespace

// The field is created without a parent; adding it to the laid-out row gives it to the client
// widget, which then owns it.
CDialDlg::CDialDlg(const QString& number, QWidget* parent)
    : CScrollDialog(IDD, parent), m_strNumber(number), m_pNumber(WithControlId(new QLineEdit, IDC_NUMBER)) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Text("3972001"), client));
    row->addWidget(m_pNumber, 1);
    layout->addLayout(row);
    layout->addLayout(MakeOkCancelRow(this, client));
    // The buttons are found by their object names, 1 for OK and 2 for Cancel, so MakeOkCancelRow
    // must have run first.
    client->findChild<QPushButton*>(u"1"_qs)->setText(Text("3972002"));
    client->findChild<QPushButton*>(u"2"_qs)->setText(Text("3972003"));
    client->resize(client->sizeHint().expandedTo(QSize(280, 0)));
}

bool CDialDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(Text("3972000"));
    m_pNumber->setText(m_strNumber);
    return true;
}

void CDialDlg::OnOK() {
    // Spaces around the number are dropped before the base class handles OK; an empty number is
    // accepted.
    m_strNumber = m_pNumber->text().trimmed();
    CScrollDialog::OnOK();
}

void RegisterDialDialog() {
    RegisterDialog(dialogkey::kDial, [](DialogArgs& args) {
        // A request without a number starts with an empty field.
        CDialDlg dialog(args.results.value(u"number"_qs).toString(), args.parent);
        const int result = dialog.DoModal();
        if (result == platform::IDOK)
            args.results[u"number"_qs] = dialog.GetPhoneNumber();
        return result;
    });
}
