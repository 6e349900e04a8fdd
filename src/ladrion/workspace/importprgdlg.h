#pragma once
// Imports library files of the library folder into the open project, as new
// units or over units of the same name. The grid 1280 lists one file per row:
// check, file title, kind, new unit name (editable; marked dark red and
// underlined while it is no valid unit name), description.

#include "ladrion/workspace/librarydlg.h"
#include "ladrion/workspace/libraryunit.h"

#include <QList>

class CImportPrgDlg : public CLibraryDlg {
    Q_OBJECT
public:
    explicit CImportPrgDlg(int mode, QWidget* parent = nullptr);

    const libunit::LibraryFile& GetFile(int row) const { return m_files.at(row - 1); }
    // Lists the folder's library files again.
    void ListFiles();

private:
    bool IsEditableColumn(int col) const override;
    int EditLimit(int col) const override;
    void OnRun() override;
    void OnBrowsed() override { ListFiles(); }
    void OnAfterEdit(int row, int col);
    void MarkName(int row, bool valid);

    QList<libunit::LibraryFile> m_files; // row r keeps file r - 1
};
