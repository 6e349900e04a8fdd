#pragma once
// What both CANopen online tools are built on: a watch buffer of their own that the communication
// library fills, the one-second timer, the answers (1226) routed to OnCommResult, Enter swallowed, and a
// close that releases the buffer from the library before it goes.

#include "baslet/widgets/scrolldialog.h"

#include <memory>

class CMonitElemBuffer;
class QTimer;

class CCanopenOnlineDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int kTimerMs = 1000;
    // The commands of message 1226.
    static constexpr int kWatchWritten = 72;
    static constexpr int kValuesRead = 73;

    CCanopenOnlineDlg(int templateId, QWidget* parent);
    ~CCanopenOnlineDlg() override;

    CMonitElemBuffer* GetBuffer() const { return m_pBuffer.get(); }
    bool IsMonitoring() const { return m_bMonitoring; }

    void OnCancel() override;
    // Timer 10.
    virtual void OnTimer() = 0;
    // Message 1226: the watch list written (72) or the values read (73).
    virtual void OnCommResult(int result, int command) = 0;

protected:
    bool event(QEvent* event) override;
    // Stops the timer and waits until no command of the library refers to the buffer any more.
    void ReleaseBuffer();

    std::unique_ptr<CMonitElemBuffer> m_pBuffer;
    QTimer* m_pTimer;
    bool m_bMonitoring = false;
};
