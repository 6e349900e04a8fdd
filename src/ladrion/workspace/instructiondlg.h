#pragma once
// The guide chooser: the user picks one of the instruction wizards the model supports.

#include "baslet/widgets/scrolldialog.h"

#include <QStringList>

class CInstructionDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 284,
        IDC_LIST = 1226,
        IDC_DESCRIPTION = 1227,
        IDC_EXPLAIN1 = 2388,
        IDC_EXPLAIN2 = 2389,
        IDC_NEXT = 1233,
    };

    explicit CInstructionDlg(QWidget* parent = nullptr);

    // The guide names shown, in their order.
    void SetGuideList(const QStringList& guides) { m_guides = guides; }
    // The name chosen with Next; empty until then.
    const QString& GetSelectedGuide() const { return m_strSelected; }

    bool OnInitDialog() override;

private:
    void ShowDescription();
    void OnNext();

    QStringList m_guides;
    QString m_strSelected;
};
