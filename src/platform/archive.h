#pragma once
// The serialisation archive of the project documents, byte-exact to the original archive forms:
// little-endian integers and IEEE floats, BOOL as 32 bits, texts in the tagged Unicode form
// (FF FE FF, length, UTF-16LE units), counts as u16 or FFFF + u32, and big-endian helpers for the
// records that need them. Errors raise CArchiveException / CFileException / CInvalidArgException.

#include "platform/exceptions.h"
#include "platform/file.h"

#include <QByteArray>
#include <QString>
#include <QSysInfo>

#include <concepts>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace platform {
// Scalars the archive writes as they are: fixed-size integers (char16_t is the 16-bit character) and
// IEEE floats. Excluded: bool (write BOOL with WriteBOOL, a one-byte flag as quint8), and wchar_t, whose
// size differs from the original's.
template <typename T>
concept ArchiveScalar = (std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, wchar_t> &&
                         !std::same_as<T, char8_t> && !std::same_as<T, char32_t>) ||
                        std::same_as<T, float> || std::same_as<T, double>;
} // namespace platform

class CArchive {
public:
    enum Mode { store = 0, load = 1 };
    static constexpr int kDefaultBufferSize = 4096;

    // The archive borrows the file; it flushes what it buffered on Close (or on destruction).
    CArchive(CFile* pFile, Mode mode, int bufferSize = kDefaultBufferSize);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }
    CFile* GetFile() const { return m_pFile; }

    // Writes the buffered bytes to the file (storing); a loading archive drops its read-ahead and puts
    // the file back to the archive's position.
    void Flush();
    // Flushes and detaches from the file; the archive cannot be used afterwards.
    void Close();
    // Detaches without writing what is buffered (after an error).
    void Abort();

    // Bytes left to read (loading): check a count against it before making room for its records.
    qint64 GetRemainingBytes() const;

    // Raw bytes. Read returns how many were read (fewer only at the end); ReadBytes and ReadExact raise
    // endOfFile when the data is shorter.
    qint64 Read(void* buffer, qint64 count);
    void ReadExact(void* buffer, qint64 count);
    QByteArray ReadBytes(qint64 count);
    void Write(const void* buffer, qint64 count);
    void Write(const QByteArray& bytes) { Write(bytes.constData(), bytes.size()); }

    // Little-endian scalars.
    template <platform::ArchiveScalar T> CArchive& operator<<(T value) {
        T le = ToLittle(value);
        WriteRaw(&le, sizeof le);
        return *this;
    }
    template <platform::ArchiveScalar T> CArchive& operator>>(T& value) {
        T le;
        ReadRaw(&le, sizeof le);
        value = ToLittle(le);
        return *this;
    }
    CArchive& operator<<(bool) = delete;
    CArchive& operator>>(bool&) = delete;

    // Texts: written in the tagged Unicode form; read in that form or untagged in the legacy code page.
    CArchive& operator<<(const QString& text);
    CArchive& operator>>(QString& text);
    void WriteText(const QString& text) { *this << text; }
    QString ReadText();
    // The untagged form: length prefix, then the text in the legacy code page.
    void WriteLegacyText(const QString& text);

    // BOOL: 32 bits, 0 or 1 when written, any non-zero value reads as true.
    void WriteBOOL(bool value) { *this << qint32(value ? 1 : 0); }
    bool ReadBOOL() { return Read<qint32>() != 0; }

    // Counts: u16 below 0xFFFF, else FFFF and a u32.
    void WriteCount(quint32 count);
    quint32 ReadCount();

    // Reads one little-endian scalar: `auto n = ar.Read<qint32>();`
    template <platform::ArchiveScalar T> T Read() {
        T value;
        *this >> value;
        return value;
    }

    // Big-endian scalars, for the records that store them high byte first.
    template <platform::ArchiveScalar T> void WriteBE(T value) {
        T be = ToBig(value);
        WriteRaw(&be, sizeof be);
    }
    template <platform::ArchiveScalar T> T ReadBE() {
        T be;
        ReadRaw(&be, sizeof be);
        return ToBig(be);
    }

    // The name of the file for error reports (empty for memory archives).
    QString m_strFileName;

private:
    template <typename T> static T ToLittle(T value) { return ToOrder(value, QSysInfo::LittleEndian); }
    template <typename T> static T ToBig(T value) { return ToOrder(value, QSysInfo::BigEndian); }
    // Returns the value with its bytes put in the given order (a swap is its own inverse).
    template <typename T> static T ToOrder(T value, QSysInfo::Endian order) {
        if (order == QSysInfo::ByteOrder || sizeof(T) == 1)
            return value;
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (size_t i = 0; i < sizeof(T) / 2; ++i)
            std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

    void WriteRaw(const void* data, size_t size) {
        if (m_mode != store || !m_pFile || size_t(m_end - m_cur) < size)
            WriteSlow(data, size);
        else {
            std::memcpy(m_cur, data, size);
            m_cur += size;
        }
    }
    void ReadRaw(void* data, size_t size) {
        if (m_mode != load || !m_pFile || size_t(m_end - m_cur) < size)
            ReadSlow(data, size);
        else {
            std::memcpy(data, m_cur, size);
            m_cur += size;
        }
    }
    void WriteSlow(const void* data, size_t size);
    void ReadSlow(void* data, size_t size);
    void CheckStoring() const;
    void CheckLoading() const;
    [[noreturn]] void Throw(CArchiveException::Cause cause) const;
    void FillBuffer();
    quint64 ReadTextLength(bool& wide);
    void WriteTextLength(quint64 length);

    CFile* m_pFile;
    Mode m_mode;
    int m_uncaughtAtStart; // exceptions in flight when the archive was made: the destructor then skips
                           // flushing
    std::vector<unsigned char> m_buffer;
    unsigned char* m_cur;
    unsigned char* m_end; // storing: end of the buffer; loading: end of the bytes read ahead
};

namespace platform {
// The document boundary: runs body and returns 1, or 0 when it raised an archive, file or argument error
// (logged with what, where the error says it).
int CatchArchiveErrors(const std::function<void()>& body, const QString& what = {});
} // namespace platform
