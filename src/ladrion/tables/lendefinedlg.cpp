/*
 * Asks for a string length in a small modal form and hands it back as text in m_strLength.
 * DoDataExchange carries the value both ways: unchecked into the edit field, and checked and
 * rounded on the way out, so a refused entry leaves m_strLength as it was.
 */
#include "ladrion/tables/lendefinedlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/texthelpers.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CLenDefineDlg::CLenDefineDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    QWidget* client = GetClient();
    auto* label = WithControlId(new QLabel(client), IDC_LABEL);
    auto* edit = WithControlId(new QLineEdit(client), IDC_LENGTH);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edit, 1);
    auto* layout = new QVBoxLayout(client);
    layout->addLayout(row);
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(client->sizeHint().expandedTo(QSize(260, 0)));
}

// The whole text is selected so that typing replaces the proposed length.
bool CLenDefineDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(g_language.GetString(u"64"_qs));
    static_cast<QLabel*>(GetDlgItem(IDC_LABEL))->setText(g_language.GetString(u"65"_qs));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(g_language.GetString(u"62"_qs));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(g_language.GetString(u"63"_qs));
    auto* edit = static_cast<QLineEdit*>(GetDlgItem(IDC_LENGTH));
    edit->setFocus();
    edit->selectAll();
    return true;
}

bool CLenDefineDlg::DoDataExchange(bool saveAndValidate) {
    auto* edit = static_cast<QLineEdit*>(GetDlgItem(IDC_LENGTH));
    if (!saveAndValidate) {
        edit->setText(m_strLength);
        return true;
    }
    bool ok = false;
    // Surrounding blanks are allowed, but empty or non-numeric text fails the conversion and gets
    // the same message as a number out of range. The range is tested before rounding up: 255 gives
    // 256 / 2 * 2 = 256, and 256 gives 257 / 2 * 2 = 256, so rounding cannot pass kMaxLength.
    const int length = edit->text().trimmed().toInt(&ok, 10);
    if (!ok || length < kMinLength || length > kMaxLength) {
        platform::MessageBoxByKey(u"210365"_qs, platform::MB_OK | platform::MB_ICONWARNING, kMinLength,
                                  kMaxLength);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    // The controller keeps strings in whole words.
    m_strLength = QString::number((length + 1) / 2 * 2);
    return true;
}
