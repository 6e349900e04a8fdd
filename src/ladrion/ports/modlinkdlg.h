#pragma once
// The Modbus requests one controller port (or one Modbus TCP connection) runs as master, on a grid: a
// working copy of the table, changed by every edit and button and rebuilt from the grid on OK.

#include "ladrion/ports/modlinktable.h"

#include "baslet/sysblock/modlinkarray.h"
#include "baslet/widgets/scrolldialog.h"

#include <memory>

class CVSFlexGrid;
class IHardwareDobrin;
class QMenu;
class QRadioButton;

class CMOD_MBCLinkDlg : public CScrollDialog {
    Q_OBJECT

public:
    enum {
        IDD = 111,
        IDC_GRID = 1352,
        IDC_RADIX_GROUP = 2158,
        IDC_HEX = 1674,
        IDC_DECIMAL = 1675,
        IDC_ADD = 1671,
        IDC_INSERT = 1672,
        IDC_DELETE = 1673,
        IDC_CLEAR = 1058,
        IDC_UP = 1056,
        IDC_DOWN = 1057,
        IDC_IMPORT = 1129,
        IDC_EXPORT = 1061,
    };

    // Without the model's hardware the dialog does not open: no element name could pass.
    CMOD_MBCLinkDlg(const CModLinkArray& source, IHardwareDobrin* hardware, QWidget* parent = nullptr);
    ~CMOD_MBCLinkDlg() override;

    const CModLinkArray& GetTable() const { return m_table; }
    CVSFlexGrid* GetGrid() const { return m_pGrid; }

    bool OnInitDialog() override;
    void OnOK() override;

    void OnAdd();
    void OnInsert();
    void OnDelete();
    void OnClear();
    void OnMoveUp();
    void OnMoveDown();
    void OnRadix();
    void OnImport();
    void OnExport();
    void OnFillDown();
    void OnSelectAll();
    // The row menu as the right button opens it, its items' data the command ids.
    QMenu* BuildContextMenu();

private:
    void SetupColumns();
    void Refill();
    // The grid's data rows from the texts (rows[0] is grid row 1), aligned and numbered.
    void FillGrid(const std::vector<modlink::RowTexts>& rows);
    void AlignAndNumber();
    bool RoomForEntry() const;
    // Applies the edited cell to its row's entry, keeping columns 2 and 4 in agreement first.
    void ApplyEdited(int row, int col);
    bool ApplyOne(int row, int col);
    void Refuse(int row, int col, const modlink::CellError& error);
    std::vector<modlink::RowTexts> GridRows(int first) const;
    // The table from the texts of the grid's data rows; a refused cell is shown and made current.
    bool Rebuild(const std::vector<modlink::RowTexts>& rows);
    void ShowContextMenu();

    CModLinkArray m_table;
    IHardwareDobrin* m_pHardware;
    modlink::ElementRanges m_ranges;
    modlink::CModLinkRules m_rules;
    int m_nEntryLimit = 0;
    bool m_bFillDown = false;
    CVSFlexGrid* m_pGrid;
    QRadioButton* m_pHex;
    QRadioButton* m_pDecimal;
    std::unique_ptr<QMenu> m_pMenu;
};

// The open project's model, whose ranges and limits the link tables follow; null without a project.
IHardwareDobrin* ProjectHardware();

// Opens the dialog for the link-table nodes of the controller's serial ports.
void RegisterModLinkDialog();
