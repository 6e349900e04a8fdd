#pragma once
// The closing page: what the wizard will add, one list line per subroutine.

#include "wizards/common/pagebase.h"

class CEndPage : public CPageBase {
    Q_OBJECT
public:
    enum { IDD = 17013, IDC_LIST = 17049 };

    explicit CEndPage(const QString& guideName, QWidget* parent = nullptr);

protected:
    void OnShowWindow(bool show) override;

private:
    QString m_strGuideName;
};
