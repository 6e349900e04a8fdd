#pragma once
// Commands that send one control code or one small block: control codes, passwords, the storage card, the
// serial baud setting, the handshake, raw buffers and the tunnel.

#include "trellink/commandbase.h"

#include <QByteArray>
#include <QString>

class CSingleDictateCommand : public CCommandBase {
public:
    CSingleDictateCommand(EnumExecuteMode mode, EnumCommandLevel level, std::uint8_t code)
        : CCommandBase(mode, level), m_nCode(code) {}
    EnumCommExecuteResult ExecuteCPP() override;
    EnumCommExecuteResult ExecuteModbus() override;

protected:
    void PostCompletion(int result) override;

private:
    std::uint8_t m_nCode;
};

// A request of type 2 with a data block built when the command is created; a refusal gives refused. Serves
// the password checks and settings, the storage card, the baud setting and the caller's buffers.
class CCheckBufferCommand : public CCommandBase {
public:
    // What the Modbus master offers: nothing (2), the three password checks, the three password settings,
    // or any caller's buffer under its code.
    enum class ModbusForm { None, PasswordCheck, PasswordSetting, Buffer };
    CCheckBufferCommand(EnumExecuteMode mode, EnumCommandLevel level, std::uint8_t code,
                        std::vector<std::uint8_t> data, EnumCommExecuteResult refused, ModbusForm modbus)
        : CCommandBase(mode, level), m_nCode(code), m_data(std::move(data)), m_eRefused(refused),
          m_eModbus(modbus) {}
    EnumCommExecuteResult ExecuteCPP() override;
    EnumCommExecuteResult ExecuteModbus() override;

    // A password as the controller takes it: its UTF-8 bytes, or eight zero bytes when it is empty.
    static std::vector<std::uint8_t> PasswordBytes(const QString& password);
    // Setting a password: length of the old, the old, then the new.
    static std::vector<std::uint8_t> PasswordChange(const QString& oldPassword, const QString& newPassword);
    // The storage-card password: a length byte, then the bytes of its UTF-16 text (little-endian units);
    // the byte 8 and eight zero bytes when it is empty.
    static std::vector<std::uint8_t> CardPassword(const QString& password);

private:
    std::uint8_t m_nCode;
    std::vector<std::uint8_t> m_data;
    EnumCommExecuteResult m_eRefused;
    ModbusForm m_eModbus;
};
using CCheckPasswdCommand = CCheckBufferCommand;
using CSettingPasswdCommand = CCheckBufferCommand;
using CSettingCardPswCommand = CCheckBufferCommand;
using CStorageCardCommand = CCheckBufferCommand;
using CSettingSerialCommand = CCheckBufferCommand;

class CShakeHandCommand : public CCommandBase {
public:
    CShakeHandCommand(EnumExecuteMode mode, EnumCommandLevel level, const unsigned* challenge,
                      unsigned* answer)
        : CCommandBase(mode, level), m_pChallenge(challenge), m_pAnswer(answer) {}
    EnumCommExecuteResult ExecuteCPP() override;

private:
    const unsigned* m_pChallenge;
    unsigned* m_pAnswer;
};

// The raw reply data of a request without data.
class CReadBufferCommand : public CCommandBase {
public:
    CReadBufferCommand(EnumExecuteMode mode, EnumCommandLevel level, std::uint8_t code, QByteArray* bytes)
        : CCommandBase(mode, level), m_nCode(code), m_pBytes(bytes) {}
    EnumCommExecuteResult ExecuteCPP() override;

private:
    std::uint8_t m_nCode;
    QByteArray* m_pBytes;
};

// Tunnel send (139): the first reply frame's data goes back over the start of the caller's buffer.
class CExtendCommCommand : public CCommandBase {
public:
    CExtendCommCommand(EnumExecuteMode mode, EnumCommandLevel level, std::uint8_t* buffer, int length)
        : CCommandBase(mode, level), m_pBuffer(buffer), m_nLength(length) {}
    EnumCommExecuteResult ExecuteCPP() override;

private:
    std::uint8_t* m_pBuffer;
    int m_nLength;
};

// Tunnel receive (140): the first reply frame's data into the caller's buffer, its length recorded.
class CExtendCommRevCommand : public CCommandBase {
public:
    CExtendCommRevCommand(EnumExecuteMode mode, EnumCommandLevel level, std::uint8_t* buffer, int* recorded)
        : CCommandBase(mode, level), m_pBuffer(buffer), m_pRecorded(recorded) {}
    EnumCommExecuteResult ExecuteCPP() override;

private:
    std::uint8_t* m_pBuffer;
    int* m_pRecorded;
};
