#include "ladrion/shell/aboutdlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/dialogfont.h"
#include "platform/formatter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The product name is the same in every language.
const QString kProductName = QStringLiteral("Ladrion");
// The version line's control.
constexpr int kVersionId = 2390;

QLabel* AddStatic(QVBoxLayout* layout, int id) {
    auto* label = new QLabel(layout->parentWidget());
    label->setObjectName(QString::number(id));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    return label;
}

} // namespace

// The texts are laid out, not placed: every line keeps its whole width and height in any font and language.
CAboutDlg::CAboutDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(24, 16, 24, 12);
    layout->setSpacing(8);
    AddStatic(layout, 2388);
    AddStatic(layout, 2389);
    AddStatic(layout, kVersionId);
    AddStatic(layout, 1916);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(client);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    buttons->addWidget(ok);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CAboutDlg::accept);
}

bool CAboutDlg::OnInitDialog() {
    setWindowTitle(g_language.GetString(QStringLiteral("74")));
    const auto set = [this](int id, const QString& text) {
        if (auto* label = qobject_cast<QLabel*>(GetDlgItem(id)))
            label->setText(text);
    };
    set(2388, g_language.GetString(QStringLiteral("75")));
    set(2389, kProductName);
    set(kVersionId, platform::FormatText(g_language.GetString(QStringLiteral("3962205")),
                                         QStringLiteral(LADRION_VERSION)));
    set(1916, g_language.GetString(QStringLiteral("76")));
    if (auto* ok = qobject_cast<QPushButton*>(GetDlgItem(IDOK)))
        ok->setText(g_language.GetString(QStringLiteral("62")));
    // The design size is that of the texts in the dialog's font, measured before the base lays it out.
    CDialogFont().ApplyTo(GetClient());
    GetClient()->resize(GetClient()->sizeHint());
    return CScrollDialog::OnInitDialog();
}
