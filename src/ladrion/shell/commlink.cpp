#include "ladrion/shell/commlink.h"

#include "trellink/communicater.h"

namespace {

class CTrellinkLink final : public ICommLink {
public:
    void SetInterface(EnumInterfaceType kind) override { CCommunicater::SetInterface(kind); }
    void SetProtocal(EnumProtocalType kind) override { CCommunicater::SetProtocal(&kind); }
    void SetCommunicatCPPCfg(const tagSerialInfo& settings, QObject* window) override {
        CCommunicater::SetCommunicatCPPCfg(&settings, window);
    }
    void SetCommunicatModbusCfg(const tagModbusSerialInfo& settings, QObject* window) override {
        CCommunicater::SetCommunicatModbusCfg(&settings, window);
    }
    void ClosePort() override { CCommunicater::ClosePort(); }
    int CloseCPPSerialPort() override { return CCommunicater::CloseCPPSerialPort(); }
    int GetUSBCount() override { return CCommunicater::GetUSBCount(nullptr); }
    int ReadSeriesWordElem(std::uint32_t address, const QString& element, std::uint16_t count,
                           QVector<std::uint16_t>* words) override {
        return CCommunicater::ReadSeriesWordElem(address, element, count, words, EXECUTE_SYNC, LEVEL_URGENT);
    }
};

CTrellinkLink g_trellinkLink;
ICommLink* g_link = nullptr;

} // namespace

ICommLink& CommLink() {
    return g_link ? *g_link : g_trellinkLink;
}

ICommLink* SetCommLink(ICommLink* link) {
    ICommLink* previous = g_link;
    g_link = link;
    return previous;
}
