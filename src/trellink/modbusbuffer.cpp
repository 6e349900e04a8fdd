#include "trellink/modbusbuffer.h"

namespace {

constexpr int kReplyHeader = 2; // sub-code and packet number

} // namespace

int CModbusBuffer::WriteZQMState(int& state) const {
    const CMbusFrame* reply = FirstReply();
    // The echoed control code, then the state byte.
    if (!reply || reply->nDataLen < 5 || reply->data.size() < 2 || reply->data[1] > 1)
        return 0;
    state = reply->data[1] == 1 ? ZQM_STATE_RUN : ZQM_STATE_STOP;
    return 1;
}

int CModbusBuffer::WriteMDIInfo(tagMDIInfo& info) const {
    const CMbusFrame* reply = FirstReply();
    if (!reply || reply->data.size() < 1 + 2 * info.words.size())
        return 0;
    for (size_t i = 0; i < info.words.size(); ++i)
        info.words[i] = std::uint16_t(reply->data[1 + 2 * i] << 8 | reply->data[2 + 2 * i]);
    return 1;
}

int CModbusBuffer::WriteDataFile(QIODevice& file) const {
    for (const auto& reply : m_receive) {
        if (reply->data.size() <= kReplyHeader)
            continue;
        const auto* bytes = reinterpret_cast<const char*>(reply->data.data()) + kReplyHeader;
        const qint64 count = qint64(reply->data.size()) - kReplyHeader;
        if (file.write(bytes, count) != count)
            return 0;
    }
    return 1;
}

int CModbusBuffer::ReadSeriersWordElemValue(QVector<std::uint16_t>& words) const {
    if (m_receive.empty())
        return 1;
    std::vector<std::uint8_t> joined;
    for (const auto& reply : m_receive)
        if (reply->data.size() > kReplyHeader)
            joined.insert(joined.end(), reply->data.begin() + kReplyHeader, reply->data.end());
    if (joined.size() < 4)
        return 0;
    const int count = joined[0] << 8 | joined[1];
    // The count and two further bytes come before the words.
    if (joined.size() < size_t(4 + 2 * count))
        return 0;
    words.resize(count);
    for (int i = 0; i < count; ++i)
        words[i] = std::uint16_t(joined[size_t(4 + 2 * i)] << 8 | joined[size_t(5 + 2 * i)]);
    return 1;
}
