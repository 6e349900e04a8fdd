#pragma once
// The parameter table of one group of kind 0 to 2: a row per parameter and per shown bit field, the
// describing columns and a value column per channel. Values are edited in place and each accepted edit is
// written to the module at once; single and whole-group reads and writes, the module commands of the
// command box and a read of the whole group every second go through the module tool's Modbus master.

#include "tools/qelm/qelmbaseview.h"

#include <QList>
#include <QTimer>

#include <cstdint>
#include <memory>

class CTipListCtrl;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidgetItem;

namespace qelm {

class CComModbusData;
class CFunParameter;

class CViewNormal : public CQelmBaseView {
    Q_OBJECT

public:
    enum { IDD = 319 };
    enum : int {
        IDC_LIST = 1001,
        IDC_COMMANDS = 2238,
        IDC_EDIT = 2338,
        IDC_CHOICE = 2287,
        IDC_READ = 2488,
        IDC_WRITE = 2489,
        IDC_READ_ALL = 2490,
        IDC_WRITE_ALL = 2491,
    };
    enum : int { ID_READ = 32784, ID_WRITE = 32785, ID_READ_ALL = 32786, ID_WRITE_ALL = 32787 };
    // Pictures of the table: transfer states of column 1, bit-field states of column 0.
    enum : int {
        IMG_UNTRANSFERRED = 0,
        IMG_CANCELLED = 1,
        IMG_TRANSFERRED = 2,
        IMG_FAILED = 3,
        IMG_BITS_HIDDEN = 4,
        IMG_BITS_SHOWN = 5,
        IMG_BIT_FIELD = 6,
    };
    static constexpr int kFirstValueColumn = 6;
    static constexpr int kCycleMs = 1000;

    explicit CViewNormal(QWidget* parent = nullptr);
    ~CViewNormal() override;

    void OnInitialUpdate() override;
    void SyncData(bool toData) override;
    void StartCycle() override;
    void StopCycle() override;
    bool OnUpdateCycle(bool start) const override;
    void OnGroupOpened() override;

    // The commands of the form's buttons and the "PARAM" menu, and their states.
    void OnCommand(int id);
    bool IsCommandEnabled(int id) const;

    CTipListCtrl* List() const { return m_wndList; }
    QComboBox* Commands() const { return m_wndCommands; }
    // The cell editor open now (0 none, 1 edit box, 2 choice box).
    int EditKind() const { return m_nEditKind; }
    // The picture a cell shows, -1 for none.
    int CellImage(int row, int column) const;

    // Row item data: the parameter's index, its parent's index for a bit field, the read-only bit.
    static std::uint32_t RowData(const qelm::CFunParameter& parameter, int parentIndex);
    // The value columns' width for a table width: the rest after the describing columns (less what they
    // were widened by), at least 60.
    static int ValueColumnWidth(int tableWidth, int channels, int widened = 0);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Filling.
    void FillTable();
    void InsertParameterRows(qelm::CFunParameter& parameter, int parentIndex, int& row);
    void SetCell(int row, int column, const QString& text, int image = -1);
    void UpdateCellText(int row, int column, const QString& text);
    void SetImage(int row, int column, int image);
    void FitColumns();
    void ToggleBitFields(int row);
    void FillCommandBox();

    // Rows and parameters.
    qelm::CFunParameter* RowParameter(int row) const;
    qelm::CFunParameter* TopParameter(int row) const;
    int TopRow(const qelm::CFunParameter& parameter) const;
    bool IsReadOnlyRow(int row) const;
    // The value cells of a top-level row and of its shown bit-field rows, where their texts changed.
    void RefreshValues(int topRow);

    // Cell editors.
    void OnCellDoubleClicked(int row, int column);
    void OpenEditor(int row, int column);
    void EndEditing();
    void AcceptText(int row, int column, const QString& text);

    // Transfers.
    void ReadParameter(int row);
    void WriteParameter(int row, int channel, int count);
    void TransferAll(bool write, bool reportProbe);
    void ApplyResults(const qelm::CComModbusData& requests, bool withValues);
    void OnCommandChosen(int index);
    bool RunCycle();
    void OnCycleTimer();
    void EnableGroupButtons(bool enable);
    void ShowDescription();

    CTipListCtrl* m_wndList = nullptr;
    short m_nChannels = 1;
    QComboBox* m_wndCommands = nullptr;
    QLineEdit* m_wndEdit = nullptr;
    QComboBox* m_wndCombo = nullptr;
    int m_nEditKind = 0;
    int m_nEditRow = -1;
    int m_nEditColumn = -1;
    std::shared_ptr<qelm::CComModbusData> m_cycleRequests;
    int m_nCycleStation = -1;
    QTimer m_timer;
    QPushButton* m_pReadAll = nullptr;
    QPushButton* m_pWriteAll = nullptr;
    bool m_bEnding = false;
};

} // namespace qelm
