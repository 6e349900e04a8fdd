#pragma once
// Types, enumerations and constants of the project data core that every deliverable shares.

#include <QStringView>

#include <array>
#include <cstdint>

// Result of every communication call.
enum EnumCommExecuteResult : int {
    COMM_RESULT_DONE = 1,
    COMM_RESULT_FAILED = 2,           // bad or undecodable reply, file error, not supported by the protocol
    COMM_RESULT_NO_REPLY = 3,         // no reply in time
    COMM_RESULT_NOT_QUEUED = 4,       // port not open or command not queued
    COMM_RESULT_REFUSED_PASSWORD = 5, // refused by the controller: password or buffer check
    COMM_RESULT_REFUSED_CHECK = 6,    // refused by the controller: program check or handshake
    COMM_RESULT_RUN_REFUSED = 7,      // the controller refused to run (run command only)
    COMM_RESULT_CANCELLED = 11,       // the person stopped waiting for the controller
};

// Kinds of the controller file container.
enum EnumZQMFileType : std::uint16_t {
    ZQM_FILE_SYSBLOCK = 1,
    ZQM_FILE_POU_TABLE = 3,
    ZQM_FILE_GLOBAL_VARS = 4,
    ZQM_FILE_DATA_BLOCK = 5,
    ZQM_FILE_USER_VARS = 6,
};

// IO class of a local variable or parameter.
enum EnumParamIOType : int {
    PARAM_IO_IN = 0,
    PARAM_IO_OUT = 1,
    PARAM_IO_IN_OUT = 2,
    PARAM_IO_TEMP = 3,
};

// Makes an IPv4 address in network byte order (first octet in the lowest byte).
constexpr std::uint32_t MakeNetOrderIPv4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    return std::uint32_t(a) | std::uint32_t(b) << 8 | std::uint32_t(c) << 16 | std::uint32_t(d) << 24;
}

// Link settings of the controller's own protocol: eleven 32-bit words, copied whole (stored as a 44-byte
// setting).
struct tagSerialInfo {
    std::int32_t nPort = 1; // COM port number
    std::int32_t nBaudRate = 19200;
    std::int32_t nDataBits = 8;
    std::int32_t nStopBits = 1;                                 // a count: 1 or 2
    std::int32_t nParity = 0;                                   // 0 none, 1 odd, 2 even
    std::uint32_t dwIPAddr = MakeNetOrderIPv4(192, 168, 1, 10); // controller, network byte order
    std::int32_t nTcpPort = 9016;
    std::int32_t nUsbDevice = 0; // USB device number to prefer
    std::int32_t nExtraReplySeconds =
        0;                       // added to every reply time-out (0-10; the module tool keeps 0-11 here)
    std::uint32_t dwLocalIP = 0; // PC adapter to bind, host byte order (first octet high); 0 = any
    std::int32_t nRawTcp = 0;    // controller-side link kind: 0 frames behind the 6-byte header, 1 raw frames

    // Words 3 and 8 mean one thing to the controller's own protocol and the monitors, another to the module
    // tool: each meaning has its accessor, so that no caller reads the raw word.
    // The stop-bit count 1 or 2 of the own protocol.
    int StopBitCount() const { return nStopBits == 2 ? 2 : 1; }
    void SetStopBitCount(int count) { nStopBits = count == 2 ? 2 : 1; }
    // The module tool's stop-bit code: 0 one, 1 one and a half, 2 two.
    int StopBitCode() const { return nStopBits; }
    void SetStopBitCode(int code) { nStopBits = code; }
    // Seconds added to every reply time-out of the own protocol.
    int ExtraReplySeconds() const { return nExtraReplySeconds; }
    void SetExtraReplySeconds(int seconds) { nExtraReplySeconds = seconds; }
    // The module tool's reply time-out choice 0 to 11.
    int ReplyTimeoutChoice() const { return nExtraReplySeconds; }
    void SetReplyTimeoutChoice(int choice) { nExtraReplySeconds = choice; }

    bool operator==(const tagSerialInfo&) const = default;
};
static_assert(sizeof(tagSerialInfo) == 44);

// Link settings of the Modbus master: eleven 32-bit words, copied whole.
struct tagModbusSerialInfo {
    std::int32_t nPort = 1;
    std::int32_t nBaudRate = 19200;
    std::int32_t nDataBits = 8;
    std::int32_t nStopBits = 1;
    std::int32_t nParity = 2;  // even
    std::int32_t nRetries = 3; // kept, not used by the master
    std::int32_t nStation = 1;
    std::int32_t nTimeoutMs = 2000;                             // reply time-out
    std::uint32_t dwIPAddr = MakeNetOrderIPv4(192, 168, 1, 10); // network byte order, as in tagSerialInfo
    std::int32_t nTcpPort = 502;
    std::int32_t nReserved = 0;

    bool operator==(const tagModbusSerialInfo&) const = default;
};
static_assert(sizeof(tagModbusSerialInfo) == 44);

namespace ZQM {

// Document header: u16 marker length, the marker, u16 file version, then the flag and reserved bytes.
inline constexpr QStringView kProductMarker = u"ZEVARO";
inline constexpr int kProductMarkerLength = 6;
inline constexpr int kDocHeaderLength = kProductMarkerLength + 21;     // 27 bytes
inline constexpr int kDocCryptFlagPos = kProductMarkerLength + 5;      // 11
inline constexpr int kDocProtectTestLength = kProductMarkerLength + 7; // 13
inline constexpr std::uint16_t kProductVersion = 116;
inline constexpr std::uint16_t kConvertedHeaderVersion = 100;

inline constexpr QStringView kMainFrameClass = u"Morvex.SOFTWARE";
inline constexpr QStringView kLocalSymbolPrefix = u"#";
inline constexpr QStringView kBitOn = u"ON";
inline constexpr QStringView kBitOff = u"OFF";
inline constexpr QStringView kTransInstruction = u"TRANS";
inline constexpr QStringView kAscInstruction = u"ASC";
inline constexpr QStringView kBoolTrue = u"true";
inline constexpr QStringView kBoolFalse = u"false";

// Mnemonics that hold digits: the comparison-digit conversion leaves them alone.
inline constexpr std::array<QStringView, 5> kNumericMnemonics = {u"CRC16", u"DIV2", u"DDIV2", u"DSRCDES1",
                                                                 u"PID2"};

inline constexpr std::array<QStringView, 30> kStReservedWords = {
    u"AND",     u"OR",        u"XOR",    u"NOT",        u"MOD",      u"TRUE", u"FALSE", u"THEN",
    u"ELSIF",   u"ELSE",      u"END_IF", u"OF",         u"END_CASE", u"TO",   u"BY",    u"DO",
    u"END_FOR", u"END_WHILE", u"UNTIL",  u"END_REPEAT", u"CONTINUE", u"EXIT", u"IF",    u"CASE",
    u"FOR",     u"WHILE",     u"REPEAT", u"RETURN",     u"GOTO",     u"LABEL"};

} // namespace ZQM
