#pragma once
// What the CANopen windows share: texts by key and the refusal of a field with a message of the language
// table formatted with its bounds.

#include "baslet/widgets/dataexchange.h"
#include "platform/messagebox.h"

#include <QString>

class QBoxLayout;
class QLabel;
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

// A label of the language table's text with its control id.
QLabel* CanLabel(QWidget* parent, int id, const char* key);
// The field's number within the bounds; otherwise the range message (210365) with the focus on it.
bool CheckCanRange(QLineEdit* edit, qint64 lowest, qint64 highest, qint64& value);
// A digits-only edit with its spin button (range 1..highest) side by side in one layout.
QLineEdit* MakeNodeIdEdit(QWidget* parent, QBoxLayout*& cell, int editId, int spinId, int highest);

// An edit that takes digits only.
QLineEdit* MakeDigitsEdit(QWidget* parent, int id);
// The edit's text as a decimal number at full width; false for text that is none.
bool ReadNumber(const QLineEdit* edit, qint64& value);
