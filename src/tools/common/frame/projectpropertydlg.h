#pragma once
// The new-project dialog: a project name in a folder (the last folder chosen, else the tool's folder in
// the Documents folder), or the temporary project "Template"; the full path, and whether an existing file
// of that path is to be replaced.

#include "baslet/widgets/scrolldialog.h"

struct ToolsNames;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CProjectPropertyDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 315;
    static constexpr int IDC_TEMPORARY = 2188;
    static constexpr int IDC_NAME = 2338;
    static constexpr int IDC_FOLDER = 2339;
    static constexpr int IDC_BROWSE = 2488;

    CProjectPropertyDlg(const ToolsNames& names, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    bool IsTemporary() const { return m_bTemporary; }
    QString GetPath() const { return m_strPath; }
    bool IsReplacing() const { return m_bReplace; }

private:
    QString DefaultFolder() const;
    void OnTemporary();
    void OnBrowse();
    void RefuseName(const char* key);

    const ToolsNames& m_names;
    QCheckBox* m_pTemporary;
    QLineEdit* m_pName;
    QLineEdit* m_pFolder;
    QPushButton* m_pBrowse;
    bool m_bTemporary = false;
    QString m_strPath;
    bool m_bReplace = false;
};
