#pragma once
// The symbol page (426) of the CANopen module sheet: every mapped object with the D register that carries
// it, transmit objects first. A register may be typed for one object, all of them assigned again from two
// start registers, and the list written into the project's global variables.

#include "baslet/widgets/propertysheet.h"

#include <vector>

class CCanOpenSheetDlg;
class CVSFlexGrid;
class QLineEdit;
struct tagPdoParam_Cfg;

class CCanOpenSymbolPage : public CPropertyPage {
    Q_OBJECT

public:
    enum {
        IDD = 426,
        IDC_GRID = 1438,
        IDC_TX_START = 1052,
        IDC_RX_START = 1058,
        IDC_RESET = 1463,
        IDC_GEN_GLOBAL = 1462,
    };
    enum { ColNode, ColDirection, ColProduct, ColObject, ColBits, ColRegister };

    explicit CCanOpenSymbolPage(CCanOpenSheetDlg& sheet);

    CVSFlexGrid* GetGrid() const { return m_pGrid; }
    void Fill();
    // Checks the register typed into the row's cell and stores it, or puts the old text back.
    void StoreTypedRegister(int row);
    void ResetRegisters();
    void GenerateGlobalVariables();
    // Selects the grid row of the entry numbered as the register check numbers it.
    void SelectEntryRow(int entry);

    bool DoDataExchange(bool saveAndValidate) override;

protected:
    void OnInitDialog() override;
    void showEvent(QShowEvent* event) override;

private:
    struct RowEntry {
        tagPdoParam_Cfg* pdo;
        int position;
    };

    CCanOpenSheetDlg& m_sheet;
    CVSFlexGrid* m_pGrid = nullptr;
    QLineEdit* m_pTxStart = nullptr;
    QLineEdit* m_pRxStart = nullptr;
    quint16 m_wTxStart = 0;
    quint16 m_wRxStart = 0;
    QString m_strEditText;        // the cell's text before its edit
    std::vector<RowEntry> m_rows; // the entry of each data row, from row 1
};
