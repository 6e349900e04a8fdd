#pragma once
// File and element memory transfers: download of program, FPGA and firmware files, upload of program files,
// element memory blocks both ways. In mode 0 each posts 1130; a failure clears the queue so that the other
// parts of the same transfer are not attempted.

#include "trellink/commandbase.h"

#include <QString>

class CTaskPool;

class CTransferCommand : public CCommandBase {
public:
    // memory: the element memory record for codes 70/71/158/159, else null.
    CTransferCommand(EnumExecuteMode mode, EnumCommandLevel level, const QString& path, std::uint8_t code,
                     const tagElemMemoryFlag* memory, CTaskPool* pool)
        : CCommandBase(mode, level), m_strPath(path), m_nCode(code), m_pMemory(memory), m_pPool(pool) {}

protected:
    void PostCompletion(int result) override;

    QString m_strPath;
    std::uint8_t m_nCode;
    const tagElemMemoryFlag* m_pMemory;

private:
    CTaskPool* m_pPool;
};

class CDownloadCommand : public CTransferCommand {
public:
    using CTransferCommand::CTransferCommand;
    EnumCommExecuteResult ExecuteCPP() override;
    EnumCommExecuteResult ExecuteModbus() override;
    // The bytes a file download sends: 98 adds the companion file "<path>2" when it opens, 153 and 157 leave
    // out the first 8 bytes. False when the file cannot be opened or read whole.
    static bool ReadPayload(const QString& path, std::uint8_t code, QByteArray& data);
    // The whole file; false when it cannot be opened or read whole.
    static bool ReadWhole(const QString& path, QByteArray& data);
};

class CUploadCommand : public CTransferCommand {
public:
    using CTransferCommand::CTransferCommand;
    EnumCommExecuteResult ExecuteCPP() override;
    EnumCommExecuteResult ExecuteModbus() override;
};
