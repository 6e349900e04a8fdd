/*
 * Holds the steps the left module dialogs have in common. One function numbers the channel edits
 * consecutively, another copies their texts into the module while collecting new variable names,
 * and a third passes that collection on for definition. The list of new variables belongs to the
 * caller, which hands it from one step to the next.
 */
#include "ladrion/sysblock/leftmodulecommon.h"

#include "ladrion/shell/operandcheck.h"
#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/elements/elemaddress.h"
#include "baslet/sysblock/extmodule.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/scrolldialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

// At least one edit is required, since the first is read unconditionally.
void AssignConsecutiveElements(const std::vector<QLineEdit*>& edits, int dataType,
                               const QString& defaultLetter) {
    QString letters = defaultLetter;
    int number = 0;
    const int result = g_GetElemAddress(edits.front()->text(), letters, number, dataType);
    if (result != ELEM_ADDR_VALID && result != ELEM_ADDR_EMPTY)
        return;
    const bool octal = letters == u"X" || letters == u"Y";
    // The number is counted in decimal and only written in octal, so three edits starting at X7
    // become X7, X10 and X11.
    for (size_t i = 0; i < edits.size(); ++i)
        edits[i]->setText(letters + QString::number(number + int(i), octal ? 8 : 10));
}

void StoreChannelElements(const std::vector<QLineEdit*>& edits, SpecModal& module, quint32 typeBits,
                          QList<tagPdoObject>& newVariables) {
    for (size_t i = 0; i < edits.size(); ++i) {
        const QString text = edits[i]->text().trimmed();
        module.R[0][i] = text;
        AddModuleVariable(text, typeBits, newVariables);
    }
}

void DefineNewVariables(const QList<tagPdoObject>& newVariables) {
    if (!newVariables.isEmpty())
        DefineVariables(newVariables, nullptr);
}

QHBoxLayout* MakeLeftModuleButtonRow(QDialog* dialog, QWidget* parent, int assignId,
                                     const std::function<void()>& onAssign) {
    auto* row = new QHBoxLayout;
    auto* assign = WithControlId(new QPushButton(SysText("59"), parent), assignId);
    auto* close = WithControlId(new QPushButton(SysText("62"), parent), CScrollDialog::IDCANCEL);
    // Enter triggers the closing button, which ends the dialog through reject and not accept.
    close->setDefault(true);
    row->addWidget(assign);
    row->addStretch(1);
    row->addWidget(close);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    // The dialog is the context object, so the callback is disconnected when the dialog is
    // destroyed.
    QObject::connect(assign, &QPushButton::clicked, dialog, onAssign);
    return row;
}
