/*
 * Runs single-step controller commands over the framed protocol, each ExecuteCPP handing a code
 * and its data block to SendCPP and passing on the result. The static password helpers only build
 * data blocks, which a CCheckBufferCommand then carries. Commands that expect an answer first
 * check for COMM_RESULT_DONE and only then take the reply out of the buffer from GetCPPBuffer. The
 * answer goes to memory supplied by the caller through pointers, so that memory has to outlive the
 * command.
 */
#include "trellink/controlcommands.h"

#include "trellink/cppprotocol.h"

#include <cstring>

EnumCommExecuteResult CSingleDictateCommand::ExecuteCPP() {
    // A refused CMD_RUN has its own result, so the caller can tell it from a refusal of the other
    // codes, which gives the general failure.
    return SendCPP(m_nCode, {}, CPP::REQUEST_CONTROL,
                   m_nCode == CMD_RUN ? COMM_RESULT_RUN_REFUSED : COMM_RESULT_FAILED);
}

void CSingleDictateCommand::PostCompletion(int result) {
    PostToWindow(WM_COMM_COMMAND_DONE, m_nCode, result);
}

EnumCommExecuteResult CCheckBufferCommand::ExecuteCPP() {
    return SendCPP(m_nCode, m_data, CPP::REQUEST_DATA, m_eRefused);
}

std::vector<std::uint8_t> CCheckBufferCommand::PasswordBytes(const QString& password) {
    if (password.isEmpty())
        return std::vector<std::uint8_t>(8, 0);
    const QByteArray utf8 = password.toUtf8();
    return std::vector<std::uint8_t>(utf8.begin(), utf8.end());
}

std::vector<std::uint8_t> CCheckBufferCommand::PasswordChange(const QString& oldPassword,
                                                              const QString& newPassword) {
    std::vector<std::uint8_t> data = PasswordBytes(oldPassword);
    // The size is taken before the insertion, so the length byte does not count itself. An empty
    // old password and the new one "12" give 8, eight zeros, 0x31, 0x32.
    data.insert(data.begin(), std::uint8_t(data.size()));
    const std::vector<std::uint8_t> fresh = PasswordBytes(newPassword);
    data.insert(data.end(), fresh.begin(), fresh.end());
    return data;
}

std::vector<std::uint8_t> CCheckBufferCommand::CardPassword(const QString& password) {
    if (password.isEmpty()) {
        std::vector<std::uint8_t> data(9, 0);
        data[0] = 8;
        return data;
    }
    // The whole text: two bytes per UTF-16 unit, the length byte counting bytes.
    std::vector<std::uint8_t> data{std::uint8_t(std::min<qsizetype>(password.size() * 2, 254))};
    // The cut at 127 units matches the cap of 254 in the length byte. "AB" gives 4, 0x41, 0, 0x42,
    // 0.
    for (QChar c : password.left(127)) {
        data.push_back(std::uint8_t(c.unicode()));
        data.push_back(std::uint8_t(c.unicode() >> 8));
    }
    return data;
}

EnumCommExecuteResult CShakeHandCommand::ExecuteCPP() {
    // Without a challenge pointer zero is sent. The value goes out lowest byte first: 0x12345678
    // becomes 78 56 34 12.
    const unsigned value = m_pChallenge ? *m_pChallenge : 0;
    std::vector<std::uint8_t> data{std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                                   std::uint8_t(value >> 24)};
    const EnumCommExecuteResult result =
        SendCPP(CMD_SHAKE_HAND, data, CPP::REQUEST_DATA, COMM_RESULT_REFUSED_CHECK);
    if (result != COMM_RESULT_DONE)
        return result;
    std::uint32_t answer = 0;
    const EnumCommExecuteResult decoded = Decoded(GetCPPBuffer()->ReadShakeHand(answer));
    // The reply is decoded even when no answer is wanted, so a bad reply still shows in the
    // result.
    if (decoded == COMM_RESULT_DONE && m_pAnswer)
        *m_pAnswer = answer;
    return decoded;
}

EnumCommExecuteResult CReadBufferCommand::ExecuteCPP() {
    const EnumCommExecuteResult result = SendCPP(m_nCode, {}, CPP::REQUEST_DATA);
    if (result != COMM_RESULT_DONE)
        return result;
    m_pBytes->clear();
    return Decoded(GetCPPBuffer()->ReadToByteArray(*m_pBytes));
}

namespace {
// The data of the first reply frame; the receive list is emptied.
QByteArray TakeFirstReply(CBuffer& buffer) {
    QByteArray bytes;
    if (!buffer.ReceivedFrames().empty()) {
        const tagFrame& frame = *buffer.ReceivedFrames().front();
        bytes = QByteArray(reinterpret_cast<const char*>(frame.Payload()), frame.PayloadLength());
    }
    // The payload belongs to the frame, so it has to be copied before the list is cleared.
    buffer.ClearReceivedFrames();
    return bytes;
}
} // namespace

EnumCommExecuteResult CExtendCommCommand::ExecuteCPP() {
    const EnumCommExecuteResult result = SendCPP(
        CMD_TUNNEL_SEND, std::vector<std::uint8_t>(m_pBuffer, m_pBuffer + m_nLength), CPP::REQUEST_DATA);
    if (result != COMM_RESULT_DONE)
        return result;
    const QByteArray reply = TakeFirstReply(*GetCPPBuffer());
    // The copy is bounded by the length sent; a shorter reply leaves the rest of the buffer as it
    // was.
    std::memcpy(m_pBuffer, reply.constData(), size_t(std::min<qsizetype>(reply.size(), m_nLength)));
    return result;
}

EnumCommExecuteResult CExtendCommRevCommand::ExecuteCPP() {
    const EnumCommExecuteResult result = SendCPP(CMD_TUNNEL_RECEIVE, {}, CPP::REQUEST_DATA);
    if (result != COMM_RESULT_DONE)
        return result;
    const QByteArray reply = TakeFirstReply(*GetCPPBuffer());
    // An exchange can succeed without storing a data frame, for example when the controller closes
    // it at once.
    if (reply.isEmpty())
        return COMM_RESULT_FAILED;
    std::memcpy(m_pBuffer, reply.constData(), size_t(reply.size()));
    *m_pRecorded = int(reply.size());
    return result;
}
