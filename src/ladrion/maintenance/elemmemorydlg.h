#pragma once
// The element memory table: the saved image of the controller's retentive areas D, M, R and W, shown one
// area at a time ten elements a row as INT, DINT or REAL (decimal or hexadecimal) or as text, edited in
// place, uploaded from the controller, exported to and imported from CSV, and saved on OK. The cell
// rules are plain functions below the dialog.

#include "baslet/elements/elemmemorydata.h"
#include "baslet/widgets/scrolldialog.h"

#include <QList>
#include <QPoint>
#include <QString>

struct tagCsvData;
class CVSFlexGrid;

// How the table shows an area.
struct ElemMemoryView {
    enum DataType { INT = 0, DINT = 1, REAL = 2 };
    int area = CElemMemoryData::AREA_D;
    int dataType = INT;
    bool hex = false;
    bool stringInput = false;
    bool oddAlign = false;
    // 32-bit values keep their low word in the pair's first element.
    bool lowWordFirst = false;

    // D, R or W in DINT or REAL: five element pairs a row.
    bool Wide() const { return area != CElemMemoryData::AREA_M && dataType != INT; }
    int Columns() const { return Wide() ? 7 : 12; }
    int TextColumn() const { return Columns() - 1; }
};

namespace elemmemory {

// The area's letter ("D", "M", "R", "W").
QString AreaLetter(int area);
// The first element a value cell shows (the pair's first one), -1 for the row label, the text column or
// a cell past the last value column. Rows count from 1 (row 0 is the header).
int CellElement(const ElemMemoryView& view, int row, int col);
// Whether a value cell holds an element (both of a pair) inside the area: only those show and edit.
bool CellInArea(const ElemMemoryView& view, const CElemMemoryData& data, int row, int col);
// What a cell shows: the row label, a value, the row's text, or empty.
QString CellText(const ElemMemoryView& view, const CElemMemoryData& data, int row, int col);
// Shown in the text column for a byte that is no printable character.
inline constexpr QChar kUnprintable = QChar(0x00B7);
// A word as text: its two bytes low first, read in the legacy code page; a zero byte shows nothing, a byte
// that is no printable character kUnprintable.
QString WordToCharText(quint16 word);
// Typed text as words: its legacy code page bytes, at most maxBytes, two to a word with the first byte
// low (a last odd byte alone).
QList<quint16> PackText(const QString& text, int maxBytes);

enum class ValueError { None, Hex, Number, Range };
// Reads a typed value of the view's data type: INT gives 16 bits, DINT and REAL 32; a decimal number
// outside the type's range is refused.
ValueError ParseValue(const ElemMemoryView& view, const QString& typed, quint32& value);
// Stores a value at the cell's element: a word, or a pair in the view's word order. Nothing is written
// past the area.
void StoreValue(const ElemMemoryView& view, CElemMemoryData& data, int element, quint32 value);
// Stores words from the element on, as far as the area reaches.
void StoreWords(CElemMemoryData& data, int area, int element, const QList<quint16>& words);

// Lays the grid out for the view (with columns: their count, headers and widths) and fills every row.
void FillGrid(CVSFlexGrid& grid, const ElemMemoryView& view, const CElemMemoryData& data, bool columns,
              const QString& textTitle);
void FillGridRow(CVSFlexGrid& grid, const ElemMemoryView& view, const CElemMemoryData& data, int row);

// The cell that shows element n (x column, y row).
QPoint JumpCell(const ElemMemoryView& view, int n);

// The CSV form of the table: a header row, then one row per element of D, M, and R and W as the model has
// them ("D0", signed 16-bit value; M 0 or 1).
QList<tagCsvData> ExportRows(const CElemMemoryData& data, int memoryType, const QString& elementTitle,
                             const QString& valueTitle);
// Applies CSV rows after the header; rows with another letter, an element outside its area or a value
// that is no number are left out. The number of rows applied.
int ImportRows(CElemMemoryData& data, const QList<tagCsvData>& rows);

} // namespace elemmemory

class CElemMemoryDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 592,
        IDC_AREA_LABEL = 2388,
        IDC_AREA = 1931,
        IDC_DATA_TYPE = 1932,
        IDC_DISPLAY = 1933,
        IDC_STRING_INPUT = 1934,
        IDC_ODD_ALIGN = 1967,
        IDC_JUMP_LABEL = 2389,
        IDC_JUMP = 1935,
        IDC_RANGE = 1936,
        IDC_GRID = 1937,
        IDC_UPLOAD = 1053,
        IDC_IMPORT = 1129,
        IDC_EXPORT = 1061,
    };

    explicit CElemMemoryDlg(const QString& filePath, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override;
    void OnCancel() override;

    void OnUpload();
    // An upload the link ended: the box says why.
    void RefuseUpload(int result);
    void OnImport();
    void OnExport();
    void JumpToElement(int n);

    CVSFlexGrid* Grid() const;
    const CElemMemoryData& Data() const { return m_ElemData; }
    bool IsModified() const { return m_bModified; }

    CElemMemoryData m_ElemData;
    QString m_strFilePath;
    QString m_strElemType;
    int m_nDataType = 0;
    int m_nDisplayFormat = 0;
    bool m_bStringInput = false;
    bool m_bOddAlign = false;
    unsigned m_nJumpNumber = 0;
    QString m_strRange;
    bool m_bLowWordFirst = false;
    bool m_bModified = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ElemMemoryView View() const;
    int Area() const;
    void OnAreaChanged();
    void OnDataTypeChanged();
    void OnDisplayChanged();
    void OnOddAlignChanged();
    void UpdateRange();
    void BuildGrid(bool columns);
    void FillRow(int row);
    void OnEnterCell();
    void OnAfterEdit(int row, int col);
    bool SaveTable();
};
