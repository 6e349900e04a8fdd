#pragma once
// The length of a STRING type, asked whenever a type column picks "STRING". The length is kept even, so
// a typed 3 comes back as 4.

#include "baslet/widgets/scrolldialog.h"

#include <QString>

class CLenDefineDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum { IDD = 625, IDC_LABEL = 2388, IDC_LENGTH = 2338 };
    static constexpr int kMinLength = 2;
    static constexpr int kMaxLength = 256;

    explicit CLenDefineDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;

    QString m_strLength = QStringLiteral("32");
};
