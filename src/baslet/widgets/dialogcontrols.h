#pragma once
// What every dialog's controls share: a control keeps its dialog id as its object name (tests and the
// id lookups find it by that), and most dialogs end with the same OK and Cancel row.

#include <QString>

#include <initializer_list>
#include <utility>

class CVSFlexGrid;
class QDialog;
class QGridLayout;
class QHBoxLayout;
class QComboBox;
class QWidget;

template <typename T> T* WithControlId(T* control, int id) {
    control->setObjectName(QString::number(id));
    return control;
}

// A grid of rows, each a new label (its id as object name) beside its control, the controls' column
// stretching.
QGridLayout* MakeLabelledRows(QWidget* parent, std::initializer_list<std::pair<int, QWidget*>> rows);

// OK (id 1, the default button) and Cancel (id 2) as children of parent, right-aligned in the returned row
// and connected to the dialog's accept and reject (a CScrollDialog runs its OnOK and OnCancel there).
QHBoxLayout* MakeOkCancelRow(QDialog* dialog, QWidget* parent);

// A grid dialog's client: the grid (its id as object name) above the OK and Cancel row, the client sized
// to its design. A double click on a cell the grid lets edit opens its editor.
CVSFlexGrid* MakeGridClient(QDialog* dialog, QWidget* client, int gridId, int width, int height);

// A field showing a stored value that the dialog cannot take (out of its list or range): drawn on a tinted
// ground with the reason as its tooltip until it is cleared. Tests ask IsFieldMarked.
void MarkField(QWidget* field, bool marked, const QString& reason = {});
bool IsFieldMarked(const QWidget* field);
// A field's name in a message: its label's text without the closing colon.
QString FieldName(const QString& labelText);

// Tells that the entry of a field was no value of its range and that the value the field now shows, kept,
// is what the dialog stores: the message names the field, the ends of its range and the kept value.
void TellValueKept(const QString& fieldName, const QString& lowest, const QString& highest,
                   const QString& kept);

// A list whose stored value is none of its entries: nothing chosen and the stored value shown in the
// list's place. A value the record cannot keep (refused) also marks the list until an entry is chosen.
void ShowStoredOutsideList(QComboBox* list, const QString& stored, bool refused = true);
// False while such a list has no entry chosen, after a message naming the field and the stored value
// shown, with the list focused.
bool CheckChosen(QComboBox* list, const QString& fieldName);
