#pragma once
// The OK and Cancel buttons of Portsmith's dialogs (ids 1 and 2, texts "62" and "63").

class CScrollDialog;
class QBoxLayout;
class QPushButton;

namespace portsmith {

// Adds the two buttons at the end of the layout, wired to the dialog's accept and reject.
void AddOkCancel(CScrollDialog* dialog, QBoxLayout* layout, QPushButton* extra = nullptr);

} // namespace portsmith
