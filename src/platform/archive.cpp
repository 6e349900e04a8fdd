/*
 * Moves binary data between a CFile and its callers through one buffer, in one direction per
 * archive. When storing, m_cur to m_end is the free room; when loading, it is the data read from
 * the file but not yet consumed. Texts and counts carry length prefixes that grow with the value,
 * so the write and read methods must keep matching forms. Close or Flush has to run before the
 * file is used directly again, as its position differs from the archive's until then.
 */
#include "platform/archive.h"

#include "platform/applog.h"
#include "platform/codepage.h"

#include <exception>

namespace {

constexpr quint8 kLengthEscape8 = 0xFF;
constexpr quint16 kUnicodeTag = 0xFFFE;
constexpr quint16 kLengthEscape16 = 0xFFFF;
constexpr quint32 kLengthEscape32 = 0xFFFFFFFF;

} // namespace

CArchive::CArchive(CFile* pFile, Mode mode, int bufferSize)
    : m_pFile(pFile), m_mode(mode), m_uncaughtAtStart(std::uncaught_exceptions()) {
    if (!pFile)
        throw CInvalidArgException(QStringLiteral("archive without a file"));
    if (bufferSize < 16)
        throw CInvalidArgException(QStringLiteral("archive buffer too small"));
    // Kept apart from the file so that Throw can still name it after Close or Abort has cleared
    // m_pFile.
    m_strFileName = pFile->GetFilePath();
    m_buffer.resize(size_t(bufferSize));
    m_cur = m_buffer.data();
    // A loading archive starts with nothing unread, so the first read fills the buffer.
    m_end = mode == store ? m_buffer.data() + m_buffer.size() : m_buffer.data();
}

CArchive::~CArchive() {
    // The count is compared with the one at construction, so an archive created while another
    // exception is already unwinding still flushes; one left by a new exception drops its pending
    // bytes.
    if (!m_pFile || m_mode != store || std::uncaught_exceptions() > m_uncaughtAtStart)
        return;
    // A destructor cannot report a failed write; callers that need to know call Close().
    try {
        Flush();
    } catch (const CException&) {
    }
}

void CArchive::Throw(CArchiveException::Cause cause) const {
    throw CArchiveException(cause, m_strFileName);
}

void CArchive::CheckStoring() const {
    if (!m_pFile)
        Throw(CArchiveException::genericException);
    if (m_mode != store)
        Throw(CArchiveException::readOnly);
}

void CArchive::CheckLoading() const {
    if (!m_pFile)
        Throw(CArchiveException::genericException);
    if (m_mode != load)
        Throw(CArchiveException::writeOnly);
}

void CArchive::Flush() {
    if (!m_pFile)
        return;
    if (m_mode == store) {
        const qint64 pending = m_cur - m_buffer.data();
        // Reset before the write, so that after a failed write neither Close nor the destructor
        // sends the same bytes again.
        m_cur = m_buffer.data();
        if (pending > 0)
            m_pFile->Write(m_buffer.data(), pending);
    } else {
        const qint64 unread = m_end - m_cur;
        m_cur = m_end = m_buffer.data();
        // Moves the file back over what was read ahead: with 4096 bytes buffered and 100 consumed,
        // by 3996.
        if (unread > 0)
            m_pFile->Seek(-unread, CFile::current);
    }
}

void CArchive::Close() {
    // If this throws, the archive stays attached to the file.
    Flush();
    m_pFile = nullptr;
}

// Drops the buffered bytes; without a file, the destructor and Flush then do nothing.
void CArchive::Abort() {
    m_pFile = nullptr;
    m_cur = m_buffer.data();
    m_end = m_buffer.data();
}

void CArchive::WriteSlow(const void* data, size_t size) {
    CheckStoring();
    auto* src = static_cast<const unsigned char*>(data);
    const size_t room = size_t(m_end - m_cur);
    if (size <= room) {
        std::memcpy(m_cur, src, size);
        m_cur += size;
        return;
    }
    // Fills the buffer up before flushing, which keeps the bytes in order. With a 16-byte buffer
    // holding 10, a write of 30 copies 6, flushes 16 and sends the remaining 24 straight to the
    // file.
    std::memcpy(m_cur, src, room);
    m_cur += room;
    src += room;
    size -= room;
    Flush();
    if (size >= m_buffer.size()) {
        m_pFile->Write(src, qint64(size));
        return;
    }
    std::memcpy(m_cur, src, size);
    m_cur += size;
}

// Overwrites the buffer, so everything in it must be consumed. At the end of the file m_cur equals
// m_end, which Read takes as its sign to stop.
void CArchive::FillBuffer() {
    const qint64 n = m_pFile->Read(m_buffer.data(), qint64(m_buffer.size()));
    m_cur = m_buffer.data();
    m_end = m_buffer.data() + n;
}

void CArchive::ReadSlow(void* data, size_t size) {
    if (Read(data, qint64(size)) != qint64(size))
        Throw(CArchiveException::endOfFile);
}

