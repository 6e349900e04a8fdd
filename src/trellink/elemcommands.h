#pragma once
// Commands on element lists: the watch list and its values, writing, forcing and releasing elements,
// reading element values, the force table and a run of words.

#include "trellink/commandbase.h"

#include "baslet/elements/elementtypes.h"

#include <QString>
#include <QVector>

#include <memory>

class CMonitElemBuffer;
class CSoftAddrMap;

class CReadWatchElemValueCommand : public CCommandBase {
public:
    CReadWatchElemValueCommand(EnumExecuteMode mode, EnumCommandLevel level, CMonitElemBuffer* buffer)
        : CCommandBase(mode, level), m_pBuffer(buffer) {}
    Polling PollingKind() const override { return Polling::WatchRead; }
    const CMonitElemBuffer* MonitorBuffer() const override { return m_pBuffer; }
    EnumCommExecuteResult ExecuteCPP() override;
    EnumCommExecuteResult ExecuteModbus() override;

protected:
    void PostCompletion(int result) override {
        PostToWindow(WM_COMM_WATCH_DONE, quintptr(result), CMD_READ_WATCH);
    }

private:
    CMonitElemBuffer* m_pBuffer;
};

class CWriteWatchElemCommand : public CCommandBase {
public:
    CWriteWatchElemCommand(EnumExecuteMode mode, EnumCommandLevel level, std::uint8_t passed,
                           EnumProgType kind, CMonitElemBuffer* buffer)
        : CCommandBase(mode, level), m_nPassed(passed), m_eKind(kind), m_pBuffer(buffer) {}
    Polling PollingKind() const override { return Polling::WatchWrite; }
    const CMonitElemBuffer* MonitorBuffer() const override { return m_pBuffer; }
    EnumCommExecuteResult ExecuteCPP() override;
    EnumCommExecuteResult ExecuteModbus() override;

protected:
    void PostCompletion(int result) override {
        PostToWindow(WM_COMM_WATCH_DONE, quintptr(result), CMD_WRITE_WATCH);
    }

private:
    std::uint8_t m_nPassed;
    EnumProgType m_eKind;
    CMonitElemBuffer* m_pBuffer;
};

// Writing, forcing or releasing the elements of a map: one element goes with the single code as a type-2
// request, several with the list code as type 3. In mode 0 the command owns both maps and hands them with
// a tagCommunicateResult to the receiver of 1227 (freed here when the receiver is gone); in mode 1 the
// caller keeps them.
class CElemListCommand : public CCommandBase {
public:
    enum class Kind { Write, Force, Unforce };
    CElemListCommand(EnumExecuteMode mode, EnumCommandLevel level, Kind kind, CSoftAddrMap* values,
                     CSoftAddrMap* other);
    ~CElemListCommand() override;
    EnumCommExecuteResult ExecuteCPP() override;
    EnumCommExecuteResult ExecuteModbus() override;

protected:
    void PostCompletion(int result) override;

private:
    bool OwnsMaps() const { return GetExecuteMode() == EXECUTE_ASYNC; }
    // The code for the map's size: the single-element or the list code of the kind.
    std::uint8_t ChooseCode() const;

    Kind m_eKind;
    CSoftAddrMap* m_pValues;
    CSoftAddrMap* m_pOther;
    std::uint8_t m_nCode = 0;
};
using CWriteElemValueCommand = CElemListCommand;
using CForceCommand = CElemListCommand;
using CUnforceCommand = CElemListCommand;

// Element values (123) or the force table (76) into the caller's map.
class CReadElemValueCommand : public CCommandBase {
public:
    CReadElemValueCommand(EnumExecuteMode mode, EnumCommandLevel level, CSoftAddrMap* map, bool forceTable)
        : CCommandBase(mode, level), m_pMap(map), m_bForceTable(forceTable) {}
    EnumCommExecuteResult ExecuteCPP() override;
    EnumCommExecuteResult ExecuteModbus() override;

private:
    CSoftAddrMap* m_pMap;
    bool m_bForceTable;
};
using CReadForceTableCommand = CReadElemValueCommand;

class CReadSeriesWordElemCommand : public CCommandBase {
public:
    CReadSeriesWordElemCommand(EnumExecuteMode mode, EnumCommandLevel level, std::uint32_t address,
                               const QString& element, std::uint16_t count, QVector<std::uint16_t>* words)
        : CCommandBase(mode, level), m_dwAddress(address), m_strElement(element), m_nCount(count),
          m_pWords(words) {}
    EnumCommExecuteResult ExecuteCPP() override;
    EnumCommExecuteResult ExecuteModbus() override;
    // Request data: the word count, then the start address; headerLength gets the address width. Empty when
    // the element cannot be encoded.
    std::vector<std::uint8_t> Request(int& headerLength) const;

private:
    std::uint32_t m_dwAddress;
    QString m_strElement;
    std::uint16_t m_nCount;
    QVector<std::uint16_t>* m_pWords;
};
