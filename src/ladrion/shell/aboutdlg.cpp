#include "ladrion/shell/aboutdlg.h"

#include "baslet/core/csvdatamanager.h"

#include <QLabel>
#include <QPushButton>

namespace {

// The product name is the same in every language.
const QString kProductName = QStringLiteral("Ladrion");

QLabel* AddStatic(QWidget* parent, int id, const QRect& place) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::number(id));
    label->setGeometry(place);
    label->setWordWrap(true);
    return label;
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    QWidget* client = GetClient();
    client->resize(360, 150);
    AddStatic(client, 2388, {60, 14, 280, 20});
    AddStatic(client, 2389, {60, 40, 280, 20});
    AddStatic(client, 1916, {60, 66, 280, 40});
    auto* ok = new QPushButton(client);
    ok->setObjectName(QStringLiteral("1"));
    ok->setGeometry(270, 114, 76, 26);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CAboutDlg::accept);
}

bool CAboutDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(g_language.GetString(QStringLiteral("74")));
    const auto set = [this](int id, const QString& text) {
        if (auto* label = qobject_cast<QLabel*>(GetDlgItem(id)))
            label->setText(text);
    };
    set(2388, g_language.GetString(QStringLiteral("75")));
    set(2389, kProductName);
    set(1916, g_language.GetString(QStringLiteral("76")));
    if (auto* ok = qobject_cast<QPushButton*>(GetDlgItem(IDOK)))
        ok->setText(g_language.GetString(QStringLiteral("62")));
    return true;
}
