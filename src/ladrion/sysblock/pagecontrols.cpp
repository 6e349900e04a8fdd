/*
 * Builds and finds the small controls that the system block pages have in common. An edit and its
 * spin button are tied by the buddy link that AddEditWithSpin sets and SpinOf follows back.
 */
#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/spinbutton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

QString SysText(const char* key) {
    return g_language.GetString(QString::fromLatin1(key));
}

// The grid must already sit on a widget, which becomes the parent of both controls.
QLineEdit* AddEditWithSpin(QGridLayout* grid, int row, int column, int editId, int spinId, int maxLength,
                           qint32 lowest, qint32 highest) {
    auto* cell = new QHBoxLayout;
    cell->setSpacing(0);
    auto* edit = WithControlId(new QLineEdit(grid->parentWidget()), editId);
    edit->setMaxLength(maxLength);
    // Wide enough for the numbers the edit takes, not for its whole typed length.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(u'0') * (qMin(maxLength, 6) + 2) + 8);
    auto* spin = WithControlId(new CSpinButton(grid->parentWidget()), spinId);
    spin->SetBuddy(edit);
    spin->SetRange32(lowest, highest);
    cell->addWidget(edit);
    cell->addWidget(spin);
    grid->addLayout(cell, row, column);
    return edit;
}

// Gives null if no spin button under the edit's parent has it as buddy.
CSpinButton* SpinOf(const QLineEdit* edit) {
    for (CSpinButton* spin : edit->parentWidget()->findChildren<CSpinButton*>())
        if (spin->GetBuddy() == edit)
            return spin;
    return nullptr;
}

// An empty edit passes too, and setText is not held back by the validator.
void AcceptDigitsOnly(QLineEdit* edit) {
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_qs), edit));
}
