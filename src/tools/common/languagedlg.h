#pragma once
// The monitors' language choice: one item per language file of Config/lang, the chosen language written
// to Language.cfg on OK. The changed flag tells the owner whether a restart is worth offering.

#include "baslet/widgets/scrolldialog.h"

class QComboBox;

class CLanguageDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 136;
    static constexpr int IDC_LANGUAGE = 1006;

    explicit CLanguageDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    bool IsChanged() const { return m_bChanged; }

private:
    QComboBox* m_pCombo;
    bool m_bChanged = false;
};
