#pragma once

#include "trellink/modbusbuffer.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CModbusSerial;
class CSocketModbusSerial;
class CSoftAddrMap;
struct tagModbusSerialInfo;

// Results of the Modbus operations. An exception reply is reported as MODBUS_ERR_EXCEPTION plus the
// slave's exception code, so it never reads as one of the other results.
enum EnumModbusErr : int {
    MODBUS_OK = 0,
    MODBUS_ERR_FUNCTION = 1,
    MODBUS_ERR_SLAVE = 2,
    MODBUS_ERR_ELEM = 3,
    MODBUS_ERR_PORT = 32,
    MODBUS_ERR_WRITE = 33,
    MODBUS_ERR_REPLY = 34,
    MODBUS_ERR_CRC = 35,
    MODBUS_ERR_PACK = 38,
    MODBUS_ERR_TIMEOUT = 39,
    MODBUS_ERR_EXCEPTION = 0x100,
};
inline bool IsModbusException(int result) {
    return result > MODBUS_ERR_EXCEPTION && result <= MODBUS_ERR_EXCEPTION + 0xFF;
}

enum EnumModbusType : int { MODBUS_ELEM_WRITE = 1, MODBUS_CONTROL = 2, MODBUS_MULTI_PACKET = 3 };
enum EnumNeedReturn : int { MODBUS_KEEP_REPLY = 1, MODBUS_DROP_REPLY = 2 };
enum EnumFuncCode : std::uint8_t {
    MB_FUNC_READ_REGS = 3,
    MB_FUNC_WRITE_REGS = 16,
    MB_FUNC_WRITE_COILS = 0x66,
    MB_FUNC_WRITE_WORDS = 0x67,
    MB_FUNC_DOWNLOAD = 0x68,
    MB_FUNC_UPLOAD = 0x69,
    MB_FUNC_CONTROL = 0x6A,
};
enum EnumDownloadCode : std::uint8_t { MB_DOWN_WATCH_COILS = 6, MB_DOWN_WATCH_REGS = 7 };
enum EnumUploadCode : std::uint8_t {
    MB_UP_WATCH_COILS = 6,
    MB_UP_WATCH_REGS = 7,
    MB_UP_FORCED_COILS = 8,
    MB_UP_FORCED_REGS = 9,
    MB_UP_WORD_SERIES = 70,
};
// Control sub-codes of 0x6A that the command objects send besides the table of GetCTLCodeFromCmdCode.
enum EnumCTLCode : std::uint8_t {
    MB_CTL_CLOCK_READ = 1,
    MB_CTL_CLOCK_SET = 2,
    MB_CTL_FORCE_COILS = 5,
    MB_CTL_FORCE_REGS = 6,
    MB_CTL_UNFORCE_COILS = 7,
    MB_CTL_UNFORCE_REGS = 8,
    MB_CTL_INFO = 16,
    MB_CTL_RUN_STATE = 17,
    MB_CTL_MDI_INFO = 64,
};

// Modbus master over RTU (COM) or Modbus TCP, with the controller's maker-defined functions 0x66-0x6A.
// Worker thread only, except the port set-up calls of the facade.
class CModbusProtocol {
public:
    explicit CModbusProtocol(CModbusBuffer* buffer);
    ~CModbusProtocol();
    CModbusProtocol(const CModbusProtocol&) = delete;
    CModbusProtocol& operator=(const CModbusProtocol&) = delete;

    static constexpr int kRetries = 3;
    static constexpr int kCoilsPerFrame = 80;
    static constexpr int kRegsPerFrame = 60;
    static constexpr int kFilePacketSize = 240;
    static constexpr std::uint8_t kLastPacket = 254;

    // Port set-up.
    void SetInterface(int interfaceType);
    int OpenSerial(const tagModbusSerialInfo& info);
    int OpenSerial();
    void SetSerialInfoPtr(const tagModbusSerialInfo& info);
    void CloseSerial();
    int IsSerialOpen() const; // 0 open, 32 otherwise
    void ClearSerialBuf();
    void CLearSendList();
    CModbusSerial* CurrentPort() const { return m_pCurrent; }

    // Packing: each appends frames to the send list.
    void PackExtendSingleCmd(std::uint8_t ctlCode);
    int PackData(int kind, const std::uint8_t* data, int length, std::uint8_t func, std::uint8_t subCode);
    void AddBitPackToSenList(const BitElemList& list, std::uint8_t func, std::uint8_t subCode,
                             bool withValues);
    void AddWORDPackToSenList(const WordElemList& list, std::uint8_t func, std::uint8_t subCode,
                              bool withValues);
    void PackMonBit(const BitElemList& list, std::uint8_t func, std::uint8_t subCode,
                    std::uint8_t callerByte);
    void PackMonWord(const WordElemList& list, std::uint8_t func, std::uint8_t subCode,
                     std::uint8_t callerByte);
    // Appends a frame of a standard function (3 or 16) or of any function with raw data.
    void AddFrame(std::unique_ptr<CMbusFrame> frame);

