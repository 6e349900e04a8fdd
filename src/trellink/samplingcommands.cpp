/*
 * Builds the requests for the controller's error records and for sampling, and hands the replies
 * to the buffer's decoders. Each ExecuteCPP sends through the bound protocol first and decodes
 * only after COMM_RESULT_DONE, so a failed exchange returns its own result code. Results go
 * through pointers supplied by the caller, whose targets must live until the command has run.
 */
#include "trellink/samplingcommands.h"

#include "trellink/cppprotocol.h"
#include "trellink/elemmemorytransfer.h"

#include "baslet/elements/elemaddress.h"

EnumCommExecuteResult CGetPlcErrorInfoCommand::ExecuteCPP() {
    if (m_nCode == CMD_ERRORS_NO_REPLY)
        return CppResultToCommResult(
            GetCPPProtocol()->SendCommand(m_nCode, nullptr, 0, CPP::REQUEST_DATA, false));
    const int type = m_nCode == CMD_READ_ERRORS_LONG ? CPP::REQUEST_NUMBERED : CPP::REQUEST_DATA;
    const EnumCommExecuteResult result = SendCPP(m_nCode, {}, type);
    if (result != COMM_RESULT_DONE)
        return result;
    QVector<tagErrorInfo> records;
    // Decoded into a local list, so the caller's records stay as they were when decoding fails. A
    // null m_pRecords still has the reply checked.
    const EnumCommExecuteResult decoded = Decoded(GetCPPBuffer()->ReadErrorInfo(records));
    if (decoded == COMM_RESULT_DONE && m_pRecords)
        *m_pRecords = records;
    return decoded;
}

namespace {
// One channel of the sampling request; false when its text names no element or address.
bool EncodeChannel(const tagOscilloElem& channel, std::vector<std::uint8_t>& out) {
    // Appends 6 bytes for a channel given by address and 4 for a named element. Both failure
    // returns come before the insert, so out is then unchanged.
    const auto type = std::uint8_t(CCPPProtocol::DataTypeToTypeCode(int(channel.dwDataType)));
    const qsizetype hash = channel.strName.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        bool ok = false;
        // Only the text after '#' counts, read as hexadecimal: "#1A2B" gives the address bytes 00
        // 00 1A 2B. Empty text or a value beyond 32 bits clears ok.
        const std::uint32_t address = channel.strName.mid(hash + 1).trimmed().toUInt(&ok, 16);
        if (!ok)
            return false;
        out.insert(out.end(),
                   {std::uint8_t(type ^ 0x60), 0, std::uint8_t(address >> 24), std::uint8_t(address >> 16),
                    std::uint8_t(address >> 8), std::uint8_t(address)});
        return true;
    }
    // Input and output numbers are written in octal.
    QString name = channel.strName.trimmed().toUpper();
    // Has to precede ParseElemName, which takes the rewritten name.
    g_fChangeAddrBase(name, 8, 10);
    tagElemDescriptor element;
    int size = 0;
    if (!CCPPProtocol::ParseElemName(name, element, size) || element.mode != 0)
        return false;
    // Area 18 sends the element number and then the axis parameter; other areas send the number
    // high byte first, so 300 becomes 01 2C.
    const std::uint8_t last =
        element.area == 18 ? std::uint8_t(channel.wAxisParam) : std::uint8_t(element.number);
    const std::uint8_t first =
        element.area == 18 ? std::uint8_t(element.number) : std::uint8_t(element.number >> 8);
    out.insert(out.end(), {type, std::uint8_t(element.area), first, last});
    return true;
}
} // namespace

// The channel count travels in one byte, hence the limit of 255. A period of 1000 with two
// channels starts 03 E8 02. A valid request has at least these three bytes, so an empty vector can
// only mean refusal.
std::vector<std::uint8_t> COscilloSetCommand::Encode(const tagOscilloSetting& setting) {
    if (setting.channels.isEmpty() || setting.channels.size() > 255)
        return {};
    std::vector<std::uint8_t> data{std::uint8_t(setting.wPeriod >> 8), std::uint8_t(setting.wPeriod),
                                   std::uint8_t(setting.channels.size())};
    for (const tagOscilloElem& channel : setting.channels)
        if (!EncodeChannel(channel, data))
            return {};
    return data;
}

EnumCommExecuteResult COscilloSetCommand::ExecuteCPP() {
    if (!m_pSetting)
        return COMM_RESULT_FAILED;
    if (m_nCode == CMD_SCOPE_RUN)
        return SendCPP(m_nCode, {m_pSetting->bStart ? std::uint8_t(1) : std::uint8_t(0)}, CPP::REQUEST_DATA);
    const std::vector<std::uint8_t> data = Encode(*m_pSetting);
    if (data.empty())
        return COMM_RESULT_FAILED;
    const EnumCommExecuteResult result = SendCPP(m_nCode, data, CPP::REQUEST_DATA);
    // The reply is decoded into the same settings object the request was built from, so the caller
    // sees it change.
    return result == COMM_RESULT_DONE ? Decoded(GetCPPBuffer()->ReadOscilloSetReply(*m_pSetting)) : result;
}

EnumCommExecuteResult COscilloGetCommand::ExecuteCPP() {
    // Checked before sending, because a fetch takes the samples gathered since the last one and
    // there would be nowhere to put them.
    if (!m_pData)
        return COMM_RESULT_FAILED;
    const EnumCommExecuteResult result = SendCPP(CMD_SCOPE_DATA, {}, CPP::REQUEST_TRANSFER);
    return result == COMM_RESULT_DONE ? Decoded(GetCPPBuffer()->ReadOscilloData(*m_pData)) : result;
}
