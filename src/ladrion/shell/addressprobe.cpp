// The controller address check before a download over Ethernet: one name request by UDP to the project's
// controller address; every answer from that address within the time-out is looked at. Another device
// there, or two devices sharing the address, is a conflict the download asks the user about.

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/idesettings.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "platform/network/timeoutsocket.h"

#include "trellink/communicater.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/sysblock/sysblockdata.h"

#include <QHostAddress>

#include <array>
#include <optional>

namespace {

constexpr quint16 kNamePort = 21948;
constexpr int kProbeTimeoutMs = 1000;
// Command 111 (read the controller name) with no data, as one frame.
constexpr std::array<char, 7> kNameRequest = {char(0xFA), 0x00,       0x6F,      char(0xFF),
                                              0x05,       char(0xE4), char(0xF5)};
// Frame start, length, command and sequence in front of the data; CRC and end behind it.
constexpr int kFrameHead = 4;
constexpr int kFrameOverhead = 7;

QString DottedAddress(const std::array<quint8, 4>& ip) {
    return u"%1.%2.%3.%4"_qs.arg(ip[0]).arg(ip[1]).arg(ip[2]).arg(ip[3]);
}

bool OpenProbeSocket(CTimeOutSocket& socket) {
    unsigned long card = 0;
    CResourceCenter::GetData(settingkey::kNetCardIp, card);
    if (card != 0 && socket.Create(0, QHostAddress(quint32(card)).toString()))
        return true;
    return socket.Create();
}

} // namespace

int CMainFrame::CheckPLCAddress(const QString& connectedIp) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!hub || !hub->GetSysBlock() || (hub->IsEthernetSupport() == 0 && hub->IsOnlySupportSlave() != 1) ||
        CommLink().GetInterface() != INTERFACE_TCP)
        return 0;
    CTimeOutSocket socket;
    if (!OpenProbeSocket(socket))
        return 0;
    socket.SetTimeout(kProbeTimeoutMs);
    const QString target = DottedAddress(hub->GetSysBlock()->GetSysBlockInfo()->EthSetting.byIp);
    if (socket.SendTo(kNameRequest.data(), qint64(kNameRequest.size()), target, kNamePort) < 0)
        return 0;
    const bool sameController = connectedIp == target;
    const QHostAddress targetAddress(target);
    std::optional<std::array<std::uint8_t, 6>> firstStation;
    std::array<char, 2048> buffer{};
    for (;;) {
        QHostAddress sender;
        quint16 senderPort = 0;
        const qint64 got = socket.ReceiveFrom(buffer.data(), qint64(buffer.size()), sender, senderPort);
        if (got <= 0)
            return 0;
        if (senderPort != kNamePort || !sender.isEqual(targetAddress, QHostAddress::ConvertV4MappedToIPv4))
            continue;
        if (!sameController)
            return 1;
        tagPlcName name;
        if (got > kFrameOverhead)
            CCommunicater::ReadPlcNameByBuffer(reinterpret_cast<const std::uint8_t*>(buffer.data()) +
                                                   kFrameHead,
                                               int(got - kFrameOverhead), &name);
        if (!firstStation)
            firstStation = name.mac;
        else if (*firstStation != name.mac)
            return 1;
    }
}
