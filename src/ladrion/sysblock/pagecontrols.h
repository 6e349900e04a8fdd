#pragma once
// What the system block pages share: texts by key, an edit with its spin button, and the report of a
// refused field with an element prefix.

#include "baslet/widgets/dataexchange.h"
#include "platform/messagebox.h"

#include <QString>

class CSpinButton;
class QGridLayout;
class QLineEdit;
class QWidget;

QString SysText(const char* key);

// An edit (limited to maxLength characters) and its spin button (range lowest..highest) in one cell of
// the grid, each with its control id.
QLineEdit* AddEditWithSpin(QGridLayout* grid, int row, int column, int editId, int spinId, int maxLength,
                           qint32 lowest, qint32 highest);
CSpinButton* SpinOf(const QLineEdit* edit);
// The edit takes digits only.
void AcceptDigitsOnly(QLineEdit* edit);

// Shows prefix + the text of key formatted with args (OK only) and gives the field the focus, its text
// selected.
template <typename... Args>
void RefuseField(QWidget* field, const QString& prefix, const char* key, const Args&... args) {
    const QString textKey = QString::fromLatin1(key);
    platform::ShowMessageBox(platform::MessageBoxRequest{
        textKey, prefix + platform::FormatText(platform::LookupText(textKey), args...), {}, platform::MB_OK});
    CDataExchange::FocusAndSelect(field);
}
