/*
 * Creates dialog controls whose object names are their decimal ids, and later gives them their
 * texts by id. Dialogs call AddLabel and AddButtons while building their layout, then SetTexts
 * once the controls exist.
 */
#include "tools/common/frame/dialogparts.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/texthelpers.h"
#include "baslet/widgets/scrolldialog.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace dialogparts {

QLabel* AddLabel(QWidget* parent, int id) {
    auto* label = AddControl<QLabel>(parent, id);
    label->setWordWrap(true);
    return label;
}

// The extra button becomes a child of the button box. OK and Cancel start without text; SetTexts
// fills them in through the ids set here.
QWidget* AddButtons(CScrollDialog* dialog, QPushButton* extra) {
    auto* buttons = new QDialogButtonBox(dialog->GetClient());
    if (extra)
        buttons->addButton(extra, QDialogButtonBox::ActionRole);
    QPushButton* ok = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QString::number(CScrollDialog::IDOK));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QString::number(CScrollDialog::IDCANCEL));
    QObject::connect(ok, &QPushButton::clicked, dialog, &CScrollDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &CScrollDialog::reject);
    return buttons;
}

void SetTexts(CScrollDialog* dialog, std::initializer_list<std::pair<int, const char*>> texts) {
    const auto set = [dialog](int id, const char* key) {
        const QString text = g_language.GetString(QString::fromLatin1(key));
        // An id with no control gives null, which fails all three casts, so it is skipped; a
        // dialog without a Cancel button can still use SetTexts.
        QWidget* control = dialog->GetDlgItem(id);
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(text);
        else if (auto* group = qobject_cast<QGroupBox*>(control))
            group->setTitle(text);
    };
    for (const auto& [id, key] : texts)
        set(id, key);
    set(CScrollDialog::IDOK, "62");
    set(CScrollDialog::IDCANCEL, "63");
}

QString TrimmedText(const QString& key) {
    // Trimming removes the blank left before the bracket: "About (A)" becomes "About".
    return g_StrTrimBracket(g_language.GetString(key)).trimmed();
}

} // namespace dialogparts
