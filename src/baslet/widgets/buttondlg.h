#pragma once
// The bottom button bar of the module dialogs that have one closing button: dialog 640 with push button 1,
// texted by key "62" (variant 0) or "63" (any other variant). A click sends the bar's command to its owner,
// which keeps the bar along its bottom edge and deletes it when it ends.

#include <QWidget>

class CScrollDialog;
class QPushButton;

class CButtonDlg : public QWidget {
    Q_OBJECT

public:
    enum { IDD = 640, IDC_BUTTON = 1 };

    // Attaches itself to the owner as its bottom bar. Command IDOK reaches the owner's accept, any other its
    // reject (which the module dialogs route to their one storing close).
    CButtonDlg(CScrollDialog* owner, int variant, int commandId);

    QPushButton* GetButton() const { return m_pButton; }
    int GetCommandId() const { return m_nCommand; }

private:
    QPushButton* m_pButton;
    int m_nCommand;
};
