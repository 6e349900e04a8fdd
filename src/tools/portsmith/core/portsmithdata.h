#pragma once
// Portsmith's project: modules in controller slots, each with a communication table of 16-byte entries. The
// project file is also what the controller receives and sends back, so its image is fixed to the byte.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

class CArchive;

namespace portsmith {

constexpr int kMaxModules = 16;
constexpr int kMaxSlot = 15;
constexpr int kMaxEntries = 62;       // what the editor and the import allow
constexpr int kRecordsPerModule = 63; // what a module block holds
constexpr int kModuleBlockSize = 1024;
constexpr int kBufferLimit = 480; // receive and transmit bytes of one module
constexpr int kEmptyFileSize = 36;

// Where an entry's data lies in the module's buffers, by its function code.
enum class BufferSide { None, Receive, Transmit, Both };
BufferSide FunctionSide(std::uint8_t function);

// One entry of a communication table.
struct CComTable {
    std::uint8_t m_bySwitch = 0;
    std::uint8_t m_byStation = 1;
    std::uint8_t m_byOption = 0;
    std::uint8_t m_byValueA = 0;
    std::uint8_t m_byFunction = 3;
    std::uint8_t m_byValueB = 3;
    std::uint16_t m_wValueC = 1000;
    std::uint16_t m_wValueD = 0;
    std::uint16_t m_wCount = 1;
    std::uint16_t m_wByteLength = 2;
    std::uint8_t m_byReserved1 = 0;
    std::uint8_t m_byReserved2 = 0;

    // The byte length from the function and the count: bits, words or bytes; 0 for 48 and unknown codes.
    void UpdateByteLength();
    // Reading keeps the stored byte length; writing derives it first.
    void Serialize(CArchive& ar);

    bool operator==(const CComTable&) const = default;
};

// Column 10 of the table editor: "R=n", "T=n", "R=n,T=m" or empty per entry, and whether both buffers stay
// within kBufferLimit.
struct tagOffsets {
    QList<QString> texts;
    int nReceive = 0;
    int nTransmit = 0;
    bool bFits = true;
};
tagOffsets ComputeOffsets(const QList<CComTable>& table);

class CPortsmithBase {
public:
    virtual ~CPortsmithBase() = default;
    // 0 when the file cannot be opened or its data is damaged, else the result of Serialize.
    virtual int OpenFile(const QString& path);
    // Creates the missing folders and replaces the file only when the whole image was written.
    virtual int SaveFile(const QString& path);
    virtual int Serialize(CArchive& ar);
};

class CPortsmithData : public CPortsmithBase {
public:
    explicit CPortsmithData(QString tag) : m_strTag(std::move(tag)) {}
    QString m_strTag;
};

class CPortsmithModuleData : public CPortsmithData {
public:
    CPortsmithModuleData() : CPortsmithData(QStringLiteral("PORTSMITHMODULE")) {}
    int Serialize(CArchive& ar) override;

    int m_nSlot = 0;
    QList<CComTable> m_arrTable;

    bool operator==(const CPortsmithModuleData& other) const {
        return m_nSlot == other.m_nSlot && m_arrTable == other.m_arrTable;
    }
};

class CPortsmithProjectData : public CPortsmithData {
public:
    CPortsmithProjectData() : CPortsmithData(QStringLiteral("PORTSMITHPROJECT")) {}
    int Serialize(CArchive& ar) override;

    CPortsmithModuleData* FindModule(int slot);
    bool RemoveModule(int slot);

    // The whole file image (head, body, CRC, closing word).
    QByteArray Image();
    // True when the image's length field, CRC and closing word agree with its bytes (a file that came from
    // the controller is checked before it replaces the open project).
    static bool ImageIntact(const QByteArray& image);

    QString m_strPath; // not stored
    QList<CPortsmithModuleData> m_arrModules;
};

} // namespace portsmith
