// The bodies of the commands over the Modbus master: the maker-defined functions 0x66 to 0x6A carry what
// the own protocol sends as command codes.
#include "trellink/controlcommands.h"
#include "trellink/elemcommands.h"
#include "trellink/modbusprotocol.h"
#include "trellink/readcommands.h"
#include "trellink/transfercommands.h"

#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"

#include <QFile>

#include <type_traits>

namespace {
// Control exchanges whose reply carries a record.
int DecodeModbus(const CModbusBuffer& b, tagZQMInfo& r) {
    return b.WriteZQMInfo(r);
}
int DecodeModbus(const CModbusBuffer& b, tagMDIInfo& r) {
    return b.WriteMDIInfo(r);
}
int DecodeModbus(const CModbusBuffer& b, tagProgramCheck& r) {
    return b.WriteProgCheck(r);
}
int DecodeModbus(const CModbusBuffer& b, tagZQMTime& r) {
    const int ok = b.WriteZQMTime(r);
    if (ok != 1)
        r = tagZQMTime{}; // an undecodable clock reads as all zero
    return ok;
}

// The record argument serves only to select the overload, which lets one template body fetch every
// record type. The three fixed codes ignore the command code.
int ControlCodeOf(const tagZQMInfo&, std::uint8_t) {
    return MB_CTL_INFO;
}
int ControlCodeOf(const tagMDIInfo&, std::uint8_t) {
    return MB_CTL_MDI_INFO;
}
int ControlCodeOf(const tagZQMTime&, std::uint8_t) {
    return MB_CTL_CLOCK_READ;
}
// Only the program check derives its control code from the command code, so only here can the
// result be negative; ExecuteModbus tests for that before packing.
int ControlCodeOf(const tagProgramCheck&, std::uint8_t code) {
    return CModbusProtocol::GetCTLCodeFromCmdCode(code);
}

// Clears the list first so that the exchange carries this one frame alone. Callers must reject a
// negative control code beforehand, because the cast would turn -1 into 255 and send it.
void PackControl(CModbusProtocol& modbus, int control) {
    modbus.CLearSendList();
    modbus.PackExtendSingleCmd(std::uint8_t(control));
}
} // namespace

EnumCommExecuteResult CSingleDictateCommand::ExecuteModbus() {
    const int control = CModbusProtocol::GetCTLCodeFromCmdCode(m_nCode);
    if (control < 0)
        return COMM_RESULT_FAILED;
    PackControl(*GetModbusProtocol(), control);
    return SendModbus(MODBUS_CONTROL, MODBUS_DROP_REPLY);
}

EnumCommExecuteResult CCheckBufferCommand::ExecuteModbus() {
    auto among = [this](std::initializer_list<int> codes) {
        return std::find(codes.begin(), codes.end(), m_nCode) != codes.end();
    };
    // Password forms accept only their own codes: 88, 90 and 92 for checks, 87, 89 and 91 for
    // settings. The fourth password's check, 156, therefore fails here without traffic, as does
    // its setting, 154. Forms other than these and None pass with whatever code they hold.
    if (m_eModbus == ModbusForm::None || (m_eModbus == ModbusForm::PasswordCheck && !among({88, 90, 92})) ||
        (m_eModbus == ModbusForm::PasswordSetting && !among({87, 89, 91})))
        return COMM_RESULT_FAILED;
    // Checks and buffers read any failure but port and time-out as a refusal, as the controller answers one.
    if (GetModbusProtocol()->PackData(MODBUS_CONTROL, m_data.data(), int(m_data.size()), MB_FUNC_CONTROL,
                                      m_nCode) != MODBUS_OK)
        return m_eRefused;
    return SendModbus(MODBUS_CONTROL, MODBUS_DROP_REPLY, m_eRefused);
}

EnumCommExecuteResult CGetZQMStateCommand::ExecuteModbus() {
    // Reset first, so that a failed exchange or decode leaves -1 and not the state of an earlier
    // run.
    m_nState = -1;
    PackControl(*GetModbusProtocol(), MB_CTL_RUN_STATE);
    EnumCommExecuteResult result = SendModbus(MODBUS_CONTROL, MODBUS_KEEP_REPLY);
    if (result == COMM_RESULT_DONE) {
        int state = -1;
        result = ModbusDecoded(GetModbusBuffer()->WriteZQMState(state));
        if (result == COMM_RESULT_DONE)
            m_nState = state;
    }
    // Only a synchronous caller gets its variable written, since it is the one that waits for the
    // command; on failure the variable keeps its old value.
    if (GetExecuteMode() == EXECUTE_SYNC && m_pState && result == COMM_RESULT_DONE)
        *m_pState = m_nState;
    return result;
}

