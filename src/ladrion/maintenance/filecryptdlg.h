#pragma once
// Batch protection: the project's program units listed with their protection state; the ticked ones are
// protected or unprotected with one password, each row reports its result and a summary counts them.

#include "baslet/widgets/scrolldialog.h"

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

class CFileCryptDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 642,
        IDC_LIST = 1279,
        IDC_SELECT_ALL = 2188,
        IDC_COUNT = 2388,
        IDC_PASSWORD_LABEL = 2389,
        IDC_PASSWORD = 2338,
        IDC_CONFIRM_LABEL = 2390,
        IDC_CONFIRM = 2339,
        IDC_ENCRYPT = 2488,
        IDC_DECRYPT = 2489,
    };
    // List columns, and the data each row keeps.
    enum { COL_CHECK = 0, COL_NAME = 1, COL_STATE = 2, COL_RESULT = 3 };
    static constexpr int kFileIdRole = Qt::UserRole;
    static constexpr int kItemDataRole = Qt::UserRole + 1; // the entry's type, bit 31 set when protected
    static constexpr int kFocusedRole = Qt::UserRole + 2;

    explicit CFileCryptDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;

    void OnEncrypt();
    void OnDecrypt();
    void OnSelectAll();
    void FillFileList();
    void UpdateCheckedCount();

    QTreeWidget* List() const;

    QString m_strCount;
    QString m_strPassword;
    QString m_strConfirm;

private:
    struct Tally {
        int ticked = 0;
        int done = 0;
        int failed = 0;
        int skipped = 0;
    };
    // Runs step over the ticked rows: it answers the row's result key and whether it counts as done,
    // failed or skipped; unticked rows lose their result text.
    template <typename Step> void RunTicked(Step step);
    int CheckedCount() const;
    void SetRowState(QTreeWidgetItem* row, bool protectedUnit);
};
