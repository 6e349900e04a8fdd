#pragma once
// An up-down control whose arrows step its number in base 8 or base 10: the operand dialogs number the X
// and Y registers in octal. The value is the register number itself and the text shows it in the base,
// so the control's own stepping and bounds hold in either base.

#include <QSpinBox>

class IHardwareDobrin;

class CMultiBaseSpin : public QSpinBox {
    Q_OBJECT
public:
    explicit CMultiBaseSpin(QWidget* parent = nullptr);

    // 8 or 10; any other base is ignored.
    void SetBase(int base);
    int GetBase() const { return m_nBase; }
    // Takes the number range and base of an element kind ("X", "D", "Z") from the model and moves to its
    // first number, without signals; false (range kept) when the model lacks the kind.
    bool SetElementRange(IHardwareDobrin* hardware, const QString& letters);

private:
    int m_nBase = 10;
};