template <typename Record> EnumCommExecuteResult CRecordReadCommand<Record>::ExecuteModbus() {
    // The record must exist before the command runs, as it is dereferenced here to select the
    // overload.
    const int control = ControlCodeOf(*m_pRecord, m_nCode);
    if (control < 0)
        return COMM_RESULT_FAILED;
    PackControl(*GetModbusProtocol(), control);
    const EnumCommExecuteResult result = SendModbus(MODBUS_CONTROL, MODBUS_KEEP_REPLY);
    if (result != COMM_RESULT_DONE)
        return result;
    // Decoding works on a copy, so a reply that fails halfway cannot leave the caller's record
    // partly overwritten.
    Record decoded = *m_pRecord;
    const EnumCommExecuteResult done = ModbusDecoded(DecodeModbus(*GetModbusBuffer(), decoded));
    // The clock is copied back even after a failed decode, which is how its zeros reach the
    // caller. Other records then keep their old contents, and a failed exchange returned earlier
    // leaves the clock unchanged too.
    if (done == COMM_RESULT_DONE || std::is_same_v<Record, tagZQMTime>)
        *m_pRecord = decoded;
    return done;
}

// The template's body is defined in this source file, so each record type needs an explicit
// instantiation for other sources to link against. A new record type needs a line here and its own
// DecodeModbus and ControlCodeOf overloads.
template EnumCommExecuteResult CRecordReadCommand<tagZQMInfo>::ExecuteModbus();
template EnumCommExecuteResult CRecordReadCommand<tagMDIInfo>::ExecuteModbus();
template EnumCommExecuteResult CRecordReadCommand<tagZQMTime>::ExecuteModbus();
template EnumCommExecuteResult CRecordReadCommand<tagProgramCheck>::ExecuteModbus();

EnumCommExecuteResult CSetZQMClockCommand::ExecuteModbus() {
    const std::vector<std::uint8_t> data = Encode(*m_pTime);
    GetModbusProtocol()->PackData(MODBUS_CONTROL, data.data(), int(data.size()), MB_FUNC_CONTROL,
                                  MB_CTL_CLOCK_SET);
    return SendModbus(MODBUS_CONTROL, MODBUS_DROP_REPLY);
}

EnumCommExecuteResult CReadWatchElemValueCommand::ExecuteModbus() {
    CModbusProtocol& modbus = *GetModbusProtocol();
    // Emptied once before both uploads and not between them, because the coil and register replies
    // are decoded together at the end.
    GetModbusBuffer()->ClearReceivePack();
    int result = modbus.UpLoadProcess(MODBUS_MULTI_PACKET, MB_FUNC_UPLOAD, MB_UP_WATCH_COILS);
    if (result == MODBUS_OK)
        result = modbus.UpLoadProcess(MODBUS_MULTI_PACKET, MB_FUNC_UPLOAD, MB_UP_WATCH_REGS);
    // If the registers fail after the coils arrived, the coils are dropped as well, so half a
    // reading never reaches the monitor buffer.
    if (result != MODBUS_OK) {
        GetModbusBuffer()->ClearReceivePack();
        return ModbusResultToCommResult(result);
    }
    // Without a monitor buffer the decode result is 0, which gives a failure but still empties the
    // receive list.
    return ModbusDecoded(m_pBuffer ? GetModbusBuffer()->WriteWatchElemValue(*m_pBuffer) : 0);
}

EnumCommExecuteResult CWriteWatchElemCommand::ExecuteModbus() {
    CSoftAddrMap map;
    // Having nothing to write counts as done, without any traffic.
    if (!m_pBuffer || !m_pBuffer->ReadMonitBuf(map) || map.IsEmpty())
        return COMM_RESULT_DONE;
    WordElemList words;
    BitElemList bits;
    if (!CModbusProtocol::GetElemValueListFromMap(&map, words, bits))
        return COMM_RESULT_FAILED;
    CModbusProtocol& modbus = *GetModbusProtocol();
    modbus.CLearSendList();
    // Bits and words are packed into the same send list and leave in a single SendModbus call,
    // which yields one result for both.
    modbus.PackMonBit(bits, MB_FUNC_DOWNLOAD, MB_DOWN_WATCH_COILS, m_nPassed);
    modbus.PackMonWord(words, MB_FUNC_DOWNLOAD, MB_DOWN_WATCH_REGS, m_nPassed);
    return SendModbus(MODBUS_ELEM_WRITE, MODBUS_DROP_REPLY);
}

