/*
 * Moves program parts, files and element memory between the PC and the controller. Memory codes
 * are passed to CElemMemoryTransfer, while the other codes transfer a file: a download reads its
 * payload before sending, and an upload writes its file after the exchange. The protocol's
 * progress window is borrowed for the exchange and then put back.
 */
#include "trellink/transfercommands.h"

#include "trellink/cppprotocol.h"
#include "trellink/elemmemorytransfer.h"
#include "trellink/taskpool.h"

#include <QFile>

#include <chrono>
#include <thread>

void CTransferCommand::PostCompletion(int result) {
    // Without a window neither the message nor the clearing of the queue takes place.
    if (!m_pWindow)
        return;
    PostToWindow(WM_COMM_TRANSFER_DONE, quintptr(result), m_nCode);
    // A failed part makes the parts queued behind it pointless, so they are dropped. ClearTaskPool
    // spares the command that is running.
    if (result != COMM_RESULT_DONE && m_pPool)
        m_pPool->ClearTaskPool();
}

bool CDownloadCommand::ReadWhole(const QString& path, QByteArray& data) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    data = file.readAll();
    // Comparing the sizes catches a read that stopped early; an empty file passes.
    return data.size() == file.size();
}

namespace {

// The progress window of the protocol is the command's window for one exchange only.
class ProgressScope {
public:
    // Needs a valid protocol, which must outlive the scope. The destructor restores the earlier
    // window on every way out.
    ProgressScope(CCPPProtocol* protocol, QObject* window)
        : m_protocol(protocol), m_previous(protocol->GetProgressWindow()) {
        protocol->SetProgressWindow(window);
    }
    ~ProgressScope() { m_protocol->SetProgressWindow(m_previous); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    CCPPProtocol* m_protocol;
    QObject* m_previous;
};

bool IsMemoryCode(std::uint8_t code) {
    return code == CMD_READ_WORDS || code == CMD_WRITE_MEMORY || code == CMD_READ_MEMORY_LONG ||
           code == CMD_WRITE_MEMORY_LONG;
}
} // namespace

bool CDownloadCommand::ReadPayload(const QString& path, std::uint8_t code, QByteArray& data) {
    if (!ReadWhole(path, data))
        return false;
    // The second file has the same path with '2' appended, as in "a.var" and "a.var2". It is
    // optional: if it cannot be read whole, the first file is sent alone.
    if (code == CMD_DOWNLOAD_VAR || code == CMD_DOWNLOAD_LONG_VAR) {
        QByteArray companion;
        if (ReadWhole(path + QLatin1Char('2'), companion))
            data += companion;
    }
    // The first 8 bytes of these files are not sent; a file of 8 bytes or fewer leaves an empty
    // payload.
    if (code == CMD_DOWNLOAD_FPGA || code == CMD_DOWNLOAD_FIRMWARE)
        data.remove(0, 8);
    return true;
}

EnumCommExecuteResult CDownloadCommand::ExecuteCPP() {
    if (IsMemoryCode(m_nCode))
        return m_pMemory ? CElemMemoryTransfer::Download(GetCPPProtocol(), m_pMemory, m_nCode, m_pWindow)
                         : COMM_RESULT_FAILED;
    // The controller needs a moment between the parts of a download.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    QByteArray data;
    if (!ReadPayload(m_strPath, m_nCode, data))
        return COMM_RESULT_FAILED;
    ProgressScope progress(GetCPPProtocol(), m_pWindow);
    const int sent =
        GetCPPProtocol()->SendCommand(m_nCode, reinterpret_cast<const std::uint8_t*>(data.constData()),
                                      int(data.size()), CPP::REQUEST_TRANSFER);
    // Done whatever the result of the send, so a failed download leaves no frames behind in the
    // buffer.
    GetCPPBuffer()->ClearSendFrames();
    return CppResultToCommResult(sent);
}

EnumCommExecuteResult CUploadCommand::ExecuteCPP() {
    if (IsMemoryCode(m_nCode))
        return m_pMemory ? CElemMemoryTransfer::Upload(GetCPPProtocol(), m_pMemory, m_nCode, m_pWindow)
                         : COMM_RESULT_FAILED;
    EnumCommExecuteResult result;
    {
        // The block ends the scope before the file is written, so the window is attached during
        // the exchange only.
        ProgressScope progress(GetCPPProtocol(), m_pWindow);
        result = SendCPP(m_nCode, {}, CPP::REQUEST_TRANSFER);
    }
    if (result != COMM_RESULT_DONE)
        return result;
    // Opened only after a successful exchange, because Truncate wipes the old contents; a failed
    // upload leaves an existing file untouched.
    QFile file(m_strPath);
    const int written =
        file.open(QIODevice::WriteOnly | QIODevice::Truncate) ? GetCPPBuffer()->WriteDataFile(file) : 0;
    return Decoded(written);
}
