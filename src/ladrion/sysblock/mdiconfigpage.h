#pragma once
// The inverter table of the system block: per inverter its station, model and serial port. Rows are
// appended, inserted and deleted from the context menu and the keys; OK checks every row and writes the
// COM1 entries, then the COM2 entries.

#include "baslet/sysblock/mdiconfiglist.h"
#include "baslet/widgets/propertysheet.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class CDataManageCenter;
class CVSFlexGrid;
class QComboBox;
class QMenu;

// The texts of one grid row.
struct MDIRowText {
    QString station;
    QString model;
    QString port;
};

// Why the rows were refused: the message key with its numbers, and the cell to show (grid rows from 1).
struct MDIRowError {
    int row = 0;
    int col = -1; // -1: no cell
    const char* key = "";
    std::vector<int> numbers;
};

// The inverter models the table knows: code by name, 0 for any other; name by code, empty for any other.
quint16 MDIModelCode(const QString& model);
QString MDIModelName(quint16 code);
// The model lists of the two maker entries ("|"-separated).
const QStringList& MDIMakerModels();
// The maker entry whose list holds the model, or -1.
int MDIMakerOf(const QString& model);

// Checks the rows (the first in the list is grid row 1) for the chosen maker entry (-1: none) and, when all
// pass, fills the list (emptied first) with the COM1 rows, then the COM2 rows.
std::optional<MDIRowError> BuildMDIConfig(const std::vector<MDIRowText>& rows, int maker,
                                          CMDIConfigList& list);

class CMDIConfigPage : public CPropertyPage {
    Q_OBJECT

public:
    enum { IDD = 413, IDC_LABEL = 2388, IDC_MAKER = 1045, IDC_GRID = 1409 };
    enum { ColStation, ColModel, ColPort };
    enum { ID_ROW_INSERT = 33109, ID_ROW_DELETE = 33110, ID_ROW_APPEND = 33111 };
    // Rows of the grid, the header included, beyond which none is added.
    static constexpr int kMaxRows = 61;
    static constexpr int kMaxPerPort = 30;

    CMDIConfigPage(const CDataManageCenter& hub, CMDIConfigList& section);

    CVSFlexGrid* GetGrid() const { return m_pGrid; }
    QComboBox* GetMaker() const { return m_pMaker; }
    // The page's context menu (menu 412, translated); null when the menu table lacks it.
    QMenu* BuildContextMenu();
    // The commands the page acts on.
    void OnCommand(int command);
    std::vector<MDIRowText> RowTexts() const;

protected:
    void OnInitDialog() override;
    bool OnOK() override;

private:
    void FillRows();
    void OnMakerChanged(int maker);
    bool RoomForRow() const;
    void ShowContextMenu(const QPoint& position);

    CMDIConfigList& m_section;
    QComboBox* m_pMaker = nullptr;
    CVSFlexGrid* m_pGrid = nullptr;
    std::unique_ptr<QMenu> m_pMenu;
};
