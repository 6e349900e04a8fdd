#pragma once
// Commands that read or set one controller record: run state, information, MDI, clock, program check,
// error records, sampling, and the baud-rate probe.

#include "trellink/commandbase.h"

#include <QByteArray>
#include <QVector>

class CGetZQMStateCommand : public CCommandBase {
public:
    CGetZQMStateCommand(EnumExecuteMode mode, EnumCommandLevel level, int* state)
        : CCommandBase(mode, level), m_pState(state) {}
    Polling PollingKind() const override { return Polling::State; }
    EnumCommExecuteResult ExecuteCPP() override;
    EnumCommExecuteResult ExecuteModbus() override;

protected:
    void PostCompletion(int result) override;

private:
    int* m_pState;
    int m_nState = -1;
};

class CTestBauteRateCommand : public CCommandBase {
public:
    CTestBauteRateCommand(EnumExecuteMode mode, EnumCommandLevel level, int extraTime, QByteArray* reply)
        : CCommandBase(mode, level), m_nExtraTime(extraTime), m_pReply(reply) {}
    EnumCommExecuteResult ExecuteCPP() override;

private:
    int m_nExtraTime;
    QByteArray* m_pReply;
};

// A read of one record decoded by CBuffer; code and decoder per record type.
template <typename Record> class CRecordReadCommand : public CCommandBase {
public:
    CRecordReadCommand(EnumExecuteMode mode, EnumCommandLevel level, Record* record, std::uint8_t code)
        : CCommandBase(mode, level), m_pRecord(record), m_nCode(code) {}
    EnumCommExecuteResult ExecuteCPP() override;
    EnumCommExecuteResult ExecuteModbus() override;

private:
    Record* m_pRecord;
    std::uint8_t m_nCode;
};
using CGetZQMInfoCommand = CRecordReadCommand<tagZQMInfo>;
using CGetMDIInfoCommand = CRecordReadCommand<tagMDIInfo>;
using CGetZQMClockCommand = CRecordReadCommand<tagZQMTime>;
using CProgramCheckCommand = CRecordReadCommand<tagProgramCheck>;

class CSetZQMClockCommand : public CCommandBase {
public:
    CSetZQMClockCommand(EnumExecuteMode mode, EnumCommandLevel level, const tagZQMTime* time)
        : CCommandBase(mode, level), m_pTime(time) {}
    EnumCommExecuteResult ExecuteCPP() override;
    EnumCommExecuteResult ExecuteModbus() override;
    // The 14 bytes of the request: the seven fields in record order, each big-endian.
    static std::vector<std::uint8_t> Encode(const tagZQMTime& time);

private:
    const tagZQMTime* m_pTime;
};
