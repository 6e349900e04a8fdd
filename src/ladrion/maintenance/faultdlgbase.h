#pragma once
// What the two fault dialogs share: the fault grid with its six columns, the details of the current row's
// fault below it, and the double click that opens the program at the step a row names.

#include "ladrion/maintenance/faultrows.h"

#include "baslet/widgets/scrolldialog.h"

class CVSFlexGrid;
class QPlainTextEdit;
class QBoxLayout;

class CFaultDlgBase : public CScrollDialog {
    Q_OBJECT
public:
    enum { IDC_LABEL_FAULTS = 2388, IDC_LABEL_DETAILS = 2389, IDC_GRID = 1903, IDC_DETAILS = 1902 };

    bool OnInitDialog() override;

    // The data rows shown, and the grid refilled with rows.
    QList<QStringList> Rows() const;
    void ShowRows(const QList<QStringList>& rows);
    // Shows the details of the current row's fault (empties them without a current data row).
    void RefreshDetails();
    // Opens the program at the step of the data row (1 on): a row whose auxiliary text is "Step:<n>".
    void GotoStepOfRow(int row);
    CVSFlexGrid* Grid() const { return m_pGrid; }

protected:
    CFaultDlgBase(int templateId, QWidget* parent);
    // The buttons go below the details.
    QBoxLayout* ButtonRow() const { return m_pButtons; }
    // Removes the data rows and the details.
    void ClearView();

private:
    CVSFlexGrid* m_pGrid;
    QPlainTextEdit* m_pDetails;
    QBoxLayout* m_pButtons;
    QString m_strShownCode; // the code whose details are shown
};
