#pragma once
// The function-block variable table: one row per FB instance (name, FB type, initial value, attribute,
// size, comment) and an empty last row where a typed name adds an instance of the first FB type. The
// same view shows the system variables read-only, with their initial values in a modeless dialog. Every
// change acts on the document's set at once; nothing is recorded for undo. While online only the
// instances made since going online can be changed.

#include "ladrion/shell/positionview.h"
#include "ladrion/tables/customvarview.h"
#include "ladrion/tables/tableview.h"

#include <QString>

#include <vector>

class CCustomVarData;
class CFbVarDoc;
class CVarItem;

class CFbVarView : public CTableView, public CPositionView {
    Q_OBJECT
public:
    // The columns are the user variable table's; 4, 5, 8 and 9 stay hidden.
    using enum CCustomVarView::Column;
    enum : int {
        ID_FILL_DOWN = 33083,
        ID_INSERT = 33109,
        ID_DELETE = 33110,
        ID_APPEND = 33111,
        ID_IMPORT = 33209,
        ID_EXPORT = 33210,
        ID_COPY_NAME = 33215,
        ID_EXPORT_HMI = 33219,
        IDR_CONTEXT_MENU = 412,
    };
    static constexpr int kMaxCellLength = 64;
    static constexpr int kMaxCommentLength = 127;

    CFbVarView();
    ~CFbVarView() override;

    CFbVarDoc* GetFbVarDoc() const;
    // The document's set; null without a document.
    CCustomVarData* GetSet() const;
    bool IsSystemTable() const;
    bool IsOnline() const { return m_bOnline; }
    const QString& GetTypeList() const { return m_strTypeList; }

    void OnInitialUpdate() override;
    void OnActivateView(bool activated) override;
    // Selects the row of the n-th variable (from 0), scrolled to the top when it is not shown.
    void GotoRow(int n);
    void GotoPosition(int p1, int, int, int) override { GotoRow(p1); }
    // The FB names as column 2's list; the first is the type of a new instance.
    void UpdateTypeList();
    // Takes the main frame's online state; a change reloads the table. True when it changed.
    bool RefreshOnlineFlag();

    // Operations of the table base: the base's cell clearing and cell paste never change this table.
    bool CanEditCell(int, int) override { return false; }
    bool IsEditable() override { return true; }
    void LoadTable() override;
    void DeleteSelection() override {}
    int GetFileID() override;

    // Commands.
    void OnInsert();
    void OnAppend();
    void OnDelete();
    void OnCopy();
    void OnCut();
    void OnPaste();
    void OnFillDown();
    void OnCopyName();
    void ExportCsv();
    void ImportCsv();
    void ExportHmi();

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void RegisterFbVarCommands();
    // The variable of a grid row, null for the header and the empty last row.
    CVarItem* RowVar(int row) const;
    bool IsVarRow(int row) const { return RowVar(row) != nullptr; }
    void ShowRow(int row);
    void ColourRow(int row);
    void AppendEmptyRow();
    // Selected variable rows, ascending; empty when the selection holds none.
    std::vector<int> SelectedRows();
    // While online only variables made since going online may change.
    bool CanChangeVar(const CVarItem* var) const;
    bool AllSelectedChangeable();
    // Adds an instance of the first FB type at the index of the set (-1: at the end); null when there
    // is no FB type.
    CVarItem* AddInstance(const QString& name, int index);
    void MarkChanged(bool varsChanged);

    // Grid events.
    void ApplyEditRule();
    void OnValidateEdit(int row, int col, bool& cancel);
    void OnAfterEdit(int row, int col);
    void OnDblClick();
    void OnComboCloseUp(int row, int col, bool& finishEdit);
    void ChangeType(CVarItem* var, const QString& type);
    void ShowInitValues(int row);

    QString m_strTypeList;
    QString m_strAttrSet;
    QString m_strAttrClear;
    bool m_bOnline = false;
};
