#pragma once
// What the export and import dialogs of library units share: the library folder
// (setting "DefaultExportPath", browsed for), the grid of units or files with a
// check cell per row and its editable columns, and the select-all button.
// Controls keep their dialog ids as object names: group 2158, browse 1053,
// export or import 1054, select all 2488, close 1.

#include <QDialog>
#include <QString>

class CVSFlexGrid;
class QLabel;
class QPushButton;
class QVBoxLayout;

class CLibraryDlg : public QDialog {
    Q_OBJECT
public:
    int GetMode() const { return m_nMode; }
    QString GetFolder() const { return m_strFolder; }
    CVSFlexGrid* GetGrid() const { return m_pGrid; }

    // The library folder, ending with a separator: the setting, else the
    // program's "lib" folder (stored).
    static QString LibraryFolder();

protected:
    // Mode of the dialog (0 to 4), its template, title, ids of the folder text
    // and the grid, and the key of the run button's caption.
    CLibraryDlg(int mode, int templateId, const char* titleKey, int folderId, int gridId, const char* runKey,
                QWidget* parent);

    // Columns the person may edit and their length limits (0: none).
    virtual bool IsEditableColumn(int col) const = 0;
    virtual int EditLimit(int col) const = 0;
    virtual void OnRun() = 0;
    // After a browse, chosen or cancelled.
    virtual void OnBrowsed() {}

    // The layout to which a dialog adds its own controls, above the buttons.
    QVBoxLayout* Body() const { return m_pBody; }
    // Sets the header from the language text (as many columns as its "|" parts), the check column's width,
    // a fifth of the width for each of the next three columns and the rest for the last.
    void SetUpGrid(const char* headerKey, int checkTwips);
    // Appends a data row with its check cell cleared; its row number.
    int AppendRow();
    bool IsTicked(int row) const;
    void SetTicked(int row, bool ticked);
    // Makes the cell current and gives the grid the focus (a row that failed).
    void ShowCell(int row, int col);

    void OnSelectAll();

private:
    void OnBrowse();
    void OnRowColChange();
    void OnDoubleClick();

    int m_nMode;
    bool m_bSelectAll = true;
    QString m_strFolder;
    QVBoxLayout* m_pBody = nullptr;
    QLabel* m_pFolder = nullptr;
    QPushButton* m_pSelectAll = nullptr;
    CVSFlexGrid* m_pGrid = nullptr;
};
