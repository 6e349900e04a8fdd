#pragma once
// The object picker of the start-up parameter page (495): the device's objects from 0x2000 to 0x6FFF with
// their sub-entries; a row click fills the fields, Add appends a row to the page and the picker stays open
// until Close.

#include "ladrion/ethercat/motionslavestartuppage.h"

#include "baslet/widgets/scrolldialog.h"

class CVSFlexGrid;
class QLineEdit;

class CEthObjectsDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 495,
        IDC_GRID = 2201,
        IDC_NAME = 2202,
        IDC_INDEX = 2203,
        IDC_SUB = 2204,
        IDC_BITS = 2205,
        IDC_VALUE = 2206,
        IDC_TYPE = 2207,
        IDC_ACCESS = 2208,
    };

    CEthObjectsDlg(const EthObjectMap& dictionary, CMotionSlaveStartupPage* page);

    bool OnInitDialog() override;
    // Add: the fields as a row of the page; refuses a value that is not hexadecimal.
    void OnOK() override;
    CVSFlexGrid* GetGrid() const { return m_pGrid; }
    // Copies the grid's data row into the fields.
    void SelectRow(int row);

private:
    QLineEdit* Edit(int id) const;

    const EthObjectMap& m_dictionary;
    CMotionSlaveStartupPage* m_pPage;
    CVSFlexGrid* m_pGrid;
};
