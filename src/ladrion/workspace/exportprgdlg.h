#pragma once
// Exports chosen subroutines, interrupt programs, function blocks and functions
// of the open project as library files into the library folder, optionally as
// system function blocks (offered to every project through the public folder)
// or protected so that nobody can open them again. The grid 1277 lists one unit
// per row: check, name, kind, export name (editable), description (editable).
// Check boxes: 2188 system function block, 2189 protected user library.

#include "ladrion/workspace/librarydlg.h"

#include "baslet/core/projectrecords.h"

#include <QList>

class QCheckBox;

class CExportPrgdlg : public CLibraryDlg {
    Q_OBJECT
public:
    explicit CExportPrgdlg(int mode, QWidget* parent = nullptr);

    // The unit of a data row.
    const tagFileProp& GetRecord(int row) const { return m_records.at(row - 1); }

private:
    bool IsEditableColumn(int col) const override;
    int EditLimit(int col) const override;
    void OnRun() override;
    void FillGrid();

    QList<tagFileProp> m_records; // row r keeps record r - 1
    QCheckBox* m_pSystemFb = nullptr;
    QCheckBox* m_pProtect = nullptr;
};
