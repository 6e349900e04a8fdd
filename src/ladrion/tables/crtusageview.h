#pragma once
// The element usage map: for one register kind at a time every element in rows of ten (eight for the
// octal X and Y), each element the project uses marked, so that free elements show at a glance. A click
// on a marked cell lists its uses in the cross-reference pane below; a typed number goes to its element.

#include "ladrion/tables/tableview.h"

class CCrossRefTblView;
class QLabel;
class QLineEdit;

class CCRTUsageView : public CTableView {
    Q_OBJECT
public:
    enum : int { IDC_REGISTER_LABEL = 6897, IDC_REGISTER_TEXT = 6898, IDC_GOTO_EDIT = 6890 };

    CCRTUsageView();

    void OnInitialUpdate() override;
    void OnActivateView(bool activated) override;
    bool CanEditCell(int, int) override { return false; }
    bool CanChangeRows() override { return false; }
    bool IsEditable() override { return false; }
    void LoadTable() override { BuildUsageMap(); }

    QString GetRegister() const { return m_strRegName; }
    int ElementsPerRow() const { return m_nPerRow; }
    // Switches the map to the register kind (letters) and builds it.
    void SelectRegister(const QString& letters);
    // Rebuilds the project's cross reference and marks every used element of the current kind.
    void BuildUsageMap();
    // The element of a marked cell ("X17", "D105"); empty for any other cell.
    QString GetCellElement(int row, int col) const;
    // Goes to the element of the number text as Enter in the go-to box does; false when the text was
    // refused (the message said why).
    bool GotoElement(const QString& text);
    QLineEdit* GetGotoEdit() const { return m_pGotoEdit; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void OnGridMouseDown(int button, int shift, int x, int y) override;

private:
    // The rows of the current kind: from the model's last element, one when the model does not say.
    int RowCount() const;
    // The uses of the current cell in the pane below, or an empty pane.
    void ShowCurrentUses();
    CCrossRefTblView* Pane() const;
    void OnTabChanged(int index);
    void LayoutControls();

    QString m_strRegName = QStringLiteral("X");
    int m_nPerRow = 8;
    int m_nSavedRow = 1;
    int m_nSavedCol = 1;
    int m_nSavedTop = 1;
    QLabel* m_pRegLabel;
    QLabel* m_pRegText;
    QLineEdit* m_pGotoEdit;
};
