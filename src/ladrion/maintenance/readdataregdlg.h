#pragma once
// Reads a run of D registers (at most 500) from the running controller, shows them in a choice of number
// formats, and writes them into the project's data block, appended to its text (merge) or in its place
// (overwrite), under a dated banner. Only the values and the range of the last successful read are
// written. The opener reads m_bDataBlockWritten and m_nDataBlockFileId when the dialog has closed.

#include "baslet/widgets/scrolldialog.h"

#include <QString>
#include <QVector>

#include <cstdint>

class QTableWidget;

class CReadDataRegDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 293,
        IDC_RANGE_GROUP = 2158,
        IDC_HINT = 2388,
        IDC_FIRST = 1052,
        IDC_LAST = 1053,
        IDC_GRID = 1042,
        IDC_READ = 1054,
        IDC_MERGE = 1055,
        IDC_OVERWRITE = 1058,
    };
    enum { COL_ROW = 0, COL_ELEMENT = 1, COL_VALUE = 2, COL_FORMAT = 3 };
    static constexpr int kMaxRegisters = 500;

    explicit CReadDataRegDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;

    void OnReadFromRam();
    void OnMergeDataBlock() { WriteDataBlock(true); }
    void OnOverwriteDataBlock() { WriteDataBlock(false); }
    void OnGridFormatChanged(int row, int column);

    // The value text of one format (0 signed, 1 unsigned, 2 binary, 3 octal, 4 hex).
    static QString FormatValue(int format, std::uint16_t value);
    // The block written into the data block: banner, one line per register, closing line.
    static QString BuildBlock(int first, const QVector<std::uint16_t>& values, const QString& stamp);

    std::int32_t m_nStartAddr = 0;
    std::int32_t m_nEndAddr = 0;
    std::int32_t m_nDFirst = 0;
    std::int32_t m_nDLast = 0;
    QVector<std::uint16_t> m_arrValues;
    std::int32_t m_bMonitoring = 0;
    std::int32_t m_bDataBlockWritten = 0;
    std::int32_t m_nDataBlockFileId = 0;

private:
    void WriteDataBlock(bool merge);
    void EnableWrite(bool enable);
    QTableWidget* Grid() const;
};

// Offers the dialog to the frame's read-data-registers command.
void RegisterReadDataRegDialog();
