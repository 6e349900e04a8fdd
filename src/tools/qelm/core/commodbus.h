#pragma once
// The module tool's unit of Modbus work: one request, and the request list a caller hands to the master.

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace qelm {

class CFunGroup;
class CFunParameter;
class CQelmModuleData;

// Result codes of requests and tasks.
enum EnumComResult : std::int16_t {
    kComOk = 0,
    kComSendFailed = 1,  // also: no task, or the task failed
    kComWaitTimeout = 2, // a waited task did not finish in time
    kComPortClosed = 4,  // the port cannot be opened
    kComTimeout = 5,
    kComPortError = 6,
    kComBadReply = 7,
    kComException = 8,
    kComCancelled = 9,
};

class CComModbus {
public:
    virtual ~CComModbus() = default;

    // Station, function, address, quantity or value, data, and the CRC low byte first.
    QByteArray BuildFrame() const;
    int RegisterCount() const { return int(m_wCount) * int(m_wWordsPerValue); }

    std::uint8_t m_nStation = 0;
    std::uint8_t m_nFunction = 3;
    std::uint16_t m_wAddress = 0;
    std::uint16_t m_wCount = 1;
    std::uint16_t m_wWordsPerValue = 1;
    std::int16_t m_nFirstChannel = 0;
    QByteArray m_arrData;
    std::int16_t m_nResult = kComSendFailed;
    CFunParameter* m_pParameter = nullptr; // not owned
};

class CComModbusData {
public:
    void AddRequest(int firstChannel, CFunParameter* parameter, int station, int function, int count,
                    int wordsPerValue);
    void AddGroupRequests(CFunGroup& group, int station, int function, int count);
    void AddModuleRequests(CQelmModuleData& module, int function);
    void RemoveAll() { m_arrRequests.clear(); }

    std::vector<std::unique_ptr<CComModbus>> m_arrRequests;
    // Set by the progress dialog; read by the worker before each request.
    std::atomic<std::int32_t> m_bCancel = 0;
};

} // namespace qelm
