/*
 * Asks the user to type back a short code before a command goes ahead. The constructor only builds
 * and names the widgets; OnInitDialog draws the code from the clock, keeps it in m_strCode and
 * fills in the texts, and OnOK compares the entry with that member. The two Draw functions depend
 * on nothing but the seconds passed in, so the same seconds give the same code again.
 */
#include "ladrion/maintenance/validatedlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "platform/messagebox.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>

CValidateDlg::CValidateDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    QWidget* client = GetClient();
    const auto add = [client](auto* widget, int id) {
        widget->setObjectName(QString::number(id));
        return widget;
    };
    auto* warning = add(new QLabel(client), IDC_WARNING);
    warning->setWordWrap(true);
    auto* codeLabel = add(new QLabel(client), IDC_CODE_LABEL);
    auto* code = add(new QLabel(client), IDC_CODE);
    auto* entryLabel = add(new QLabel(client), IDC_ENTRY_LABEL);
    add(new QLineEdit(client), IDC_ENTRY);
    auto* ok = add(new QPushButton(client), IDOK);
    ok->setDefault(true);
    auto* cancel = add(new QPushButton(client), IDCANCEL);

    auto* layout = new QGridLayout(client);
    layout->addWidget(warning, 0, 0, 1, 3);
    layout->addWidget(codeLabel, 1, 0);
    layout->addWidget(code, 1, 1, 1, 2);
    layout->addWidget(entryLabel, 2, 0);
    layout->addWidget(GetDlgItem(IDC_ENTRY), 2, 1, 1, 2);
    layout->addWidget(ok, 3, 1);
    layout->addWidget(cancel, 3, 2);
    client->resize(client->sizeHint().expandedTo(QSize(320, 0)));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

namespace {
// Every confirmation code draws from a generator seeded with the time in seconds.
QRandomGenerator SeededGenerator(qint64 seconds) {
    return QRandomGenerator{quint32(seconds)};
}
} // namespace

QString CValidateDlg::DrawHexCode(qint64 seconds) {
    QRandomGenerator generator = SeededGenerator(seconds);
    // A draw lies between 0 and 32767, so padding to eight digits leaves at least four to cut: 255
    // becomes 000000FF and then 00FF. The first digit is never above 7.
    return QStringLiteral("%1").arg(generator.bounded(32768), 8, 16, QLatin1Char('0')).toUpper().right(4);
}

QString CValidateDlg::DrawCode(qint64 seconds) {
    QRandomGenerator generator = SeededGenerator(seconds);
    // The two decimal numbers are joined without padding: 12 and 345 make 12345, which is cut to
    // 2345. Two small draws can give a shorter code, as 7 and 42 give 742.
    const QString digits =
        QString::number(generator.bounded(32768)) + QString::number(generator.bounded(32768));
    return digits.right(4);
}

bool CValidateDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    // Drawn once per opening, so a wrong entry can be corrected against the same code.
    m_strCode = DrawCode(QDateTime::currentSecsSinceEpoch());
    setWindowTitle(Text("374"));
    const std::pair<int, const char*> texts[] = {
        {IDC_WARNING, "375"}, {IDC_CODE_LABEL, "376"}, {IDC_ENTRY_LABEL, "377"}};
    for (const auto& [id, key] : texts)
        if (auto* label = qobject_cast<QLabel*>(GetDlgItem(id)))
            label->setText(Text(key));
    if (auto* code = qobject_cast<QLabel*>(GetDlgItem(IDC_CODE)))
        code->setText(m_strCode);
    if (auto* ok = qobject_cast<QPushButton*>(GetDlgItem(IDOK)))
        ok->setText(Text("62"));
    if (auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL)))
        cancel->setText(Text("63"));
    if (QWidget* entry = GetDlgItem(IDC_ENTRY))
        entry->setFocus();
    return true;
}

void CValidateDlg::OnOK() {
    const auto* entry = qobject_cast<QLineEdit*>(GetDlgItem(IDC_ENTRY));
    // The comparison is exact: an added space or an empty entry fails. Returning before the base
    // OnOK keeps the dialog open for another try.
    if (!entry || entry->text() != m_strCode) {
        platform::MessageBoxByKey(u"210333"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    CScrollDialog::OnOK();
}
