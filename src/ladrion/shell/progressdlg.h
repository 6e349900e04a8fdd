#pragma once
// The modal transfer dialog of a download or an upload: it queues every part with the communication
// library at once, follows the progress (1133) and completion (1130) messages it gets posted, and sends
// the closing commands. A message that arrives after the dialog closed is dropped.

#include "trellink/commtypes.h"

#include "baslet/widgets/scrolldialog.h"

#include <QString>
#include <QVector>

class CProgressDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum { IDD = 281, IDC_GROUP = 1231, IDC_BAR = 1230, IDC_PERCENT = 1232 };
    enum { MODE_DOWNLOAD = 93, MODE_UPLOAD = 99 };
    static constexpr int kShortFrame = 240;
    static constexpr int kLongFrame = 1280;

    struct Parts {
        bool program = false;
        bool globalVars = false;
        bool sysBlock = false;
        bool dataBlock = false;
        bool varPart = false;
    };

    // finishSelect: 0 send the finishing commands, 1 do not, other: as the model needs.
    // clearAfterDownload: 0 or 1 is sent after a successful download, 2 nothing.
    CProgressDlg(int mode, const Parts& parts, int finishSelect, const QString& projectFolder,
                 bool longFrames, const tagZQMInfo* partSizes, tagElemMemoryFlag* elemMemory,
                 int clearAfterDownload, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void SetAlternativeSystemBlock(bool on) { m_bAltSysBlock = on; }

    void OnTransferProgress(quintptr done, qintptr total);
    void OnTransferDone(quintptr result, qintptr command);

    unsigned PartsTotal() const { return m_nPartsTotal; }
    unsigned PartsDone() const { return m_nPartsDone; }
    bool AllSucceeded() const { return m_bAllSucceeded; }
    int Percent() const;
    const QVector<std::uint32_t>& ExpectedSizes() const { return m_expectedSizes; }

protected:
    bool event(QEvent* event) override;

private:
    void StartDownload();
    void StartUpload();
    void Send(const QString& path, int shortCode, int longCode);
    void ShowPercent(int percent);
    void Finish(bool ok, const char* failureKey);
    bool HasElemMemory() const;
    QString Release(const QString& name) const;
    QString Temp(const QString& name) const;

    int m_nMode;
    Parts m_parts;
    bool m_bFinish;
    QString m_strProjectFolder;
    bool m_bLongFrames;
    int m_nFrameSize;
    tagElemMemoryFlag* m_pElemMemory; // the caller's: the library reads it while the transfer runs
    int m_nClearAfterDownload;
    bool m_bAltSysBlock = false;
    unsigned m_nPartsTotal = 0;
    unsigned m_nPartsDone = 0;
    bool m_bAllSucceeded = true;
    QVector<std::uint32_t> m_expectedSizes;
};
