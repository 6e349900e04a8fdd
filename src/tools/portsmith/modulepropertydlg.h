#pragma once
// The slot of a module: a drop-down of the slot numbers no other module of the project uses.

#include "baslet/widgets/scrolldialog.h"

#include <QList>

class QComboBox;

namespace portsmith {

class CModulePropertyDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 317;
    static constexpr int IDC_LABEL = 2389;
    static constexpr int IDC_SLOT = 2239;

    // freeSlots in rising order; selected is preselected (the first entry when it is not among them).
    CModulePropertyDlg(const QList<int>& freeSlots, int selected, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;

    int m_nSlot;

private:
    QList<int> m_slots;
    QComboBox* m_pCombo;
};

} // namespace portsmith
