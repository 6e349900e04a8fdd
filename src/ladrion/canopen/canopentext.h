#pragma once
// What the CANopen windows share: texts by key and the refusal of a field with a message of the language
// table formatted with its bounds.

#include "baslet/widgets/dataexchange.h"
#include "platform/messagebox.h"

#include <QString>

class QLineEdit;
class QTreeWidget;
class QWidget;

#include <initializer_list>

QString CanText(const char* key);

// Shows the text of key formatted with args (OK only) and gives the field the focus, its text selected.
template <typename... Args> void RefuseCanField(QWidget* field, const char* key, const Args&... args) {
    platform::MessageBoxByKey(QString::fromLatin1(key), platform::MB_OK, args...);
    CDataExchange::FocusAndSelect(field);
}

// The list's columns keep these shares of its width whenever it is resized.
void KeepColumnShares(QTreeWidget* list, std::initializer_list<double> shares);
// The texts of a dialog's OK and Cancel buttons (ids 1 and 2).
void SetOkCancelTexts(QWidget* dialog);

// An edit that takes digits only.
QLineEdit* MakeDigitsEdit(QWidget* parent, int id);
// The edit's text as a decimal number at full width; false for text that is none.
bool ReadNumber(const QLineEdit* edit, qint64& value);
