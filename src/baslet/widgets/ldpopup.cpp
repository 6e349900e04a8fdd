/*
 * Sets a widget up as a frameless tool-tip window that shows without activation, and posts
 * activation changes to an owner, ignoring a null one.
 */
#include "baslet/widgets/ldpopup.h"

#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QWidget>

namespace ldpopup {

void MakeInactivePopup(QWidget* popup) {
    popup->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    popup->setAttribute(Qt::WA_ShowWithoutActivating);
    popup->setFocusPolicy(Qt::NoFocus);
}

void ReportActivation(QObject* owner) {
    if (owner != nullptr)
        platform::PostMessage(owner, WM_POPUP_ACTIVATE, 0, 0);
}

} // namespace ldpopup
