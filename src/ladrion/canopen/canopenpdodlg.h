#pragma once
// The transmission parameters of a module slave's PDO (dialog 427): the transmission type by its four
// kinds, with the SYNC count of the cyclic kind, the inhibit time and the event timer. What the device
// description lets be written is enabled.

#include "baslet/widgets/scrolldialog.h"

#include <QList>

class QAbstractButton;
class QLineEdit;

class CCanOpenPDODlg : public CScrollDialog {
    Q_OBJECT

public:
    enum {
        IDD = 427,
        IDC_ACYCLIC = 1145,
        IDC_CYCLIC = 1444,
        IDC_MANUFACTURER = 1445,
        IDC_PROFILE = 1256,
        IDC_SYNC_COUNT = 1052,
        IDC_SYNC_SPIN = 1078,
        IDC_SYNC_LABEL = 1449,
        IDC_INHIBIT = 1056,
        IDC_INHIBIT_SPIN = 1143,
        IDC_EVENT = 1057,
        IDC_EVENT_SPIN = 1144,
    };
    // Edit flags: the transmission type, the inhibit time, the event timer may be written.
    enum { FlagTransType = 1, FlagInhibit = 2, FlagEvent = 4 };

    CCanOpenPDODlg(int transType, quint16 inhibitTime, quint16 eventTimer, int flags,
                   QWidget* parent = nullptr);

    int GetTransType() const { return m_nTransType; }
    quint16 GetInhibitTime() const { return m_wInhibit; }
    quint16 GetEventTimer() const { return m_wEvent; }

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;

private:
    void ChooseKind(int kind);
    void ApplyFlags();
    void EnableSyncCount(bool on);
    void EnableEventTimer(bool on);
    QLineEdit* Edit(int id) const;

    int m_nTransType;
    quint16 m_wInhibit;
    quint16 m_wEvent;
    int m_nFlags;
    QList<QAbstractButton*> m_radios;
};
