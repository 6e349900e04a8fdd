#pragma once
// A link to the communication library that records the calls the IDE makes, in order.

#include "ladrion/shell/commlink.h"

#include <QStringList>

#include <functional>

class RecordingCommLink final : public ICommLink {
public:
    RecordingCommLink() { m_previous = SetCommLink(this); }
    ~RecordingCommLink() override { SetCommLink(m_previous); }

    void SetInterface(EnumInterfaceType kind) override {
        calls.append(QStringLiteral("SetInterface"));
        linkInterface = kind;
    }
    void SetProtocal(EnumProtocalType kind) override {
        calls.append(QStringLiteral("SetProtocal"));
        protocol = kind;
    }
    void SetCommunicatCPPCfg(const tagSerialInfo& settings, QObject* window) override {
        calls.append(QStringLiteral("SetCommunicatCPPCfg"));
        serial = settings;
        serialWindow = window;
    }
    void SetCommunicatModbusCfg(const tagModbusSerialInfo& settings, QObject*) override {
        calls.append(QStringLiteral("SetCommunicatModbusCfg"));
        modbus = settings;
    }

    void ClosePort() override { calls.append(QStringLiteral("ClosePort")); }
    int CloseCPPSerialPort() override {
        calls.append(QStringLiteral("CloseCPPSerialPort"));
        return 1;
    }
    int GetUSBCount() override { return usbCount; }
    // Word reads go to the reader the test sets (none: the link fails).
    int ReadSeriesWordElem(std::uint32_t address, const QString& element, std::uint16_t count,
                           QVector<std::uint16_t>* words) override {
        calls.append(QStringLiteral("ReadSeriesWordElem"));
        return wordReader ? wordReader(address, element, count, words) : 0;
    }
    std::function<int(std::uint32_t, const QString&, std::uint16_t, QVector<std::uint16_t>*)> wordReader;

    QStringList calls;
    int usbCount = 0;
    EnumInterfaceType linkInterface = INTERFACE_COM;
    EnumProtocalType protocol = PROTOCOL_CPP;
    tagSerialInfo serial;
    tagModbusSerialInfo modbus;
    QObject* serialWindow = nullptr;

private:
    ICommLink* m_previous = nullptr;
};
