#pragma once
// The serial communication module of a modular EtherCAT slave (slot module class 35): its two ports'
// protocol, port type, baud rate, parity, stop bits, station, read-timeout handling and four timing values,
// seven start-parameter words per port. Every close stores and ends with IDOK.

#include "ladrion/sysblock/modulechannelgroups.h"

#include <array>

struct tagEtherCATModule;

// The words of sub-indices 1 to 15 of the module's configuration object (index & 0x800F == 0x8000): port 0
// sub-indices 1 to 7, port 1 9 to 15; 8 is read and never written.
using ScomWords = std::array<quint16, 15>;
inline constexpr int kScomPorts = 2;
ScomWords LoadScomWords(const tagEtherCATModule& module);
// Writes every matching start parameter but sub-index 8; none is added.
void StoreScomWords(tagEtherCATModule& module, const ScomWords& words);

// One port as its lists and edits show it: list indexes (a stored code without an entry gives the first),
// the numbers as typed (limited when packed).
struct tagScomPort {
    int protocol = 0;
    int portType = 0; // 0 RS232, 1 RS485, 2 RS422 (port 1 only)
    int baud = 0;     // 0 = 4800 ... 5 = 115200 (code - 3)
    int parity = 0;
    int stopBits = 0; // 0 one, 1 two
    int readTimeout = 0;
    qint64 station = 0;
    qint64 byteInterval = 0;
    qint64 responseTimeout = 0;
    qint64 pollDelay = 0;
    qint64 replyDelay = 0;

    bool operator==(const tagScomPort&) const = default;
};
tagScomPort UnpackScomPort(const ScomWords& words, int port);
// Station 1 to 247, byte interval 0 to 10000, response timeout 10 to 65535, delays 0 to 65535.
void PackScomPort(const tagScomPort& settings, ScomWords& words, int port);

class CExtScomDlg : public CModuleChannelDlg {
    Q_OBJECT

public:
    enum { IDD = 641 };
    enum : int {
        IDC_PORT_GROUP = 2158,
        IDC_PROTOCOL = 2238,
        IDC_PORT_TYPE = 2239,
        IDC_BAUD = 2240,
        IDC_DATA_BITS = 2241,
        IDC_PARITY = 2242,
        IDC_STOP_BITS = 2243,
        IDC_READ_TIMEOUT = 2244,
        IDC_STATION = 2338,
        IDC_BYTE_INTERVAL = 2339,
        IDC_RESPONSE_TIMEOUT = 2340,
        IDC_POLL_DELAY = 2341,
        IDC_REPLY_DELAY = 2342,
        IDC_HIDDEN_BUTTON = 2,
    };

    CExtScomDlg(tagEtherCATModule& module, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // The station edit is enabled exactly for protocol entry 1, showing "1" when it becomes enabled and "0"
    // while disabled; an enabled edit under entry 1 keeps its text.
    void UpdateStationEdit(int port);

protected:
    void Store() override;

private:
    template <typename T> T* Ctl(int port, int id) const { return m_groups.Get<T>(port, id); }

    tagEtherCATModule& m_module;
    ScomWords m_words{};
    CChannelGroups m_groups;
};
