#pragma once
// The modeless set-element dialog of the editors: the subsystem that builds it registers how it is made
// and refilled; the main frame's one instance then takes each editor's candidates.

#include <QPointer>
#include <QWidget>

#include <functional>

class CSoftAddrMap;

// Makes the dialog (existing null) or refills the open one with the candidates (mode, map, preselected
// index); returns the dialog shown. The map stays the caller's.
using SetElementDialogFactory =
    std::function<QWidget*(int mode, CSoftAddrMap& candidates, int index, QWidget* existing)>;

// The previous factory; an empty one removes it.
SetElementDialogFactory RegisterSetElementDialog(SetElementDialogFactory factory);
bool HasSetElementDialog();
// The open dialog, or null.
QWidget* GetSetElementDialog();
// False (nothing shown) while no dialog is registered.
bool ShowSetElementDialog(int mode, CSoftAddrMap& candidates, int index);
// Hides and deletes the open dialog (later, so that it may call this from its own buttons); nothing when
// none is open.
void CloseSetElementDialog();
