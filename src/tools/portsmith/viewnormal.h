#pragma once
// The communication table of one module: a row per entry, the nine fields edited in place through an edit box
// or a drop-down over the cell, and the entries' running places in the receive and transmit buffers.

#include "tools/portsmith/core/comtablecells.h"
#include "tools/portsmith/portsmithbaseview.h"

#include "baslet/widgets/tiplistctrl.h"

#include <QPointer>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;

namespace portsmith {

class CViewNormal : public CPortsmithBaseView {
    Q_OBJECT
public:
    static constexpr int IDD = 319;
    static constexpr int IDC_LIST = 1001;
    static constexpr int IDC_LABEL = 2388;
    static constexpr int IDC_CELL_EDIT = 2338;
    static constexpr int IDC_CELL_COMBO = 2287;
    // Context menu commands.
    static constexpr int ID_FILL_SAME = 32817;
    static constexpr int ID_FILL_SERIES = 32818;
    static constexpr int ID_INSERT = 32784;
    static constexpr int ID_DELETE = 32785;
    static constexpr int ID_APPEND = 32786;
    static constexpr int ID_CLEAR = 32787;
    static constexpr int ID_IMPORT = 32802;
    static constexpr int ID_EXPORT = 32803;

    CViewNormal(CPortsmithModuleData* module, int language, QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    bool ValidateData() override;

    bool UpdateOffsets();
    bool CommitCell(int row, int column, const QString& text, bool silent);
    void AppendEntry();
    void InsertEntry();
    void DeleteSelected();
    void ClearTable();
    void FillSame();
    void FillSeries();
    void ImportCsv();
    void ExportCsv();
    // Runs a context menu command by its id.
    void OnCommand(int id);

    CTipListCtrl* List() const { return m_pList; }
    // The open cell editor, or null.
    QWidget* CellEditor() const { return m_pEditor; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FillRows();
    void FillRow(int row);
    void RenumberRows();
    void LayoutColumns();
    QList<int> SelectedRows() const;
    void SelectOnly(int row);
    void OpenEditor(int row, int column, const QString& typed = QString());
    void CloseEditor(bool commit);
    void ShowContextMenu(const QPoint& global);
    bool OnListMouse(QEvent* event);
    bool OnListKey(QKeyEvent* event);
    void FillColumn(bool series);

    CTipListCtrl* m_pList = nullptr;
    QLabel* m_pLabel = nullptr;
    int m_nLanguage;
    QStringList m_options;
    QList<tagFunctionName> m_functions;
    QStringList m_titles;
    QPointer<QWidget> m_pEditor;
    int m_nEditRow = -1;
    int m_nEditColumn = -1;
    int m_nCurrentRow = -1;
    int m_nCurrentColumn = -1;
    int m_nFillColumn = -1;
    int m_nDragAnchor = -1;
    bool m_bClosing = false;
};

} // namespace portsmith
