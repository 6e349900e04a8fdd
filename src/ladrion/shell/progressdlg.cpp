/*
 * Runs a download to or an upload from the controller behind a progress bar. OnInitDialog queues
 * all chosen parts at once; the link then reports by posted messages, which event() passes to
 * OnTransferProgress and OnTransferDone. Each completion raises m_nPartsDone, and when it reaches
 * m_nPartsTotal the dialog ends through Finish. The total must therefore match the number of
 * completions to come.
 */
#include "ladrion/shell/progressdlg.h"

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/controllercommands.h"
#include "ladrion/shell/shellglobals.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/ucodecrypt.h"
#include "platform/messagebox.h"
#include "platform/postedmessage.h"
#include "platform/wait.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace {

// Transfer command codes, short and long frames.
struct TransferCode {
    int download, downloadLong, upload, uploadLong;
};
constexpr TransferCode kUserCode{93, 166, 99, 160};
constexpr TransferCode kSystemBlock{94, 167, 100, 161};
constexpr TransferCode kDataBlock{95, 168, 101, 162};
constexpr TransferCode kPouTable{96, 169, 102, 163};
constexpr TransferCode kGlobalVars{97, 170, 103, 164};
constexpr TransferCode kVarPart{98, 171, 104, 165};
constexpr TransferCode kElemMemory{71, 159, 70, 158};

// The element memory blocks of an upload, in frames.
std::uint32_t ElemMemoryFrames(const tagElemMemoryFlag& flag) {
    static constexpr std::uint32_t kBlockWords[] = {2048, 32768, 2048, 2048}; // D, M (bits), R, W
    std::uint32_t blocks = 0;
    for (size_t area = 0; area < 4; ++area) {
        const tagElemMemoryFlag::Range& range = flag.areas[area];
        // Rounds up over a range whose last element is included: D 0 to 2047 gives (2047 + 2048) /
        // 2048 = 1 block, D 0 to 2048 gives 2.
        if (range.bEnabled)
            blocks += (range.nLast - range.nFirst + kBlockWords[area]) / kBlockWords[area];
    }
    if (flag.nVarWords)
        blocks += (flag.nVarWords + 2048) / 2048;
    return blocks;
}

} // namespace

CProgressDlg::CProgressDlg(int mode, const Parts& parts, int finishSelect, const QString& projectFolder,
                           bool longFrames, const tagZQMInfo* partSizes, tagElemMemoryFlag* elemMemory,
                           int clearAfterDownload, QWidget* parent)
    : CScrollDialog(IDD, parent), m_nMode(mode), m_parts(parts), m_strProjectFolder(projectFolder),
      m_bLongFrames(longFrames), m_nFrameSize(longFrames ? kLongFrame : kShortFrame),
      m_pElemMemory(elemMemory), m_nClearAfterDownload(clearAfterDownload) {
    // 0 asks for the finish command after a download and 1 leaves it out. Another value lets the
    // data centre decide, and without one it is left out.
    if (finishSelect == 0 || finishSelect == 1)
        m_bFinish = finishSelect == 0;
    else
        m_bFinish = theApp.GetDataCenter() && theApp.GetDataCenter()->IsNeedSolidity() != 0;
    // The program counts as two parts, code and POU table, or three with its variables. Program
    // with variables plus system block makes 4.
    m_nPartsTotal = (parts.program ? (parts.varPart ? 3 : 2) : 0) + (parts.globalVars ? 1 : 0) +
                    (parts.sysBlock ? 1 : 0) + (parts.dataBlock ? 1 : 0) + (HasElemMemory() ? 1 : 0);
    if (partSizes) {
        using P = tagZQMInfo;
        // The sizes must stand in the order in which StartUpload queues the parts, because
        // m_nPartsDone is the index into this list.
        if (parts.program) {
            m_expectedSizes << partSizes->PartSize(P::PART_USER_CODE)
                            << partSizes->PartSize(P::PART_POU_TABLE);
            if (parts.varPart)
                m_expectedSizes << partSizes->PartSize(P::PART_VARS);
        }
        if (parts.globalVars)
            m_expectedSizes << partSizes->PartSize(P::PART_GLOBAL_VARS);
        if (parts.sysBlock)
            m_expectedSizes << partSizes->PartSize(P::PART_SYSTEM_BLOCK);
        if (parts.dataBlock)
            m_expectedSizes << partSizes->PartSize(P::PART_DATA_BLOCK);
        // Frames times frame size, so that the division in OnTransferProgress gives the number of
        // frames again.
        if (HasElemMemory())
            m_expectedSizes << ElemMemoryFrames(*elemMemory) * std::uint32_t(m_nFrameSize);
    }

    QWidget* client = GetClient();
    auto* group = new QGroupBox(client);
    group->setObjectName(QString::number(IDC_GROUP));
    auto* bar = new QProgressBar(group);
    bar->setObjectName(QString::number(IDC_BAR));
    bar->setTextVisible(false);
    auto* percent = new QLabel(u"0%"_qs, group);
    percent->setObjectName(QString::number(IDC_PERCENT));
    percent->setMinimumWidth(40);
    auto* row = new QHBoxLayout(group);
    row->addWidget(bar, 1);
    row->addWidget(percent);
    auto* layout = new QHBoxLayout(client);
    layout->addWidget(group);
    client->resize(QSize(360, group->sizeHint().height() + 20));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    // Registered before OnInitDialog queues anything; Finish takes the registration back.
    platform::RegisterMessageReceiver(this);
}

