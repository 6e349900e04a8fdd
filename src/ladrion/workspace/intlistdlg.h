#pragma once
// Picks the interrupt event of an interrupt program: the model's events that no interrupt program uses
// yet (with "-1" for none) and those already assigned, each list sorted by number. Controls keep their
// dialog ids as object names: free list 1221, assigned list 1222, groups 2158 and 2159, label 2388, the
// chosen number 1052, OK 1, Cancel 2.

#include <QDialog>
#include <QMap>
#include <QString>

class CSortList;
class IHardwareDobrin;
class QLabel;
class QLineEdit;

// The text of an interrupt number: "210443" for -1, else the event's text and the number in "210444";
// empty without the model's interrupt table.
QString InterruptText(IHardwareDobrin* hardware, int number);

class CIntListDlg : public QDialog {
    Q_OBJECT
public:
    CIntListDlg(const QString& title, IHardwareDobrin* hardware, QWidget* parent = nullptr);

    void SetCurrentNumber(int number);
    int GetCurrentNumber() const { return m_nCurrent; }

    CSortList* GetFreeList() const { return m_pFree; }
    CSortList* GetAssignedList() const { return m_pAssigned; }

    void accept() override;

private:
    void FillLists(IHardwareDobrin* hardware);
    void OnFreeClick();

    int m_nCurrent = -1;
    QString m_strPrefix;
    QMap<int, QString> m_events; // number -> event text
    CSortList* m_pFree = nullptr;
    CSortList* m_pAssigned = nullptr;
    QLabel* m_pLabel = nullptr;
    QLineEdit* m_pNumber = nullptr;
};
