#pragma once
// The modal set-element dialog: a grid of the candidate elements to force, write or release, or the list
// of the forced elements. What it sends goes to the controller through the link, and the result (1227)
// reaches the main frame, which keeps the force table.

#include "baslet/widgets/scrolldialog.h"

#include <QString>

class CSoftAddrMap;
class CVSFlexGrid;
struct tagSoftAddr;

class CDebugDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum { IDD = 225, IDC_GRID = 1049 };
    enum Mode { ModeForce = 1, ModeWrite = 2, ModeUnforce = 3, ModeForcedList = 4 };
    // Grid columns.
    enum { ColName = 1, ColType = 2, ColValue = 3, ColSend = 4 };
    // What the controller takes at most.
    static constexpr int kMaxForcedBits = 128;
    static constexpr int kMaxForcedWords = 16;

    // The caller keeps the candidates (keyed "0", "1", ...; may be null) for the modal run.
    CDebugDlg(int mode, const CSoftAddrMap* elements, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    CVSFlexGrid* GetGrid() const { return m_pGrid; }
    int GetMode() const { return m_nMode; }
    // The type name shown in the grid, and back (an unknown name reads as BOOL).
    static QString GetTypeName(int dataType);
    static int GetTypeCode(const QString& name);
    // The value of the row to send; false (the message shown) when the row's value is refused.
    bool CheckRowValue(int row, QString& value) const;

private:
    void InitGrid();
    void InitTexts();
    void FillRows(const CSoftAddrMap& map, bool byIteration);
    bool FillRow(int row, const tagSoftAddr& entry);
    // Forces, writes or releases the checked rows (mode 1 to 3); false when a row is refused.
    bool SendRows(int mode);
    // The checked rows as entries keyed type character + name; null and the grid at the failing row when
    // a row is refused.
    CSoftAddrMap* CollectCheckedRows(bool force, bool validate);
    void SelectFailedRow(int row);
    void OnGridDblClick();
    void OnGridBeforeEdit(int row, int col, bool& cancel);
    void OnGridStartEdit(int row, int col);
    void OnGridAfterEdit(int row, int col);

    int m_nMode;
    const CSoftAddrMap* m_pElements;
    CVSFlexGrid* m_pGrid = nullptr;
};

// Registers the dialog with the shell's dialog registry.
void RegisterDebugDialog();
