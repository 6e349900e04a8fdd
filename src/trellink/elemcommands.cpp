/*
 * Reads, writes, forces and releases controller elements. The ExecuteCPP methods build their
 * request with the encoders of CCPPProtocol, pass it to SendCPP with a command code and a request
 * type, and the reading ones then decode the reply from GetCPPBuffer into the caller's target.
 * Decoding has to follow a successful SendCPP, because the reply lies in that buffer. The list
 * command also manages two maps, which pass to a completion message at the end.
 */
#include "trellink/elemcommands.h"

#include "trellink/cppprotocol.h"

#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "platform/postedmessage.h"

EnumCommExecuteResult CReadWatchElemValueCommand::ExecuteCPP() {
    const EnumCommExecuteResult result = SendCPP(CMD_READ_WATCH, {}, CPP::REQUEST_TRANSFER);
    if (result != COMM_RESULT_DONE)
        return result;
    // Without a target the exchange has still taken place; Decoded then gets 0 instead of a
    // decoding result.
    return Decoded(m_pBuffer ? GetCPPBuffer()->ReadWatchValues(*m_pBuffer) : 0);
}

EnumCommExecuteResult CWriteWatchElemCommand::ExecuteCPP() {
    CSoftAddrMap map;
    // With nothing to watch the command counts as done and no request is sent.
    if (!m_pBuffer || !m_pBuffer->ReadMonitBuf(map) || map.IsEmpty())
        return COMM_RESULT_DONE;
    // Three header bytes precede the descriptors: the program kind, with SFC sent as 0, the passed
    // byte and the element count. The 3 in the reserve below stands for them.
    std::vector<std::uint8_t> data{std::uint8_t(m_eKind == PROG_TYPE_SFC ? 0 : m_eKind), m_nPassed,
                                   std::uint8_t(map.GetCount())};
    data.reserve(size_t(3 + CCPPProtocol::GetElemListSize(map, false)));
    if (!CCPPProtocol::EncodeElems(false, map, data))
        return COMM_RESULT_FAILED;
    return SendCPP(CMD_WRITE_WATCH, data, CPP::REQUEST_TRANSFER);
}

CElemListCommand::CElemListCommand(EnumExecuteMode mode, EnumCommandLevel level, Kind kind,
                                   CSoftAddrMap* values, CSoftAddrMap* other)
    : CCommandBase(mode, level), m_eKind(kind), m_pValues(values), m_pOther(other) {}

CElemListCommand::~CElemListCommand() {
    // PostCompletion sets both pointers to null, so nothing is deleted here once a message has
    // taken the maps.
    if (OwnsMaps()) {
        delete m_pValues;
        delete m_pOther;
    }
}

std::uint8_t CElemListCommand::ChooseCode() const {
    // Rows are indexed by the numeric value of Kind and must keep its order; column 0 is for
    // exactly one element. m_pValues must not be null, which ExecuteCPP checks before the call.
    static constexpr std::uint8_t kCodes[3][2] = {{CMD_WRITE_ONE, CMD_WRITE_ELEMS},
                                                  {CMD_FORCE_ONE, CMD_FORCE_LIST},
                                                  {CMD_UNFORCE_ONE, CMD_UNFORCE_LIST}};
    return kCodes[int(m_eKind)][m_pValues->GetCount() == 1 ? 0 : 1];
}

EnumCommExecuteResult CElemListCommand::ExecuteCPP() {
    if (!m_pValues || m_pValues->IsEmpty())
        return COMM_RESULT_DONE;
    const bool one = m_pValues->GetCount() == 1;
    // Kept in the member because PostCompletion puts it into the result record.
    m_nCode = ChooseCode();
    // Releasing sends descriptors alone, while writing and forcing append each value, so a value
    // that cannot be encoded fails the whole command.
    const std::vector<std::uint8_t> data = CCPPProtocol::EncodeElemList(m_pValues, m_eKind != Kind::Unforce);
    if (data.empty())
        return COMM_RESULT_FAILED;
    // A single element travels in one frame.
    if (m_nCode == CMD_WRITE_ONE && data.size() >= 256)
        return COMM_RESULT_FAILED;
    return SendCPP(m_nCode, data, one ? CPP::REQUEST_DATA : CPP::REQUEST_TRANSFER);
}

