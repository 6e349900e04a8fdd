/*
 * Converts the GPRS terminal's configuration between tagGprsFields and the fixed 778-byte image,
 * and moves that image to and from disk. BuildGprsImage lays the fields out through a Writer and
 * TakeGprsImage reads them back through a Reader; both use the same offsets, so a change of layout
 * must reach the two together. Numbers stand high byte first, and texts have a fixed width padded
 * with zero bytes. Long texts are cut when written and stored lengths are bounded when read, so a
 * text cannot run into its neighbour. The file functions copy bytes and check no content.
 */
#include "ladrion/ports/gprsimage.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {

// Offsets of the image.
enum Offset : int {
    kId = 0,
    kSim = 8,
    // The 11 SIM characters fill bytes 8 to 18; byte 19 stays zero so that the length word starts
    // on an even offset, as a register does.
    kSimLength = 20,
    kPassword = 22,
    kConfigVersion = 30,
    kCenterType = 32,
    kCenterIp = 34,
    kCenterPort = 38,
    kBackupIp = 40,
    kBackupPort = 44,
    kDomain = 46,
    kDomainLength = 82,
    kDomainPort = 84,
    kApn = 86,
    kApnLength = 110,
    kIdle = 112,
    kReconnect = 114,
    kTransport = 116,
    kSignalFloor = 118,
    kHeartbeat = 120,
    kHeartbeatPeriod = 122,
    kHeartbeatText = 124,
    kHeartbeatLength = 140,
    kAntenna = 142,
    kCenterNumbers = 144,
    // From here four settings take one byte each, two to a register, unlike the word-sized numbers
    // around them.
    kBaud = 234,
    kDataBits = 235,
    kParity = 236,
    kStopBits = 237,
    kUpgradeExit = 238,
    kSmsPassword = 240,
    kSmsTrigger = 248,
    kFirstGroup = 250,
};
// 16 characters and a length word make 18 bytes, so the five numbers run from 144 to 233 and end
// right before kBaud.
constexpr int kCenterNumberStep = kGprsCenterNumberLength + 2;
// An 18-byte head and five 14-byte lines: 18 + 5 * 14 = 88. Six groups from 250 end at 250 + 6 *
// 88 = 778, exactly the image size, so a larger group would write past the array.
constexpr int kGroupSize = 88;
// Offsets within one SMS group.
enum GroupOffset : int {
    kEnabled = 0,
    kTrigger = 2,
    kName = 4,
    kNameLength = 14,
    kSendCount = 16,
    kLines = 18,
};
// The nBfm word, 10 bytes of text and the text's length word: 2 + 10 + 2.
constexpr int kLineSize = 14;
constexpr int kSmsTextBytes = 2 * kSmsTextLength;

const QString kApnMobile = QStringLiteral("cmnet");
const QString kApnUnicom = QStringLiteral("uninet");

class Writer {
public:
    // Zero-filling here lets the text methods write just the characters present: the bytes left
    // over are the padding at which the Reader stops, and nothing of the image's former content
    // survives.
    explicit Writer(GprsImage& image) : m_image(image) { m_image.fill(0); }
    // Keeps the low 16 bits: 5001 is 0x1389 and becomes 0x13, 0x89. The index is not checked, so
    // the offset and the one after it must lie inside the image.
    void Word(int at, int value) {
        m_image[size_t(at)] = std::uint8_t(value >> 8);
        m_image[size_t(at + 1)] = std::uint8_t(value);
    }
    void Byte(int at, int value) { m_image[size_t(at)] = std::uint8_t(value); }
    void Address(int at, std::uint32_t address) {
        for (int i = 0; i < 4; ++i)
            m_image[size_t(at + i)] = std::uint8_t(address >> (24 - 8 * i));
    }
    // One byte per character, cut to the width; the characters' count.
    int Latin1(int at, const QString& text, int width) {
        const int count = int(std::min<qsizetype>(text.size(), width));
        // The low byte of each character is kept, so a text comes back unchanged only if its
        // characters lie within U+0001 to U+00FF.
        for (int i = 0; i < count; ++i)
            m_image[size_t(at + i)] = std::uint8_t(text[i].unicode());
        return count;
    }
    // UTF-16 high byte first; the bytes before the first zero character.
    int Utf16(int at, const QString& text, int characters) {
        // Counts bytes, not characters: five characters give 10. Characters after an embedded zero
        // are still written but not counted, which agrees with Reader::Utf16 ending at that zero.
        int length = 0;
        bool ended = false;
        for (int i = 0; i < std::min<int>(int(text.size()), characters); ++i) {
            const char16_t c = text[i].unicode();
            Word(at + 2 * i, c);
            ended = ended || c == 0;
            if (!ended)
                length += 2;
        }
        return length;
    }

private:
    GprsImage& m_image;
};

