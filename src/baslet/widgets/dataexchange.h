#pragma once
// The data exchange of dialogs and property pages: members to controls when loading, controls to members
// with validation when saving. The first refused control ends the exchange: the user has been told with
// the standard message, the control has the focus with its text selected, and later calls do nothing.
//
//   CDataExchange dx(save);
//   dx.Number(watchdogEdit, m_nWatchdog, 100u, 1000u).Number(scanEdit, m_nScan, 0u, 1000u);
//   return dx.Ok();

#include <QList>
#include <QString>

#include <optional>
#include <type_traits>
#include <utility>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

class CDataExchange {
public:
    explicit CDataExchange(bool saveAndValidate) : m_bSave(saveAndValidate) {}

    bool IsSaving() const { return m_bSave; }
    // No control refused so far.
    bool Ok() const { return m_bOk; }

    // A whole number in an edit: signed or unsigned, 32 or 16 bits. Text that is no number of the member's
    // width is refused with the standard number message; with a range, a number outside it with the range
    // message.
    template <typename T> CDataExchange& Number(QLineEdit* edit, T& value);
    template <typename T>
    CDataExchange& Number(QLineEdit* edit, T& value, std::type_identity_t<T> lowest,
                          std::type_identity_t<T> highest);
    // A real number in an edit, shown in its shortest form; text that is no finite number is refused with
    // the standard number message.
    CDataExchange& Real(QLineEdit* edit, float& value);
    // Text; with a positive maximum length the edit takes no more and longer text is refused.
    CDataExchange& Text(QLineEdit* edit, QString& value, int maxLength = -1);
    // Text stored one byte per character: as Text, and a character above U+00FF is refused with the
    // single-byte message naming the maximum length.
    CDataExchange& SingleByteText(QLineEdit* edit, QString& value, int maxLength);
    // A check box: 0 cleared, 1 ticked, 2 indeterminate (the box becomes tri-state to show it).
    CDataExchange& Check(QCheckBox* box, int& state);
    // A group of radio buttons: the index of the selected one, -1 for none.
    CDataExchange& Radio(const QList<QAbstractButton*>& group, int& index);
    // The selected entry of a combo box, -1 for none.
    CDataExchange& ComboIndex(QComboBox* combo, int& index);

    // Gives the control the focus with its whole text selected (an edit, or a combo box's edit).
    static void FocusAndSelect(QWidget* control);
    // The refusals with the standard texts, as the exchange shows them, led by the name of the field (the
    // caption of its label or group box) where it has one; the control is focused.
    static void RefuseNumber(QWidget* control);
    static void RefuseRange(QWidget* control, qint64 lowest, qint64 highest);

private:
    template <typename T>
    CDataExchange& Exchange(QLineEdit* edit, T& value, std::optional<std::pair<qint64, qint64>> range);

    bool m_bSave;
    bool m_bOk = true;
};
