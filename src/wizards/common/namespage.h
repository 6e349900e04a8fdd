#pragma once
// The page that names the two subroutines a wizard generates; it refuses empty names, names with a
// character the project's file names cannot hold, two equal names and names the project already uses.

#include "wizards/common/pagebase.h"

#include <QStringList>

class CChildProgNamePage : public CPageBase {
    Q_OBJECT
public:
    enum { IDD = 17012, IDC_PARAM_NAME = 17043, IDC_EXEC_NAME = 17044 };
    static constexpr int kMaxNameLength = 20;

    // The defaults are the wizard's names of its two subroutines; programNames the project's units.
    CChildProgNamePage(const QString& guideName, const QString& paramName, const QString& execName,
                       const QStringList& programNames, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    bool Collect(tagGuideNames* record) override;

    QString m_strParamName;
    QString m_strExecName;

private:
    bool IsUsed(const QString& name) const;

    QString m_strGuideName;
    QString m_strDefaultParam;
    QString m_strDefaultExec;
    QStringList m_programNames;
};

// The pulse wizard's names page is the same class.
using CSubProgramPage = CChildProgNamePage;
