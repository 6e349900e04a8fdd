#pragma once
// Pop-ups that help typing (completion lists, instruction help, typed input):
// frameless windows above their owner that never take the activation, so the field being typed in keeps
// the focus. Each reports a change of its activation to its owner with a posted 1442.

#include <QObject>

class QWidget;

namespace ldpopup {

// Frameless, on top, shown without activation and never focused.
void MakeInactivePopup(QWidget* popup);
// Posts 1442 to the owner when it is still there.
void ReportActivation(QObject* owner);

} // namespace ldpopup
