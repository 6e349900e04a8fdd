/*
 * Keeps one registered factory and a guarded pointer to the dialog it last returned, which each
 * show passes back to it for refilling.
 */
#include "ladrion/shell/setelementdialog.h"

#include <utility>

namespace {

SetElementDialogFactory& Factory() {
    static SetElementDialogFactory factory;
    return factory;
}

// QPointer turns null when the dialog is destroyed, so the next show passes null.
QPointer<QWidget>& OpenDialog() {
    static QPointer<QWidget> dialog;
    return dialog;
}

} // namespace

SetElementDialogFactory RegisterSetElementDialog(SetElementDialogFactory factory) {
    return std::exchange(Factory(), std::move(factory));
}

bool HasSetElementDialog() {
    return bool(Factory());
}

QWidget* GetSetElementDialog() {
    return OpenDialog().data();
}

bool ShowSetElementDialog(int mode, CSoftAddrMap& candidates, int index) {
    if (!Factory())
        return false;
    OpenDialog() = Factory()(mode, candidates, index, OpenDialog().data());
    return true;
}

void CloseSetElementDialog() {
    // Cleared before the deferred deletion, so a show in between can't refill a dying dialog.
    QWidget* dialog = std::exchange(OpenDialog(), nullptr).data();
    if (!dialog)
        return;
    dialog->hide();
    dialog->deleteLater();
}