EnumCommExecuteResult CElemListCommand::ExecuteModbus() {
    if (!m_pValues || m_pValues->IsEmpty())
        return COMM_RESULT_DONE;
    // The code is stored in the member but does not steer this body: the Modbus functions below
    // follow from m_eKind.
    m_nCode = ChooseCode();
    WordElemList words;
    BitElemList bits;
    if (!CModbusProtocol::GetElemValueListFromMap(m_pValues, words, bits))
        return COMM_RESULT_FAILED;
    CModbusProtocol& modbus = *GetModbusProtocol();
    modbus.CLearSendList();
    // Force and unforce share the control function and differ by subcode. Unforce alone passes
    // false as the last argument and goes out as a control exchange, where the other two go as
    // element writes.
    switch (m_eKind) {
    case Kind::Write:
        modbus.AddBitPackToSenList(bits, MB_FUNC_WRITE_COILS, 0, true);
        modbus.AddWORDPackToSenList(words, MB_FUNC_WRITE_WORDS, 0, true);
        return SendModbus(MODBUS_ELEM_WRITE, MODBUS_DROP_REPLY);
    case Kind::Force:
        modbus.AddBitPackToSenList(bits, MB_FUNC_CONTROL, MB_CTL_FORCE_COILS, true);
        modbus.AddWORDPackToSenList(words, MB_FUNC_CONTROL, MB_CTL_FORCE_REGS, true);
        return SendModbus(MODBUS_ELEM_WRITE, MODBUS_DROP_REPLY);
    case Kind::Unforce:
        modbus.AddBitPackToSenList(bits, MB_FUNC_CONTROL, MB_CTL_UNFORCE_COILS, false);
        modbus.AddWORDPackToSenList(words, MB_FUNC_CONTROL, MB_CTL_UNFORCE_REGS, false);
        return SendModbus(MODBUS_CONTROL, MODBUS_DROP_REPLY);
    }
    return COMM_RESULT_FAILED;
}

EnumCommExecuteResult CReadElemValueCommand::ExecuteModbus() {
    if (!m_bForceTable || !m_pMap)
        return COMM_RESULT_FAILED; // element values are not offered over Modbus
    CModbusProtocol& modbus = *GetModbusProtocol();
    GetModbusBuffer()->ClearReceivePack();
    int result = modbus.UpLoadProcess(MODBUS_MULTI_PACKET, MB_FUNC_UPLOAD, MB_UP_FORCED_COILS);
    if (result == MODBUS_OK)
        result = modbus.UpLoadProcess(MODBUS_MULTI_PACKET, MB_FUNC_UPLOAD, MB_UP_FORCED_REGS);
    // As with the watch values, a failure of either upload discards what the other brought, and
    // the map is not touched.
    if (result != MODBUS_OK) {
        GetModbusBuffer()->ClearReceivePack();
        return ModbusResultToCommResult(result);
    }
    return ModbusDecoded(GetModbusBuffer()->ReadForceTableFromReceiveBuf(*m_pMap));
}

EnumCommExecuteResult CReadSeriesWordElemCommand::ExecuteModbus() {
    if (!m_pWords)
        return COMM_RESULT_FAILED;
    // Leftover packets would otherwise be decoded as part of this series.
    GetModbusBuffer()->ClearReceivePack();
    const int result = GetModbusProtocol()->UpLoadSerialsWordProcess(
        MODBUS_MULTI_PACKET, MB_FUNC_UPLOAD, MB_UP_WORD_SERIES, m_strElement, m_nCount);
    if (result != MODBUS_OK) {
        GetModbusBuffer()->ClearReceivePack();
        return ModbusResultToCommResult(result);
    }
    return ModbusDecoded(GetModbusBuffer()->ReadSeriersWordElemValue(*m_pWords));
}

EnumCommExecuteResult CDownloadCommand::ExecuteModbus() {
    // Program files and the element memory image alike go whole.
    QByteArray data;
    // The whole file is read before anything is packed, so an unreadable file fails without
    // starting a transfer.
    if (!CDownloadCommand::ReadWhole(m_strPath, data))
        return COMM_RESULT_FAILED;
    CModbusProtocol& modbus = *GetModbusProtocol();
    if (modbus.PackData(MODBUS_MULTI_PACKET, reinterpret_cast<const std::uint8_t*>(data.constData()),
                        int(data.size()), MB_FUNC_DOWNLOAD, m_nCode) != MODBUS_OK)
        return COMM_RESULT_FAILED;
    return SendModbus(MODBUS_MULTI_PACKET, MODBUS_DROP_REPLY);
}

EnumCommExecuteResult CUploadCommand::ExecuteModbus() {
    const int fileType = CModbusProtocol::GetFileTypeCodeFromCmdCode(m_nCode);
    // A command code without a file type is refused here, before the cast to a byte below could
    // hide the negative value.
    if (fileType < 0)
        return COMM_RESULT_FAILED;
    GetModbusBuffer()->ClearReceivePack();
    const int result =
        GetModbusProtocol()->UpLoadProcess(MODBUS_MULTI_PACKET, MB_FUNC_UPLOAD, std::uint8_t(fileType));
    if (result != MODBUS_OK) {
        GetModbusBuffer()->ClearReceivePack();
        return ModbusResultToCommResult(result);
    }
    // The target is opened, and so truncated, only after the whole upload has arrived; a failed
    // transfer leaves an existing file as it was. If it cannot be opened, the 0 gives a failure
    // and the received data is dropped.
    QFile file(m_strPath);
    return ModbusDecoded(
        file.open(QIODevice::WriteOnly | QIODevice::Truncate) ? GetModbusBuffer()->WriteDataFile(file) : 0);
}