    // Exchanges.
    int SendProcess(EnumModbusType kind, EnumNeedReturn keep);
    int UpLoadProcess(EnumModbusType kind, std::uint8_t func, std::uint8_t subCode);
    int UpLoadSerialsWordProcess(EnumModbusType kind, std::uint8_t func, std::uint8_t subCode,
                                 const QString& elem, int count);

    // Element lists and maps.
    static int GetElemValueListFromMap(const CSoftAddrMap* map, WordElemList& words, BitElemList& bits);
    static void UpdateMapFromBitList(const BitElemList& bits, CSoftAddrMap& map, bool create);
    static void UpdateMapFromWordList(const WordElemList& words, CSoftAddrMap& map, bool create);

    // Modem routines on the serial port: 0 success, -1 port not open, -2 failed.
    int McIsConnected();
    int McDial(const QString& number, int attempts);
    int McAtCmdSend(const QString& line, int attempts);
    int McHangUp(int attempts);

    // Frames and CRC.
    static std::uint16_t CrcCheck(const std::uint8_t* bytes, int length);
    static void SetCrcForModbusFrame(CMbusFrame& frame);
    static int CharToFrame(const std::uint8_t* bytes, int length, CMbusFrame& frame);
    // The frame as sent: over RTU with its CRC (low byte first), over TCP without.
    int FrameToChar(const CMbusFrame& frame, std::uint8_t* bytes) const;
    // A reply in RTU layout against its request: CRC (35), slave (2), then function (0, an exception, or 1).
    static int CheckRcvFrame(const CMbusFrame& request, const std::uint8_t* bytes, int length);

    // Conversions.
    static bool ConvElemToModbusAddr(const QString& elem, bool coil, std::uint16_t& addr);
    static bool ConvModbusAddrToElem(std::uint16_t addr, bool coil, QString& elem);
    // The two registers of a 32-bit value, high word first.
    static bool Analyze1AddrTo2Addr(const QString& elem, QString& high, QString& low);
    static int GetFileTypeCodeFromCmdCode(int cmd); // -1 when none
    static int GetCTLCodeFromCmdCode(int cmd);      // -1 when none
    // Frames needed for count items at perFrame each, and the size of the last.
    static int GetPackNum(int count, int perFrame, int& lastSize);

    int SlaveAddress() const { return m_nSlave; }
    int ReplyTimeoutMs() const { return m_nTimeoutMs; }
    int PollIntervalMs() const { return m_nInterval; }

private:
    int Exchange(const CMbusFrame& request, std::unique_ptr<CMbusFrame>& reply);
    int SendFramePack(const CMbusFrame& frame);
    int ReceiveRtnPack(const CMbusFrame& request, CMbusFrame& reply);
    // Room for the longest reply: a Modbus TCP header and a PDU of 253 bytes after the unit id.
    using ReplyBytes = std::array<std::uint8_t, 260>;
    // Collects the reply until it is whole by its own length (whole set) or the wait ends; the bytes held.
    int WaitDataComing(const CMbusFrame& request, int waitMs, ReplyBytes& bytes, bool& whole);
    int MultiPacketRead(std::uint8_t func, std::vector<std::uint8_t> tail, std::uint8_t subCode);
    template <typename List, typename PutValue>
    void PackList(const List& list, std::uint8_t func, std::uint8_t subCode, int perFrame, PutValue put);
    template <typename List>
    void PackMonList(const List& list, std::uint8_t func, std::uint8_t subCode, std::uint8_t callerByte);
    static void AddWordListToMap(const WordElemList& words, CSoftAddrMap& map);
    static void UpdateVitureAddrToMap(const tagWordElemAndValue& word, CSoftAddrMap& map);
    static void UpdateWordListToMap(const WordElemList& words, CSoftAddrMap& map);

    CModbusBuffer* m_pBuffer;
    int m_nSlave = 1;
    int m_nTimeoutMs = 100;
    int m_nInterval = 10;
    int m_nInterface = 0;
    std::unique_ptr<CModbusSerial> m_pRtu;
    std::unique_ptr<CSocketModbusSerial> m_pTcp;
    CModbusSerial* m_pCurrent = nullptr;
};