namespace {
// Message 1227 after a write, force or release: the receiver that takes the result record owns it and both
// maps; undelivered, the message frees them.
class CElemListDoneMessage : public platform::CPostedMessage {
public:
    // The base class and m_pValues read the record while result still holds it; the move in the
    // body comes last and does not change the record's address.
    CElemListDoneMessage(std::unique_ptr<tagCommunicateResult> result, CSoftAddrMap* other)
        : CPostedMessage(WM_COMM_COMMAND_DONE, reinterpret_cast<quintptr>(other),
                         reinterpret_cast<qintptr>(result.get())),
          m_pValues(result->pMap), m_pOther(other) {
        SetPayload(std::move(result));
    }
    ~CElemListDoneMessage() override {
        // A payload still present means that no receiver took the record, so the maps are freed
        // here.
        if (HasPayload()) {
            delete m_pValues;
            delete m_pOther;
        }
    }
    CElemListDoneMessage(const CElemListDoneMessage&) = delete;
    CElemListDoneMessage& operator=(const CElemListDoneMessage&) = delete;

private:
    CSoftAddrMap* m_pValues;
    CSoftAddrMap* m_pOther;
};
} // namespace

void CElemListCommand::PostCompletion(int result) {
    // From here the maps travel with the message, whether it is delivered or not.
    auto record = std::make_unique<tagCommunicateResult>(EnumCommExecuteResult(result), m_nCode, m_pValues);
    auto message = std::make_unique<CElemListDoneMessage>(std::move(record), m_pOther);
    // Cleared so that the destructor does not delete maps the message now answers for.
    m_pValues = nullptr;
    m_pOther = nullptr;
    // Without a window the message is destroyed on return, still holding its payload, and frees
    // both maps.
    if (m_pWindow)
        platform::PostMessage(m_pWindow, std::move(message));
}

EnumCommExecuteResult CReadElemValueCommand::ExecuteCPP() {
    if (!m_pMap)
        return COMM_RESULT_FAILED;
    if (m_bForceTable) {
        const EnumCommExecuteResult result = SendCPP(CMD_READ_FORCE_TABLE, {}, CPP::REQUEST_TRANSFER);
        // The force table request names no elements; the reply itself supplies the content for the
        // map.
        return result == COMM_RESULT_DONE ? Decoded(GetCPPBuffer()->ReadForceTable(*m_pMap)) : result;
    }
    if (m_pMap->IsEmpty())
        return COMM_RESULT_DONE;
    std::vector<std::uint8_t> data = CCPPProtocol::EncodeElemList(m_pMap, false);
    if (data.empty())
        return COMM_RESULT_FAILED;
    const EnumCommExecuteResult result = SendCPP(CMD_READ_ELEMS, data, CPP::REQUEST_DATA);
    // The map that supplied the descriptors also receives the values.
    return result == COMM_RESULT_DONE ? Decoded(GetCPPBuffer()->ReadElemValues(*m_pMap)) : result;
}

// Count, high byte first, then the start as a plain address or an element descriptor. Ten words
// from D100 give 00 0A 00 09 00 64.
std::vector<std::uint8_t> CReadSeriesWordElemCommand::Request(int& headerLength) const {
    std::vector<std::uint8_t> data{std::uint8_t(m_nCount >> 8), std::uint8_t(m_nCount)};
    headerLength = 4;
    // A nonzero address takes precedence over m_strElement.
    if (m_dwAddress != 0) {
        for (int shift = 24; shift >= 0; shift -= 8)
            data.push_back(std::uint8_t(m_dwAddress >> shift));
        return data;
    }
    tagSoftAddr entry(m_strElement, 0, QString(), ZQM_DATA_WORD, 0);
    std::vector<std::uint8_t> descriptor;
    if (!CCPPProtocol::EncodeElem(false, entry, descriptor) || descriptor.empty())
        return {};
    descriptor[0] = 0; // the start address carries no mode or type
    // Four bytes for a plain element, six for one with extra bytes such as K4M0; ReadSeriesWords
    // is given this length.
    headerLength = int(descriptor.size());
    data.insert(data.end(), descriptor.begin(), descriptor.end());
    return data;
}

EnumCommExecuteResult CReadSeriesWordElemCommand::ExecuteCPP() {
    int headerLength = 4;
    const std::vector<std::uint8_t> data = Request(headerLength);
    if (data.empty() || !m_pWords)
        return COMM_RESULT_FAILED;
    const EnumCommExecuteResult result = SendCPP(CMD_READ_WORDS, data, CPP::REQUEST_NUMBERED);
    return result == COMM_RESULT_DONE ? Decoded(GetCPPBuffer()->ReadSeriesWords(*m_pWords, headerLength))
                                      : result;
}
