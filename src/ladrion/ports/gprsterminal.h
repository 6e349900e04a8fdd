#pragma once
// The GPRS terminal's login (the password written to registers 4998-5001) and its identity (registers
// 5240-5247: hardware version, software version, 12 characters of ID).

#include <QString>

class IGprsTunnel;

// Results of the login and the information read.
enum EnumGprsResult : int { GPRS_REPLIED = 1, GPRS_NO_REPLY = 2 };

struct tagGprsTerminalInfo {
    int nHardwareVersion = 0;
    int nSoftwareVersion = 0;
    QString strId; // up to the first zero byte
};

// The password, one byte per character, padded with zero bytes to 8.
int GprsLogin(IGprsTunnel& tunnel, const QString& password);
int GprsReadTerminalInfo(IGprsTunnel& tunnel, tagGprsTerminalInfo& info);