qint64 CArchive::Read(void* buffer, qint64 count) {
    CheckLoading();
    if (count < 0)
        throw CInvalidArgException(QStringLiteral("negative byte count"));
    auto* dst = static_cast<unsigned char*>(buffer);
    qint64 done = 0;
    while (done < count) {
        if (m_cur == m_end) {
            const qint64 left = count - done;
            // The buffer is empty here, so a large remainder can go directly to the caller without
            // changing the order. Fewer bytes than asked for count as the end of the data.
            if (left >= qint64(m_buffer.size())) {
                const qint64 n = m_pFile->Read(dst + done, left);
                done += n;
                if (n < left)
                    break;
                continue;
            }
            FillBuffer();
            if (m_cur == m_end)
                break;
        }
        const qint64 n = std::min<qint64>(count - done, m_end - m_cur);
        std::memcpy(dst + done, m_cur, size_t(n));
        m_cur += n;
        done += n;
    }
    return done;
}

void CArchive::ReadExact(void* buffer, qint64 count) {
    if (Read(buffer, count) != count)
        Throw(CArchiveException::endOfFile);
}

qint64 CArchive::GetRemainingBytes() const {
    CheckLoading();
    // The file's position is already past the buffered bytes, so the unread ones are added.
    return (m_end - m_cur) + std::max<qint64>(0, m_pFile->GetLength() - m_pFile->GetPosition());
}

QByteArray CArchive::ReadBytes(qint64 count) {
    CheckLoading();
    if (count < 0)
        throw CInvalidArgException(QStringLiteral("negative byte count"));
    // Refuse a length beyond the data before allocating for it.
    if (count > GetRemainingBytes())
        Throw(CArchiveException::endOfFile);
    QByteArray bytes(count, Qt::Uninitialized);
    ReadExact(bytes.data(), count);
    return bytes;
}

void CArchive::Write(const void* buffer, qint64 count) {
    if (count < 0)
        throw CInvalidArgException(QStringLiteral("negative byte count"));
    WriteRaw(buffer, size_t(count));
}

// Lengths up to 254 take one byte, and up to 65533 an escape and 16 bits. 65534 already needs the
// 32-bit form, because in 16 bits it would read as the Unicode tag.
void CArchive::WriteTextLength(quint64 length) {
    if (length < kLengthEscape8) {
        *this << quint8(length);
    } else if (length < kUnicodeTag) {
        *this << kLengthEscape8 << quint16(length);
    } else {
        // A QString never reaches the 64-bit form.
        *this << kLengthEscape8 << kLengthEscape16 << quint32(length);
    }
}

// Undoes WriteTextLength and accepts a 64-bit form as well. For a wide text of two units it reads
// 0xFF, 0xFFFE and 2, sets wide and returns 2.
quint64 CArchive::ReadTextLength(bool& wide) {
    wide = false;
    quint8 length8 = Read<quint8>();
    if (length8 < kLengthEscape8)
        return length8;
    quint16 length16 = Read<quint16>();
    if (length16 == kUnicodeTag) {
        // The Unicode tag: the length follows in the same form.
        wide = true;
        length8 = Read<quint8>();
        if (length8 < kLengthEscape8)
            return length8;
        length16 = Read<quint16>();
    }
    if (length16 < kLengthEscape16)
        return length16;
    const quint32 length32 = Read<quint32>();
    if (length32 < kLengthEscape32)
        return length32;
    return Read<quint64>();
}

CArchive& CArchive::operator<<(const QString& text) {
    CheckStoring();
    *this << kLengthEscape8 << kUnicodeTag;
    // The length counts UTF-16 units, not bytes.
    WriteTextLength(quint64(text.size()));
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        Write(text.utf16(), text.size() * 2);
    } else {
        for (QChar unit : text)
            *this << quint16(unit.unicode());
    }
    return *this;
}

// Writes no Unicode tag, so ReadText takes the bytes through FromLegacy; the length is that of the
// converted bytes.
void CArchive::WriteLegacyText(const QString& text) {
    CheckStoring();
    const QByteArray bytes = platform::ToLegacy(text);
    WriteTextLength(quint64(bytes.size()));
    Write(bytes);
}

QString CArchive::ReadText() {
    CheckLoading();
    bool wide = false;
    const quint64 length = ReadTextLength(wide);
    const quint64 unitSize = wide ? 2 : 1;
    // Refuse a length beyond the data before allocating for it.
    if (length > quint64(GetRemainingBytes()) / unitSize)
        Throw(CArchiveException::endOfFile);
    if (!wide)
        return platform::FromLegacy(ReadBytes(qint64(length)));
    QString text(qsizetype(length), Qt::Uninitialized);
    ReadExact(text.data(), qint64(length) * 2);
    if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian) {
        for (QChar& unit : text)
            unit = QChar(ToLittle(unit.unicode()));
    }
    return text;
}

CArchive& CArchive::operator>>(QString& text) {
    text = ReadText();
    return *this;
}

// 65534 fits the short form; 65535 is the escape itself and so goes out as the escape and 32 bits.
void CArchive::WriteCount(quint32 count) {
    if (count < kLengthEscape16) {
        *this << quint16(count);
    } else {
        *this << kLengthEscape16 << count;
    }
}

quint32 CArchive::ReadCount() {
    const quint16 count16 = Read<quint16>();
    if (count16 != kLengthEscape16)
        return count16;
    return Read<quint32>();
}

namespace platform {

// Returns 1 when body finishes and 0 after logging a CException; other exceptions pass through.
// What body did before the failure is not undone.
int CatchArchiveErrors(const std::function<void()>& body, const QString& what) {
    try {
        body();
        return 1;
    } catch (const CException& e) {
        AppLogOut(
            QStringLiteral("%1: %2").arg(what.isEmpty() ? QStringLiteral("Archive") : what, e.Description()));
        return 0;
    }
}

} // namespace platform
