#pragma once
// The member list of one user structure type, edited on the dialog's own copy: name, type, initial value
// and comment per member, insert, append, delete, the clipboard between structures and "Struct.csv". The
// caller takes the copy after OK, which the dialog answers only when something changed. While the
// controller is online an existing structure is read-only; one created since going online stays editable.

#include "baslet/widgets/scrolldialog.h"

#include <QString>

#include <memory>
#include <utility>

class CVarItem;
class CVarStructData;
class CVSFlexGrid;

class CStructDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum { IDD = 595, IDC_GRID = 1229 };
    enum Column { COL_NUMBER, COL_NAME, COL_TYPE, COL_INIT, COL_COMMENT, COL_COUNT };
    enum Mode { MODE_EDIT, MODE_READ_ONLY, MODE_ONLINE_NEW };
    enum Command : int {
        ID_CUT = 57635,
        ID_COPY = 57634,
        ID_PASTE = 57637,
        ID_SELECT_ALL = 57642,
        ID_INSERT = 33109,
        ID_DELETE = 33110,
        ID_APPEND = 33111,
        ID_IMPORT = 33209,
        ID_EXPORT = 33210,
        ID_EXPORT_HMI = 33219,
    };

    // structs: the project's structure table, which member types refer to (the application's when null).
    CStructDlg(bool online, const CVarItem* structure, QWidget* parent = nullptr,
               const CVarStructData* structs = nullptr);
    ~CStructDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CVSFlexGrid* GetGrid() const { return m_pGrid; }
    int GetMode() const { return m_nMode; }
    // The context menu's rule and action of a command.
    bool IsCommandEnabled(int command) const;
    void RunCommand(int command);
    // The selected member rows, first and last; first > last when none.
    std::pair<int, int> GetSelectedRows() const;

    // The edited copy; the caller takes it over after OK.
    std::unique_ptr<CVarItem> m_pStruct;
    QString m_strTypeList;
    QString m_strElemTypeList;
    bool m_bModified = false;

private:
    int MemberCount() const;
    CVarItem* RowMember(int row) const;
    void FillRows();
    void ShowRow(int row);
    void PaintRow(int row);
    void NumberRows();
    void OnEnterCell();
    void OnValidateEdit(int row, int col, bool& cancel);
    void OnAfterEdit(int row, int col);
    void ChangeType(int row, const QString& text);
    void OnMouseDown(int button);

    // A new member before the grid row (the empty row: at the end).
    void AddMemberAt(int row);
    void DeleteMembers();
    bool CopyMembers();
    void PasteMembers();
    void SelectAll();
    void ExportCsv();
    void ImportCsv();

    const CVarStructData* m_pStructs;
    int m_nMode;
    bool m_bValidating = false;
    CVSFlexGrid* m_pGrid;
};
