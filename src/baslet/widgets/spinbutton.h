#pragma once
// An up-down control beside an edit (its buddy): each step moves the edit's number by one within the
// range, wrapping around at both ends.

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class CSpinButton : public QWidget {
    Q_OBJECT

public:
    explicit CSpinButton(QWidget* parent = nullptr);

    void SetBuddy(QLineEdit* edit) { m_pBuddy = edit; }
    QLineEdit* GetBuddy() const { return m_pBuddy; }
    void SetRange32(qint32 lowest, qint32 highest);
    qint32 GetLowest() const { return m_nLowest; }
    qint32 GetHighest() const { return m_nHighest; }
    // One step up (+1) or down (-1). Text that is no number starts at the end the step comes from; a number
    // outside the range goes to the nearer end.
    void Step(int direction);

private:
    QPointer<QLineEdit> m_pBuddy;
    qint32 m_nLowest = 0;
    qint32 m_nHighest = 100;
};
