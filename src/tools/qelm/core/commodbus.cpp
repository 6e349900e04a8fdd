/*
 * Builds Modbus RTU requests from module parameters and turns a request into the bytes that go out
 * on the line. A module is walked group by group, a group parameter by parameter, and a parameter
 * that passes the filters becomes one request at the end of the list. Write data is copied out of
 * the parameter when its request is made, so later edits do not change a queued write. The frame
 * itself is built from the request's fields whenever it is asked for.
 */
#include "tools/qelm/core/commodbus.h"

#include "tools/qelm/core/qelmdata.h"

#include "baslet/core/crc16.h"

namespace qelm {

QByteArray CComModbus::BuildFrame() const {
    QByteArray frame;
    frame.append(char(m_nStation));
    frame.append(char(m_nFunction));
    frame.append(char(m_wAddress >> 8));
    frame.append(char(m_wAddress));
    // Function 6 has the value itself where the other functions have the register quantity.
    if (m_nFunction == 6) {
        frame.append(m_arrData.left(2));
    } else {
        frame.append(char(RegisterCount() >> 8));
        frame.append(char(RegisterCount()));
        if (m_nFunction == 16) {
            frame.append(char(m_arrData.size()));
            frame.append(m_arrData);
        }
    }
    const std::uint16_t crc =
        g_ModBusCRC16(reinterpret_cast<const std::uint8_t*>(frame.constData()), std::size_t(frame.size()));
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
    return frame;
}

void CComModbusData::AddRequest(int firstChannel, CFunParameter* parameter, int station, int function,
                                int count, int wordsPerValue) {
    auto request = std::make_unique<CComModbus>();
    request->m_nStation = std::uint8_t(station);
    request->m_nFunction = std::uint8_t(function);
    request->m_wCount = std::uint16_t(count);
    request->m_wWordsPerValue = std::uint16_t(wordsPerValue);
    request->m_nFirstChannel = std::int16_t(firstChannel);
    request->m_pParameter = parameter;
    if (parameter) {
        request->m_wAddress = std::uint16_t(parameter->m_wAddress + firstChannel);
        // Function 6 can write a single register, so a larger write becomes function 16: one
        // channel of a two-word parameter is 1 * 2 = 2 registers.
        if ((function == 6 || function == 16) && count * wordsPerValue > 1)
            request->m_nFunction = 16;
        if (function == 6 || function == 16)
            parameter->AppendValueBytes(firstChannel, count, request->m_arrData);
    }
    m_arrRequests.push_back(std::move(request));
}

void CComModbusData::AddGroupRequests(CFunGroup& group, int station, int function, int count) {
    for (CFunParameter& p : group.m_arrParams) {
        if (p.m_nKind < 0 || (p.m_nAccess == 1 && function != 3))
            continue;
        // Channel numbers count from 1 and 0 means none, so channel 3 gives first channel 2, which
        // AddRequest also adds to the address.
        AddRequest(p.m_wChannel != 0 ? p.m_wChannel - 1 : 0, &p, station, function, count, p.GetWordCount());
    }
}

void CComModbusData::AddModuleRequests(CQelmModuleData& module, int function) {
    for (CFunGroup& group : module.m_arrGroups)
        if (group.m_nKind >= 0 && group.m_nKind <= 2)
            AddGroupRequests(group, module.m_nStation, function, group.m_wChannelCount);
}

} // namespace qelm
