#pragma once
// The options dialog: default editor and controller model of new projects, output alignment and parameter
// columns of the ladder editor, compile, display and EtherCAT options, and the user-interface language.
// Every value is read when it opens and written on OK after the checks; Cancel writes nothing. Controls
// keep their dialog ids as object names.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

class COptionDlg : public QDialog {
public:
    explicit COptionDlg(QWidget* parent = nullptr);

    // After OK: whether another language than the current one was chosen, and the ladder cell width
    // setting ("AddLdWidth") as it was when the dialog opened.
    bool IsLanguageChanged() const { return m_bLanguageChanged; }
    int GetOldAddLdWidth() const { return m_nOldAddLdWidth; }

    void accept() override;

private:
    void BuildControls();
    void Initialise();
    void OnAlignModeChanged();

    QComboBox* m_pEditor = nullptr;
    QComboBox* m_pModel = nullptr;
    QComboBox* m_pAlign = nullptr;
    QLineEdit* m_pColumn = nullptr;
    QSpinBox* m_pColumnSpin = nullptr;
    QComboBox* m_pParamCols = nullptr;
    QCheckBox* m_pClickParam = nullptr;
    QCheckBox* m_pCompileAllFb = nullptr;
    QComboBox* m_pFloatDigits = nullptr;
    QComboBox* m_pDisplayType = nullptr;
    QCheckBox* m_pVarTableFold = nullptr;
    QCheckBox* m_pCreateAxis = nullptr;
    QCheckBox* m_pWideCells = nullptr;
    QComboBox* m_pLanguage = nullptr;
    bool m_bLanguageChanged = false;
    int m_nOldAddLdWidth = 0;
};

// Registers the dialog with the frame's dialog registry.
void RegisterOptionDialog();
