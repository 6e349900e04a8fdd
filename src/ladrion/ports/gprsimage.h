#pragma once
// The GPRS data terminal keeps its whole configuration in holding registers 5000-5119 and 6000-6268; the
// IDE handles it as one image of 778 bytes (register high byte at the lower offset), which a ".dat" file
// holds byte for byte. The configuration fields and the SMS area as the dialogs keep them, and the two
// conversions between fields and image.

#include <QString>

#include <array>
#include <cstdint>

inline constexpr int kGprsImageSize = 778;
using GprsImage = std::array<std::uint8_t, kGprsImageSize>;

// Widths of the single-byte texts (characters) and of the SMS texts (UTF-16 characters).
inline constexpr int kGprsIdLength = 8;
inline constexpr int kGprsPasswordLength = 8;
inline constexpr int kGprsSimLength = 11;
inline constexpr int kGprsDomainLength = 36;
inline constexpr int kGprsApnWidth = 24;
inline constexpr int kGprsCustomApnLength = 12;
inline constexpr int kGprsHeartbeatLength = 16;
inline constexpr int kGprsCenterNumberLength = 16;
inline constexpr int kSmsTextLength = 5;
inline constexpr int kSmsGroups = 6;
inline constexpr int kSmsLines = 5;
inline constexpr int kGprsCenterNumbers = 5;

struct tagSmsLine {
    std::uint16_t nBfm = 100;
    QString strText;
    bool operator==(const tagSmsLine&) const = default;
};

struct tagSmsGroup {
    QString strName;
    std::uint16_t nSendCount = 1;
    std::uint16_t nTrigger = 1;
    std::array<tagSmsLine, kSmsLines> lines;
    bool operator==(const tagSmsGroup&) const = default;
};

struct tagSmsArea {
    QString strPassword;
    std::uint16_t nTriggerBfm = 100;
    std::array<tagSmsGroup, kSmsGroups> groups;
    bool operator==(const tagSmsArea&) const = default;
};

// The operator choices and the APN each stands for (2: the custom APN).
enum EnumGprsOperator : int { GPRS_OPERATOR_MOBILE = 0, GPRS_OPERATOR_UNICOM = 1, GPRS_OPERATOR_OTHER = 2 };

struct tagGprsFields {
    QString strId;
    QString strSim;
    QString strPassword;
    // Reported by the terminal, never stored in the image.
    int nHardwareVersion = 0;
    int nSoftwareVersion = 0;
    int nConfigVersion = 0;
    int nCenterType = 1; // 0 IP addresses, 1 domain name
    QString strDomain;
    int nDomainPort = 5001;
    std::uint32_t dwCenterIp = 0; // first octet highest
    int nCenterPort = 5001;
    std::uint32_t dwBackupIp = 0;
    int nBackupPort = 5001;
    int nOperator = GPRS_OPERATOR_MOBILE;
    QString strCustomApn;
    int nIdleSeconds = 300;
    int nReconnectSeconds = 5;
    int nTransport = 0; // 0 TCP, 1 UDP
    int nSignalFloor = 10;
    int nHeartbeat = 1; // 0 stop, 1 send
    QString strHeartbeat;
    int nHeartbeatSeconds = 40;
    int nAntenna = 1;
    std::array<QString, kGprsCenterNumbers> centerNumbers;
    // Upgrade port: indexes of 9600..115200, 5..8 data bits, none/odd/even, 1/2 stop bits.
    int nBaud = 2;
    int nDataBits = 3;
    int nParity = 2;
    int nStopBits = 0;
    int nUpgradeExitMinutes = 5;
    tagSmsArea sms;
    bool operator==(const tagGprsFields&) const = default;
};

// A fresh dialog's fields: the ID and the passwords are the default password.
tagGprsFields GprsDefaultFields(const QString& defaultPassword);

// The APN an operator choice stores ("cmnet", "uninet", or the custom APN).
QString GprsApnOf(const tagGprsFields& fields);

// The fields in the image's layout; the image is zero-filled first.
void BuildGprsImage(const tagGprsFields& fields, GprsImage& image);
// The stored fields from the image; the versions the terminal reported keep their values.
void TakeGprsImage(const GprsImage& image, tagGprsFields& fields);

// A configuration file: the image written whole, readable by its owner only; false when it cannot be written.
bool SaveGprsFile(const QString& path, const GprsImage& image);
// Up to 778 bytes of the file, the rest zero; false when it cannot be read (the image then untouched).
bool OpenGprsFile(const QString& path, GprsImage& image);
