#pragma once
// The options dialog of the tools: read a group's parameters when its view opens (hidden where a tool has
// no use for it), and the language of the next start, one entry per language file of Config/lang.

#include "baslet/widgets/scrolldialog.h"

class QCheckBox;
class QComboBox;

class CSystemOptionDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 338;
    static constexpr int IDC_READ_ON_OPEN = 2188;
    static constexpr int IDC_LANGUAGE = 2238;
    static constexpr int IDC_FRAME = 2158;
    static constexpr int IDC_NOTE = 2389;

    explicit CSystemOptionDlg(bool showCheck, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    // A language other than the running one was chosen.
    bool IsLanguageChanged() const { return m_bLanguageChanged; }

private:
    QCheckBox* m_pReadOnOpen;
    QComboBox* m_pLanguage;
    bool m_bLanguageChanged = false;
};
