#pragma once
// The system block sheet: the pages the project's controller model offers, in a tree under one category.
// The pages edit a working copy of their sections; OK lets the visited pages write in the fixed order,
// stops at the first that refuses, and only after all passed commits the copy to the project's record and
// marks the project modified.

#include "ladrion/sysblock/sheetsections.h"

#include "baslet/widgets/propertysheet.h"

#include <functional>
#include <vector>

class CDataManageCenter;

// The rows of the sheet in their order, which is also the order the pages write in.
enum class SysBlockPage {
    SaveArea,
    OutputTable,
    SettingTime,
    InputFilter,
    InputPoint,
    AdvancedSetting,
    IntPriority,
    CommModal,
    MDIConfig,
};

// Builds a row's page bound to its sections of the working copy.
using SysBlockPageFactory =
    std::function<CPropertyPage*(const CDataManageCenter& hub, tagSysBlockSections& sections)>;
// The optional rows (interrupt priority, communication modules, inverters) plug their pages in here; a row
// without a factory shows no page. An empty factory removes it.
void RegisterSystemBlockPage(SysBlockPage row, SysBlockPageFactory factory);

class CSystemBlockDlg : public CPropertySheet {
    Q_OBJECT

public:
    // record: the project's system block, kept by the project; hub: the project's model.
    CSystemBlockDlg(const QString& caption, tagSysBlockInfo& record, const CDataManageCenter& hub,
                    QWidget* parent = nullptr, int startPage = 0);
    ~CSystemBlockDlg() override;

    // Read-only while an operation, online editing or monitoring runs: OK stays disabled.
    void SetEditable(bool editable);
    // The rows shown, in the sheet's order.
    const std::vector<SysBlockPage>& GetRows() const { return m_rows; }
    CPropertyPage* GetRowPage(SysBlockPage row) const;
    const tagSysBlockSections& GetSections() const { return m_sections; }

    // Navigation width by the user-interface language.
    static int NavigationWidth(bool chinese) { return chinese ? 200 : 240; }

protected:
    void OnOK() override;

private:
    tagSysBlockInfo* m_pRecord;
    tagSysBlockSections m_sections;
    std::vector<SysBlockPage> m_rows;
    bool m_bEditable = false;
};

// Installs the system block's opener through the settings-sheet seam; other sheets go to the opener it
// replaced.
void RegisterSystemBlockSheet();
