/*
 * Builds one button row for dialogs and ties it to their accept and reject. The extra button is
 * only placed in the row; its click must be connected by the caller.
 */
#include "tools/portsmith/dialogbuttons.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/scrolldialog.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QPushButton>

namespace portsmith {

void AddOkCancel(CScrollDialog* dialog, QBoxLayout* layout, QPushButton* extra) {
    auto* buttons = new QDialogButtonBox(dialog->GetClient());
    // The box takes ownership of the extra button, so the caller must not delete it.
    if (extra)
        buttons->addButton(extra, QDialogButtonBox::ActionRole);
    QPushButton* ok =
        buttons->addButton(g_language.GetString(QStringLiteral("62")), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QString::number(CScrollDialog::IDOK));
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(g_language.GetString(QStringLiteral("63")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QString::number(CScrollDialog::IDCANCEL));
    // Without auto-default, Cancel does not take over the default role when focused, so Enter
    // still means OK.
    cancel->setAutoDefault(false);
    layout->addWidget(buttons);
    QObject::connect(ok, &QPushButton::clicked, dialog, &CScrollDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &CScrollDialog::reject);
}

} // namespace portsmith
