#pragma once
// How the pages are laid out: an introduction above a group of rows, each row a label, the register
// that receives the value (read-only), and the value's control with its up-down and unit.

#include "baslet/widgets/scrolldialog.h"

#include <QString>
#include <QStringList>

class CSpinButton;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace wizard {

struct PageFrame {
    QLabel* intro;
    QGridLayout* rows;
};
// The introduction (control 17085) and a group box (groupId, 0 for none) holding the rows' grid.
PageFrame MakePageFrame(QWidget* client, int groupId);

struct NumberRow {
    QLineEdit* address; // null without one
    QLineEdit* edit;
    CSpinButton* spin;
};
// A label, an optional address edit, a number edit (at most maxLength characters) with its wrapping
// up-down over lowest..highest, and a unit text that no code replaces.
NumberRow AddNumberRow(QGridLayout* rows, int labelId, int addressId, int editId, int spinId, qint32 lowest,
                       qint32 highest, const QString& unit = {}, int maxLength = 20);
// A label, an optional address edit and a drop-down list of the texts of keys.
QComboBox* AddComboRow(QGridLayout* rows, int labelId, int addressId, int comboId, const QStringList& keys);
// The combo items of the switches: off first, or on first.
inline const QStringList kOffOn{QStringLiteral("283"), QStringLiteral("284")};
inline const QStringList kOnOff{QStringLiteral("284"), QStringLiteral("283")};
// The texts of a page from control 17085 on, one key each.
void SetPageTexts(QWidget* client, const QStringList& keys);
// Sets each control of ids (label, group box, button) to the text of the key at the same place.
void SetTexts(QWidget* client, const QList<int>& ids, const QStringList& keys);

} // namespace wizard

namespace wizard {
// The page's control of that id.
template <typename T> T* Control(const CScrollDialog* page, int id) {
    return static_cast<T*>(page->GetDlgItem(id));
}
// Gives the dialog's client its designed size: what its controls need in the dialog font, texts set.
void FitClient(CScrollDialog* dialog);
// Enables the rows' edits and up-downs exactly while combo shows index 1, now and on every change.
void EnableWhenOne(QComboBox* combo, const QList<NumberRow>& rows);
} // namespace wizard