class Reader {
public:
    explicit Reader(const GprsImage& image) : m_image(image) {}
    int Word(int at) const { return m_image[size_t(at)] << 8 | m_image[size_t(at + 1)]; }
    int Byte(int at) const { return m_image[size_t(at)]; }
    std::uint32_t Address(int at) const {
        std::uint32_t address = 0;
        for (int i = 0; i < 4; ++i)
            address = address << 8 | m_image[size_t(at + i)];
        return address;
    }
    // The field's bytes as characters, up to the stored length and the first zero byte.
    QString Latin1(int at, int width, int length) const {
        // The stored length may hold any word: 65535 in a 24-byte field is clamped to 24. The
        // bound is tested before the byte is read, so the loop stays inside the field.
        QString text;
        for (int i = 0; i < std::clamp(length, 0, width) && m_image[size_t(at + i)] != 0; ++i)
            text += QChar(m_image[size_t(at + i)]);
        return text;
    }
    QString Utf16(int at, int characters) const {
        // The stored byte length is not consulted. A text that fills the whole width has no
        // terminator and ends by the count alone.
        QString text;
        for (int i = 0; i < characters && Word(at + 2 * i) != 0; ++i)
            text += QChar(char16_t(Word(at + 2 * i)));
        return text;
    }

private:
    const GprsImage& m_image;
};

} // namespace

tagGprsFields GprsDefaultFields(const QString& defaultPassword) {
    // What is not set here keeps the struct's initialisers, such as port 5001 and the mobile
    // operator. The SMS groups stay unnamed, which BuildGprsImage stores as not enabled.
    tagGprsFields fields;
    fields.strId = defaultPassword;
    fields.strSim = QStringLiteral("13800000000");
    fields.strPassword = defaultPassword;
    fields.strHeartbeat = QStringLiteral("Orvanel-NET");
    fields.sms.strPassword = defaultPassword;
    return fields;
}

QString GprsApnOf(const tagGprsFields& fields) {
    switch (fields.nOperator) {
    case GPRS_OPERATOR_MOBILE:
        return kApnMobile;
    case GPRS_OPERATOR_UNICOM:
        return kApnUnicom;
    default:
        return fields.strCustomApn;
    }
}

void BuildGprsImage(const tagGprsFields& f, GprsImage& image) {
    Writer w(image);
    w.Latin1(kId, f.strId, kGprsIdLength);
    w.Latin1(kSim, f.strSim, kGprsSimLength);
    // The length is always the full 11, even for a shorter number; that still reads back whole
    // because the Reader also stops at the zero padding.
    w.Word(kSimLength, kGprsSimLength);
    w.Latin1(kPassword, f.strPassword, kGprsPasswordLength);
    w.Word(kConfigVersion, f.nConfigVersion);
    w.Word(kCenterType, f.nCenterType);
    w.Address(kCenterIp, f.dwCenterIp);
    w.Word(kCenterPort, f.nCenterPort);
    w.Address(kBackupIp, f.dwBackupIp);
    w.Word(kBackupPort, f.nBackupPort);
    // The inner call writes the text and returns the count really stored, so the length agrees
    // with a cut text: 40 characters leave 36 in the field and 36 in the length word.
    w.Word(kDomainLength, w.Latin1(kDomain, f.strDomain, kGprsDomainLength));
    w.Word(kDomainPort, f.nDomainPort);
    w.Word(kApnLength, w.Latin1(kApn, GprsApnOf(f), kGprsApnWidth));
    w.Word(kIdle, f.nIdleSeconds);
    w.Word(kReconnect, f.nReconnectSeconds);
    w.Word(kTransport, f.nTransport);
    w.Word(kSignalFloor, f.nSignalFloor);
    w.Word(kHeartbeat, f.nHeartbeat);
    w.Word(kHeartbeatPeriod, f.nHeartbeatSeconds);
    w.Word(kHeartbeatLength, w.Latin1(kHeartbeatText, f.strHeartbeat, kGprsHeartbeatLength));
    w.Word(kAntenna, f.nAntenna);
    for (int n = 0; n < kGprsCenterNumbers; ++n) {
        const int at = kCenterNumbers + n * kCenterNumberStep;
        w.Word(at + kGprsCenterNumberLength,
               w.Latin1(at, f.centerNumbers[size_t(n)], kGprsCenterNumberLength));
    }
    w.Byte(kBaud, f.nBaud);
    w.Byte(kDataBits, f.nDataBits);
    w.Byte(kParity, f.nParity);
    w.Byte(kStopBits, f.nStopBits);
    w.Word(kUpgradeExit, f.nUpgradeExitMinutes);

    w.Latin1(kSmsPassword, f.sms.strPassword, kGprsPasswordLength);
    w.Word(kSmsTrigger, f.sms.nTriggerBfm);
    for (int g = 0; g < kSmsGroups; ++g) {
        const tagSmsGroup& group = f.sms.groups[size_t(g)];
        const int at = kFirstGroup + g * kGroupSize;
        // The name goes first because its length decides the enabled word: a group with an empty
        // name is stored as 0, whatever its lines hold.
        const int nameLength = w.Utf16(at + kName, group.strName, kSmsTextLength);
        w.Word(at + kEnabled, nameLength > 0 ? 1 : 0);
        w.Word(at + kTrigger, group.nTrigger);
        w.Word(at + kNameLength, nameLength);
        w.Word(at + kSendCount, group.nSendCount);
        for (int l = 0; l < kSmsLines; ++l) {
            const tagSmsLine& line = group.lines[size_t(l)];
            const int lineAt = at + kLines + l * kLineSize;
            w.Word(lineAt, line.nBfm);
            // The text follows the nBfm word, and its byte length comes after the 10 text bytes,
            // at lineAt + 12.
            w.Word(lineAt + 2 + kSmsTextBytes, w.Utf16(lineAt + 2, line.strText, kSmsTextLength));
        }
    }
}

