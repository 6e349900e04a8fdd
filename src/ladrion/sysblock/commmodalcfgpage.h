#pragma once
// The left communication modules of the system block: up to four modules placed in a grid, removed with
// Delete and configured through their own dialogs. The page edits copies; OK checks the combination and
// writes the rows back in order, keeping any modules beyond the fourth that the section already held.

#include "baslet/fieldbus/edslibrary.h"
#include "baslet/sysblock/commmodals.h"
#include "baslet/widgets/propertysheet.h"

#include <QString>

#include <map>
#include <memory>

class CDataManageCenter;
class CVSFlexGrid;

class CCommModalCfgPage : public CPropertyPage {
    Q_OBJECT

public:
    enum { IDD = 409, IDC_GRID = 1352, IDC_NOTE = 2388 };
    enum { ColKind, ColSetting };
    static constexpr int kRows = 4;
    // The CANopen module sheet, opened by class name through the dialog registry: the module
    // (CCommCanOpen) as record, DialogArgs::edsLibrary, the start page as mode; it takes its caption
    // "210772".
    static inline const QString kCanOpenSheetDialog = QStringLiteral("CCanOpenSheetDlg");

    CCommModalCfgPage(const CDataManageCenter& hub, CCommModals& section);
    ~CCommModalCfgPage() override;

    CVSFlexGrid* GetGrid() const { return m_pGrid; }
    const CEdsLibrary& GetEdsLibrary() const { return m_edsLibrary; }
    // The module copy of a row, or null.
    CCommModalBase* GetRowModule(int row) const;
    // Opens the settings of the row's module (nothing for a free row).
    void OpenModule(int row);
    // The kind name of column 0, empty for none.
    QString KindName(int kind) const;

protected:
    void OnInitDialog() override;
    bool OnOK() override;

private:
    void ShowModules();
    void OnKindChanged(int row);
    void SetRowSetting(int row, bool hasModule);

    const CDataManageCenter& m_hub;
    CCommModals& m_section;
    std::map<int, std::unique_ptr<CCommModalBase>> m_rows;
    CEdsLibrary m_edsLibrary;
    QString m_kinds[3];
    bool m_bFilled = false;   // false while the page writes the modules into the grid
    bool m_bSkipEdit = false; // a double click opened a module: its edit does not follow
    CVSFlexGrid* m_pGrid = nullptr;
};
