#pragma once
// The controller's fault history: read when the dialog opens and on Refresh; Clear history empties it in
// the controller (no question: it clears diagnostics, not the program) and reads it again.

#include "ladrion/maintenance/faultdlgbase.h"

class CPlcErrorHistoryDlg : public CFaultDlgBase {
    Q_OBJECT
public:
    enum { IDD = 576, IDC_CLEAR_HISTORY = 1064, IDC_REFRESH = 1904 };

    explicit CPlcErrorHistoryDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ReadHistory();
    void OnClearHistory();
};