void TakeGprsImage(const GprsImage& image, tagGprsFields& f) {
    const Reader r(image);
    // The ID and the passwords have no length word, so the width is passed as the length and only
    // a zero byte ends them earlier.
    f.strId = r.Latin1(kId, kGprsIdLength, kGprsIdLength);
    f.strSim = r.Latin1(kSim, kGprsSimLength, r.Word(kSimLength));
    f.strPassword = r.Latin1(kPassword, kGprsPasswordLength, kGprsPasswordLength);
    f.nConfigVersion = r.Word(kConfigVersion);
    f.nCenterType = r.Word(kCenterType);
    f.dwCenterIp = r.Address(kCenterIp);
    f.nCenterPort = r.Word(kCenterPort);
    f.dwBackupIp = r.Address(kBackupIp);
    f.nBackupPort = r.Word(kBackupPort);
    f.strDomain = r.Latin1(kDomain, kGprsDomainLength, r.Word(kDomainLength));
    f.nDomainPort = r.Word(kDomainPort);
    const QString apn = r.Latin1(kApn, kGprsApnWidth, r.Word(kApnLength));
    // The comparison is exact: "CMNET" is a custom APN.
    if (apn == kApnMobile) {
        // strCustomApn keeps what f already held. A custom APN spelled exactly "cmnet" also comes
        // back as this operator, since the image stores just the text.
        f.nOperator = GPRS_OPERATOR_MOBILE;
    } else if (apn == kApnUnicom) {
        f.nOperator = GPRS_OPERATOR_UNICOM;
    } else {
        f.nOperator = GPRS_OPERATOR_OTHER;
        f.strCustomApn = apn;
    }
    f.nIdleSeconds = r.Word(kIdle);
    f.nReconnectSeconds = r.Word(kReconnect);
    f.nTransport = r.Word(kTransport);
    f.nSignalFloor = r.Word(kSignalFloor);
    f.nHeartbeat = r.Word(kHeartbeat);
    f.nHeartbeatSeconds = r.Word(kHeartbeatPeriod);
    f.strHeartbeat = r.Latin1(kHeartbeatText, kGprsHeartbeatLength, r.Word(kHeartbeatLength));
    f.nAntenna = r.Word(kAntenna);
    for (int n = 0; n < kGprsCenterNumbers; ++n) {
        const int at = kCenterNumbers + n * kCenterNumberStep;
        f.centerNumbers[size_t(n)] =
            r.Latin1(at, kGprsCenterNumberLength, r.Word(at + kGprsCenterNumberLength));
    }
    f.nBaud = r.Byte(kBaud);
    f.nDataBits = r.Byte(kDataBits);
    f.nParity = r.Byte(kParity);
    f.nStopBits = r.Byte(kStopBits);
    f.nUpgradeExitMinutes = r.Word(kUpgradeExit);

    f.sms.strPassword = r.Latin1(kSmsPassword, kGprsPasswordLength, kGprsPasswordLength);
    f.sms.nTriggerBfm = std::uint16_t(r.Word(kSmsTrigger));
    // The enabled word and the length fields follow from the texts: they are not read.
    for (int g = 0; g < kSmsGroups; ++g) {
        tagSmsGroup& group = f.sms.groups[size_t(g)];
        const int at = kFirstGroup + g * kGroupSize;
        group.nTrigger = std::uint16_t(r.Word(at + kTrigger));
        group.strName = r.Utf16(at + kName, kSmsTextLength);
        group.nSendCount = std::uint16_t(r.Word(at + kSendCount));
        for (int l = 0; l < kSmsLines; ++l) {
            tagSmsLine& line = group.lines[size_t(l)];
            const int lineAt = at + kLines + l * kLineSize;
            line.nBfm = std::uint16_t(r.Word(lineAt));
            line.strText = r.Utf16(lineAt + 2, kSmsTextLength);
        }
    }
}

bool SaveGprsFile(const QString& path, const GprsImage& image) {
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
    // leaves an existing configuration file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The image holds the terminal's and the SMS password.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(reinterpret_cast<const char*>(image.data()), kGprsImageSize) != kGprsImageSize) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool OpenGprsFile(const QString& path, GprsImage& image) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Reading into a zeroed local keeps the caller's image intact on failure and pads a short
    // file: 100 bytes fill offsets 0 to 99. An empty file also succeeds, and bytes past 778 are
    // ignored.
    GprsImage read{};
    const qint64 got = file.read(reinterpret_cast<char*>(read.data()), kGprsImageSize);
    if (got < 0)
        return false;
    image = read;
    return true;
}
