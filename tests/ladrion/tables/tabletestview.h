/*
 * Stands in for a concrete table so that tests can see what CTableView asks of its subclass. Open
 * fills the model and LoadTable copies it into the grid; from then on the row operations change
 * both together, while OnCellChanged and StoreGridRows carry grid texts back to the model. Grid
 * row 0 holds the headers and column 0 the row numbers, so grid cell (r, c) is model[r - 1][c -
 * 1]. The operations log themselves in ops, which a test reads and empties with TakeOps.
 */
#pragma once
// A table over an in-memory rows x columns model that records which operations of the base ran, shown
// with a document of its own; column 1 holds element addresses, column 4 is the hidden column.

#include "ladrion/tables/tableview.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/widgets/document.h"

#include <QStringList>
#include <QTest>

class TestTableView : public CTableView {
public:
    static constexpr int kCols = 5; // row numbers, address, name, comment, hidden

    explicit TestTableView(QString clipFormat = QStringLiteral("Test Clip Format"),
                           QString clipFormatAlt = QStringLiteral("CF LR_TEST"))
        : m_format(std::move(clipFormat)), m_formatAlt(std::move(clipFormatAlt)) {
        // Must name the same column that LoadTable hides.
        m_nHiddenCol = 4;
        document.AddView(this);
        // A committed in-place edit is first applied as a cell change and then recorded as an undo
        // step.
        connect(m_pGrid, &CVSFlexGrid::AfterEdit, this, [this](int row, int col) {
            AfterCellChange(row, col);
            RecordCellEdit();
        });
    }
    // The document is a member and dies before the base class does, so the view is taken out of it
    // while both still exist.
    ~TestTableView() override { document.RemoveView(this); }

    // Shows the view with these rows (texts of columns 1 to 3) in the grid and the model.
    void Open(const std::vector<QStringList>& rows) {
        model = rows;
        for (QStringList& row : model) {
            // Pads short rows, so {"D100"} becomes {"D100", "", ""}. StoreGridRows and
            // OnCellChanged index the three texts directly and rely on it.
            row.resize(3);
        }
        resize(600, 400);
        OnInitialUpdate();
        LoadTable();
        show();
        (void)QTest::qWaitForWindowExposed(this);
        // Drops what opening logged, LoadTable included, so a test starts from an empty list.
        ops.clear();
    }

    void LoadTable() override {
        m_pGrid->SetColumnHeaders(QStringLiteral("No.|Address|Name|Comment|Check"));
        m_pGrid->SetColHidden(4, true);
        m_pGrid->SetRows(int(model.size()) + 1);
        for (size_t i = 0; i < model.size(); ++i) {
            for (int col = 1; col < 4; ++col) {
                m_pGrid->SetTextMatrix(int(i) + 1, col, model[i].value(col - 1));
            }
        }
        RefreshRowNumbers(1);
        ops << QStringLiteral("LoadTable");
    }
    void AppendRows(int count) override {
        ops << QStringLiteral("AppendRows %1").arg(count);
        for (int i = 0; i < count; ++i) {
            model.push_back(QStringList{QString(), QString(), QString()});
            m_pGrid->SetRows(m_pGrid->Rows() + 1);
        }
    }
    void RemoveRow(int row) override {
        ops << QStringLiteral("RemoveRow %1").arg(row);
        // Rows count from 1: row 3 erases entry 2. The row must exist in the model, as erasing at
        // its end is undefined.
        model.erase(model.begin() + (row - 1));
        m_pGrid->RemoveRow(row);
    }
    void InsertRow(int row) override {
        ops << QStringLiteral("InsertRow %1").arg(row);
        // The new row takes the given number and the old one moves down. For the model, one past
        // the last row is valid too and appends.
        model.insert(model.begin() + (row - 1), QStringList{QString(), QString(), QString()});
        m_pGrid->InsertRow(row);
    }
    void StoreGridRows() override {
        ops << QStringLiteral("StoreGridRows");
        // Walks the model's rows, so the grid must have the same number of data rows. This is how
        // the model catches up after the grid was sorted.
        for (size_t i = 0; i < model.size(); ++i) {
            for (int col = 1; col < 4; ++col) {
                model[i][col - 1] = m_pGrid->TextMatrix(int(i) + 1, col);
            }
        }
    }
    void OnCellChanged(int row, int col) override {
        ops << QStringLiteral("OnCellChanged %1 %2").arg(row).arg(col);
        // Changes in the number column, the hidden column or a row the model does not have are
        // logged but not stored.
        if (row >= 1 && row <= int(model.size()) && col >= 1 && col < 4) {
            model[size_t(row - 1)][col - 1] = m_pGrid->TextMatrix(row, col);
        }
    }
    void CheckAll(int flag) override { ops << QStringLiteral("CheckAll %1").arg(flag); }
    bool CanEditCell(int row, int col) override { return !(row == lockedRow && col == lockedCol); }
    bool IsEditable() override { return editable; }
    QString GetClipFormat() override { return m_format; }
    QString GetClipFormatAlt() override { return m_formatAlt; }
    void PrepareCellChange(int row, int col, int kind) override {
        ops << QStringLiteral("PrepareCellChange %1 %2 %3").arg(row).arg(col).arg(kind);
    }
    void OnDataModified() override { ops << QStringLiteral("OnDataModified"); }
    void ApplySort(int col) override {
        ops << QStringLiteral("ApplySort %1").arg(col);
        // Column 1 asks for the address order, the other columns for the generic one.
        SortGridRows(col == 1);
    }
    void Refresh(int firstRow) override {
        // Logs the recording state as 0 or 1, which lets a test see that undo refreshes while
        // recording is off.
        ops << QStringLiteral("Refresh %1 recording %2").arg(firstRow).arg(IsRecording());
        RefreshRowNumbers(firstRow);
    }
    int GetFileID() override { return 7; }

    QStringList Column(int col) const {
        QStringList texts;
        for (int row = 1; row < m_pGrid->Rows(); ++row) {
            texts << m_pGrid->TextMatrix(row, col);
        }
        return texts;
    }
    // The ops recorded since the last call.
    QStringList TakeOps() {
        QStringList taken = ops;
        ops.clear();
        return taken;
    }

    CDocument document;
    std::vector<QStringList> model;
    QStringList ops;
    bool editable = true;
    // No cell has row or column -1, so nothing is locked until a test sets both.
    int lockedRow = -1;
    int lockedCol = -1;

private:
    QString m_format;
    QString m_formatAlt;
};
