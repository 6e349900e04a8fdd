#pragma once
// Find in programs: searches the files of the project's program units (or of the open or the current one)
// for a text and lists every hit on the find page of the output pane. Open documents are saved first, so
// that the files hold what the windows show; no window is opened.

#include "ladrion/workspace/findsettings.h"

#include "baslet/widgets/scrolldialog.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

class CFindInProgDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum { IDD = 406 };
    enum : int {
        IDC_FIND_TEXT = 1121,
        IDC_MATCH_CASE = 1128,
        IDC_WHOLE_WORD = 1129,
        IDC_FIND_IL = 1077,
        IDC_FIND_LD = 1079,
        IDC_FIND_SFC = 1078,
        IDC_FIND_ST = 2193,
        IDC_SCOPE_ALL = 1145,
        IDC_SCOPE_OPEN = 1389,
        IDC_SCOPE_CURRENT = 1255,
    };
    enum : int { SCOPE_ALL = 0, SCOPE_OPEN = 1, SCOPE_CURRENT = 2 };

    explicit CFindInProgDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override;

    // A text the caller presets; it goes before the stored one.
    QString m_strFind;
    bool m_bMatchCase = false;
    bool m_bWholeWord = true;
    ProgramSearchOptions m_options;
    int m_nHits = 0;
    int m_nUnits = 0;

private:
    void EnableKinds();
    // Searches one unit file when its kind is chosen (the current unit always).
    void SearchUnit(const QString& path);

    QLineEdit* m_pFind;
    QCheckBox* m_pMatchCase;
    QCheckBox* m_pWholeWord;
    QCheckBox* m_pKinds[4];
    QRadioButton* m_pScopes[3];
};