// Element memory counts as a part only with a file path and at least one enabled area or some
// variable words. The constructor and both start methods ask here, so the count and the queue
// agree.
bool CProgressDlg::HasElemMemory() const {
    if (!m_pElemMemory || m_pElemMemory->strFilePath.isEmpty())
        return false;
    for (const tagElemMemoryFlag::Range& range : m_pElemMemory->areas)
        if (range.bEnabled)
            return true;
    return m_pElemMemory->nVarWords != 0;
}

bool CProgressDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    auto* bar = static_cast<QProgressBar*>(GetDlgItem(IDC_BAR));
    bar->setRange(0, 100);
    ShowPercent(0);
    auto* group = static_cast<QGroupBox*>(GetDlgItem(IDC_GROUP));
    if (m_nMode == MODE_DOWNLOAD) {
        group->setTitle(g_language.GetString(u"210598"_qs));
        StartDownload();
    } else if (m_nMode == MODE_UPLOAD) {
        group->setTitle(g_language.GetString(u"210809"_qs));
        StartUpload();
    }
    return true;
}

QString CProgressDlg::Release(const QString& name) const {
    return m_strProjectFolder + u"/Release/"_qs + name;
}

QString CProgressDlg::Temp(const QString& name) const {
    return m_strProjectFolder + u"/Temp/"_qs + name;
}

void CProgressDlg::Send(const QString& path, int shortCode, int longCode) {
    const int code = m_bLongFrames ? longCode : shortCode;
    const int queued = m_nMode == MODE_DOWNLOAD ? CommLink().Download(path, code, this)
                                                : CommLink().Upload(path, code, this);
    // A part that could not be queued (its file unreadable) ends like a failed part.
    if (queued != COMM_RESULT_DONE)
        platform::PostMessage(this, WM_COMM_TRANSFER_DONE, quintptr(queued), code);
}

// A missing variable or global variable file lowers m_nPartsTotal, since no completion will come
// for it: a program expected as 3 parts then ends after 2.
void CProgressDlg::StartDownload() {
    if (m_parts.program) {
        if (m_parts.varPart) {
            if (QFileInfo::exists(Release(u"PLCAPP.VAR"_qs)))
                Send(Release(u"PLCAPP.VAR"_qs), kVarPart.download, kVarPart.downloadLong);
            else
                --m_nPartsTotal;
        }
        Send(Release(u"PLCAPP.POU"_qs), kPouTable.download, kPouTable.downloadLong);
        // The decrypted copy in Temp is what gets sent, so it must be written before the part is
        // queued.
        CUCodeCrypt::UCodeDecrypt(Release(u"PLCAPP.UCD"_qs), Temp(u"PLCAPP.UCD"_qs));
        Send(Temp(u"PLCAPP.UCD"_qs), kUserCode.download, kUserCode.downloadLong);
    }
    if (m_parts.globalVars) {
        if (QFileInfo::exists(Release(u"PLCAPP.GVT"_qs)))
            Send(Release(u"PLCAPP.GVT"_qs), kGlobalVars.download, kGlobalVars.downloadLong);
        else
            --m_nPartsTotal;
    }
    if (m_parts.sysBlock) {
        // The alternative block is used only when it is both requested and present; otherwise the
        // standard one is sent.
        const bool alternative = m_bAltSysBlock && QFileInfo::exists(Release(u"PLCAPP1.SSC"_qs));
        Send(Release(alternative ? u"PLCAPP1.SSC"_qs : u"PLCAPP.SSC"_qs), kSystemBlock.download,
             kSystemBlock.downloadLong);
    }
    if (m_parts.dataBlock) {
        CUCodeCrypt::UCodeDecrypt(Release(u"PLCAPP.DB"_qs), Temp(u"PLCAPP.DB"_qs));
        Send(Temp(u"PLCAPP.DB"_qs), kDataBlock.download, kDataBlock.downloadLong);
    }
    if (HasElemMemory())
        CommLink().DownloadElemMemory(*m_pElemMemory,
                                      m_bLongFrames ? kElemMemory.downloadLong : kElemMemory.download, this);
}

