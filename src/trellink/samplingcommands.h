#pragma once
// Commands of the controller's error records and of sampling (the trace): own protocol only.

#include "trellink/commandbase.h"

#include <QVector>

// 149 reads the error records in one reply, 150 in numbered frames; 151 clears them and gets no reply.
class CGetPlcErrorInfoCommand : public CCommandBase {
public:
    CGetPlcErrorInfoCommand(EnumExecuteMode mode, EnumCommandLevel level, std::uint8_t code,
                            QVector<tagErrorInfo>* records)
        : CCommandBase(mode, level), m_nCode(code), m_pRecords(records) {}
    EnumCommExecuteResult ExecuteCPP() override;

private:
    std::uint8_t m_nCode;
    QVector<tagErrorInfo>* m_pRecords;
};

// 146 sends the sampling settings and takes back the period the controller accepted; 148 starts (1) or
// stops (0) sampling with the settings' start flag.
class COscilloSetCommand : public CCommandBase {
public:
    COscilloSetCommand(EnumExecuteMode mode, EnumCommandLevel level, std::uint8_t code,
                       tagOscilloSetting* setting)
        : CCommandBase(mode, level), m_nCode(code), m_pSetting(setting) {}
    EnumCommExecuteResult ExecuteCPP() override;
    // The request of 146: period (big-endian), channel count, then each channel. Empty without channels or
    // when a channel names no element or address.
    static std::vector<std::uint8_t> Encode(const tagOscilloSetting& setting);

private:
    std::uint8_t m_nCode;
    tagOscilloSetting* m_pSetting;
};

// 147 fetches the samples taken since the last fetch; 1444 (result, 0) in mode 0.
class COscilloGetCommand : public CCommandBase {
public:
    COscilloGetCommand(EnumExecuteMode mode, EnumCommandLevel level, tagOscilloData* data)
        : CCommandBase(mode, level), m_pData(data) {}
    EnumCommExecuteResult ExecuteCPP() override;

protected:
    void PostCompletion(int result) override { PostToWindow(WM_COMM_SCOPE_DONE, quintptr(result), 0); }

private:
    tagOscilloData* m_pData;
};
