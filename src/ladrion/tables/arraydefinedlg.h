#pragma once
// An array type: the element type from the caller's list and the element count. A STRING element keeps
// its length, asked through the length dialog when STRING is picked, and comes back as "STRING:<n>".

#include "baslet/widgets/scrolldialog.h"

#include <QString>

class CArrayDefineDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 597,
        IDC_TYPE_LABEL = 2388,
        IDC_TYPE = 1048,
        IDC_COUNT_LABEL = 2389,
        IDC_COUNT = 1950,
        IDC_COUNT_SPIN = 1951
    };
    static constexpr int kMinCount = 1;
    static constexpr int kMaxCount = 10240;

    // typeList: the element types offered, separated by "|".
    explicit CArrayDefineDlg(const QString& typeList, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;

    QString m_strElemType;
    int m_nElemCount = 1;
    QString m_strLength = QStringLiteral("32");

private:
    void OnTypeChanged(const QString& type);

    QString m_strTypeList;
};