// Unlike the download there is no look for existing files, so the total stays as the constructor
// counted it. Changing the order here means changing m_expectedSizes too.
void CProgressDlg::StartUpload() {
    const auto upload = [&](const char16_t* name, const TransferCode& code) {
        Send(m_strProjectFolder + u"/UpLoad/"_qs + QString::fromUtf16(name), code.upload, code.uploadLong);
    };
    if (m_parts.program) {
        upload(u"PLCAPP.UCD", kUserCode);
        upload(u"PLCAPP.POU", kPouTable);
        if (m_parts.varPart)
            upload(u"PLCAPP.VAR", kVarPart);
    }
    if (m_parts.globalVars)
        upload(u"PLCAPP.GVT", kGlobalVars);
    if (m_parts.sysBlock)
        upload(u"PLCAPP.SSC", kSystemBlock);
    if (m_parts.dataBlock)
        upload(u"PLCAPP.DB", kDataBlock);
    if (HasElemMemory())
        CommLink().UploadElemMemory(*m_pElemMemory,
                                    m_bLongFrames ? kElemMemory.uploadLong : kElemMemory.upload, this);
}

bool CProgressDlg::event(QEvent* event) {
    if (auto* message = platform::CPostedMessage::From(event)) {
        if (message->Message() == WM_COMM_PROGRESS) {
            OnTransferProgress(message->WParam(), message->LParam());
            return true;
        }
        if (message->Message() == WM_COMM_TRANSFER_DONE) {
            OnTransferDone(message->WParam(), message->LParam());
            return true;
        }
    }
    return CScrollDialog::event(event);
}

int CProgressDlg::Percent() const {
    return static_cast<QProgressBar*>(GetDlgItem(IDC_BAR))->value();
}

void CProgressDlg::ShowPercent(int percent) {
    static_cast<QProgressBar*>(GetDlgItem(IDC_BAR))->setValue(percent);
    static_cast<QLabel*>(GetDlgItem(IDC_PERCENT))->setText(u"%1%"_qs.arg(percent));
}

// Shows finished parts plus the fraction of the current one. In a download with 1 of 3 parts done,
// frame 0 of 4 gives (0.25 + 1) * 100 / 3, shown as 41 %.
void CProgressDlg::OnTransferProgress(quintptr done, qintptr total) {
    if (total == 0 || m_nPartsTotal == 0)
        return;
    double fraction = 0;
    if (m_nMode == MODE_DOWNLOAD) {
        // The reported frame counts from zero, hence the added one; the cap keeps the last report
        // from passing the total.
        fraction = double(std::min<qint64>(qint64(done) + 1, total)) / double(total);
    } else if (m_nMode == MODE_UPLOAD) {
        // Without part sizes the list is empty, and the bar moves only when a part completes.
        if (m_nPartsDone >= unsigned(m_expectedSizes.size()))
            return;
        // Upload progress is measured against the expected size in frames, rounded up: one byte
        // more than a frame makes two. The cap below holds a larger part at its full share.
        const qint64 expected = (qint64(m_expectedSizes[m_nPartsDone]) + m_nFrameSize - 1) / m_nFrameSize;
        if (expected == 0)
            return; // nothing known to measure this part by: the bar stays
        fraction = double(std::min<qint64>(qint64(done), expected)) / double(expected);
    } else {
        return;
    }
    ShowPercent(int((fraction + m_nPartsDone) * 100.0 / m_nPartsTotal));
}

void CProgressDlg::OnTransferDone(quintptr result, qintptr) {
    if (m_nMode != MODE_DOWNLOAD && m_nMode != MODE_UPLOAD) {
        Finish(false, "210601");
        return;
    }
    // Failed parts count as well. One failure raises the count to the total, so the dialog ends
    // with this completion.
    ++m_nPartsDone;
    if (result == COMM_RESULT_DONE) {
        ShowPercent(m_nPartsTotal ? int(m_nPartsDone * 100 / m_nPartsTotal) : 100);
    } else {
        // Trellink dropped the rest of the queue: their completions never come.
        m_bAllSucceeded = false;
        m_nPartsDone = m_nPartsTotal;
    }
    if (m_nPartsDone < m_nPartsTotal)
        return;
    if (m_nMode == MODE_UPLOAD) {
        Finish(m_bAllSucceeded, "210600");
        return;
    }
    bool ok = m_bAllSucceeded;
    // The closing commands are sent only if all parts arrived and finishing was chosen. The value
    // 2 omits the clear command; another value travels as its single data byte. The finish command
    // comes last, and its result decides between success and failure.
    if (ok && m_bFinish) {
        if (m_nClearAfterDownload != 2)
            CommLink().SendBuffer(plccmd::kClearAfterDownload, QByteArray(1, char(m_nClearAfterDownload)));
        ok = CommLink().SingleCommand(plccmd::kFinishDownload) == COMM_RESULT_DONE;
    }
    Finish(ok, "210599");
}

// Ends the dialog: 100 % and a short pause on success; the failure's message otherwise. A failed
// upload also ends with OK: its caller looks at AllSucceeded.
void CProgressDlg::Finish(bool ok, const char* failureKey) {
    // Done first, so that the dialog is no longer a receiver while the pause or the message box
    // runs.
    platform::UnregisterMessageReceiver(this);
    if (ok) {
        ShowPercent(100);
        platform::WaitMs(200);
        done(IDOK);
        return;
    }
    platform::MessageBoxByKey(QString::fromLatin1(failureKey), platform::MB_OK | platform::MB_ICONWARNING);
    done(m_nMode == MODE_UPLOAD ? IDOK : IDCANCEL);
}
