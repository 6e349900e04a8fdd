#pragma once
// What the left module dialogs share: the consecutive element assignment, the storing of the channels'
// element texts with the collection of new variable names, and the one button that closes them.

#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QDialog;
class QHBoxLayout;
class QLineEdit;
class QWidget;
class SpecModal;
struct tagPdoObject;

// Reads the first edit as an element of the data type (defaultLetter 0 when it is empty) and gives the
// edits that element and the following ones, X and Y counting in octal. A first text of another kind or
// no element leaves everything as it was.
void AssignConsecutiveElements(const std::vector<QLineEdit*>& edits, int dataType,
                               const QString& defaultLetter);
// The trimmed text of edit i becomes the element of row 0 of channel i; a valid name of a variable the
// project lacks is collected once, of type typeBits.
void StoreChannelElements(const std::vector<QLineEdit*>& edits, SpecModal& module, quint32 typeBits,
                          QList<tagPdoObject>& newVariables);
// Offers the collected variables for definition.
void DefineNewVariables(const QList<tagPdoObject>& newVariables);
// The automatic assignment button and the closing button (the Cancel command, caption "OK").
QHBoxLayout* MakeLeftModuleButtonRow(QDialog* dialog, QWidget* parent, int assignId,
                                     const std::function<void()>& onAssign);
