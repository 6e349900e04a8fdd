/*
 * Gives archives one set of file operations over two stores. CFile forwards to a QFile and turns
 * failures into exceptions: an operation checks its arguments and that the file is open, clears
 * errno, calls QFile and maps the errno left behind to a cause. CMemFile overrides all the virtual
 * operations and works on a byte array and a position of its own, so these never reach the QFile
 * of the base class.
 */
#include "platform/file.h"

#include <cerrno>
#include <cstring>

namespace {

// Several errno values share one cause: a read-only file system (EROFS) and a refused permission
// (EACCES) both become accessDenied. ThrowOsError therefore stores the raw number in the exception
// too.
CFileException::Cause CauseOfOsError(int osError) {
    switch (osError) {
    case ENOENT:
        return CFileException::fileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return CFileException::accessDenied;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EISDIR:
        return CFileException::badPath;
    case EMFILE:
    case ENFILE:
        return CFileException::tooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
        return CFileException::diskFull;
    case EIO:
        return CFileException::hardIO;
    default:
        return CFileException::genericException;
    }
}

void CheckCount(qint64 count) {
    if (count < 0)
        throw CInvalidArgException(QStringLiteral("negative byte count"));
}

} // namespace

CFile::CFile(const QString& path, unsigned openFlags) {
    CFileException::Cause cause = CFileException::none;
    if (!Open(path, openFlags, &cause))
        throw CFileException(cause, path, errno);
}

// QFile closes itself here without throwing. A caller that must know whether the last buffered
// bytes reached the file has to call Close first.
CFile::~CFile() = default;

bool CFile::Open(const QString& path, unsigned openFlags, CFileException::Cause* cause) {
    m_file.close();
    m_file.setFileName(path);
    m_strFileName = path;
    QIODevice::OpenMode mode;
    // modeRead is 0 and cannot be tested as a bit, so reading is what remains when neither write
    // flag is set. modeReadWrite wins if both are given.
    if (openFlags & modeReadWrite)
        mode = QIODevice::ReadWrite;
    else if (openFlags & modeWrite)
        mode = QIODevice::WriteOnly;
    else
        mode = QIODevice::ReadOnly;
    if (mode != QIODevice::ReadOnly) {
        // QFile creates a missing file when it opens for writing, so without modeCreate a missing
        // one has to be refused before the open.
        if (!(openFlags & modeCreate) && !QFile::exists(path)) {
            if (cause)
                *cause = CFileException::fileNotFound;
            errno = ENOENT;
            return false;
        }
        if ((openFlags & modeCreate) && !(openFlags & modeNoTruncate))
            mode |= QIODevice::Truncate;
    }
    // Cleared so that a value left by an earlier call is not taken for the reason of this failure.
    errno = 0;
    if (m_file.open(mode))
        return true;
    // Saved at once, because the QFile::exists call below may change errno.
    const int osError = errno;
    // When the failure left no errno, the disk decides: an existing file counts as access denied,
    // a missing one as not found.
    if (cause)
        *cause = osError
                     ? CauseOfOsError(osError)
                     : (QFile::exists(path) ? CFileException::accessDenied : CFileException::fileNotFound);
    return false;
}

void CFile::CheckOpen() const {
    if (!m_file.isOpen())
        throw CFileException(CFileException::invalidFile, m_strFileName);
}

void CFile::ThrowOsError(int osError) const {
    throw CFileException(CauseOfOsError(osError), m_strFileName, osError);
}

qint64 CFile::Read(void* buffer, qint64 count) {
    CheckCount(count);
    CheckOpen();
    errno = 0;
    const qint64 n = m_file.read(static_cast<char*>(buffer), count);
    // A failure that set no errno is reported as EIO, which maps to hardIO.
    if (n < 0)
        ThrowOsError(errno ? errno : EIO);
    return n;
}

void CFile::Write(const void* buffer, qint64 count) {
    CheckCount(count);
    CheckOpen();
    errno = 0;
    // A short write counts as a failure too, so a normal return means QFile took all count bytes.
    if (m_file.write(static_cast<const char*>(buffer), count) != count)
        ThrowOsError(errno ? errno : EIO);
}

qint64 CFile::Seek(qint64 offset, SeekPosition from) {
    CheckOpen();
    qint64 base = 0;
    if (from == current)
        base = m_file.pos();
    else if (from == end)
        base = m_file.size();
    // From the end, offset -4 in a file of 100 bytes gives 96; offset -101 gives -1 and raises
    // badSeek.
    const qint64 target = base + offset;
    if (target < 0 || !m_file.seek(target))
        throw CFileException(CFileException::badSeek, m_strFileName);
    return target;
}

qint64 CFile::GetPosition() const {
    CheckOpen();
    return m_file.pos();
}

qint64 CFile::GetLength() const {
    CheckOpen();
    return m_file.size();
}

void CFile::SetLength(qint64 length) {
    CheckOpen();
    errno = 0;
    if (length < 0 || !m_file.resize(length))
        ThrowOsError(errno ? errno : EIO);
}

void CFile::Flush() {
    CheckOpen();
    errno = 0;
    if (!m_file.flush())
        ThrowOsError(errno ? errno : EIO);
}

void CFile::Close() {
    // Closing a file that is not open does nothing, so a second Close is harmless.
    if (!m_file.isOpen())
        return;
    errno = 0;
    // Flushed separately so that a failure can be seen. Its errno is saved before close() can
    // change it, and the throw comes last, so the file is closed even when Close raises.
    const bool flushed = m_file.flush();
    const int osError = errno;
    m_file.close();
    if (!flushed)
        ThrowOsError(osError ? osError : EIO);
}

bool CFile::IsOpen() const {
    return m_file.isOpen();
}

qint64 CMemFile::Read(void* buffer, qint64 count) {
    CheckCount(count);
    // With 10 bytes and the position at 8, a request for 5 yields 2. A position past the end makes
    // this negative, which is answered with 0 like the end of the file.
    const qint64 n = std::min(count, m_data.size() - m_pos);
    if (n <= 0)
        return 0;
    std::memcpy(buffer, m_data.constData() + m_pos, size_t(n));
    m_pos += n;
    return n;
}

void CMemFile::Write(const void* buffer, qint64 count) {
    CheckCount(count);
    // Without this return, an empty write at a position past the end would grow the buffer.
    if (count == 0)
        return;
    // Grows only by what is missing: 4 bytes, position 6 and 2 new bytes give a size of 8 with
    // bytes 4 and 5 zero. A write inside the content overwrites and keeps the size.
    if (m_pos + count > m_data.size())
        m_data.resize(m_pos + count, '\0');
    std::memcpy(m_data.data() + m_pos, buffer, size_t(count));
    m_pos += count;
}

qint64 CMemFile::Seek(qint64 offset, SeekPosition from) {
    qint64 base = 0;
    if (from == current)
        base = m_pos;
    else if (from == end)
        base = m_data.size();
    const qint64 target = base + offset;
    if (target < 0)
        throw CFileException(CFileException::badSeek, m_strFileName);
    // Like a disk file, a position past the end leaves a gap that the next write fills with zeros.
    m_pos = target;
    return m_pos;
}

void CMemFile::SetLength(qint64 length) {
    if (length < 0)
        throw CInvalidArgException(QStringLiteral("negative file length"));
    m_data.resize(length, '\0');
    // Shrinking from 10 bytes to 4 moves a position of 8 back to 4; growing adds zeros and leaves
    // the position.
    m_pos = std::min(m_pos, length);
}

// Discards the content, unlike closing a file on disk. Take the bytes with Detach or copy Data()
// before.
void CMemFile::Close() {
    m_data.clear();
    m_pos = 0;
}

QByteArray CMemFile::Detach() {
    QByteArray result = std::move(m_data);
    // A moved-from byte array has no promised content, so it is emptied explicitly.
    m_data = QByteArray();
    m_pos = 0;
    return result;
}

void CMemFile::Attach(QByteArray data) {
    m_data = std::move(data);
    m_pos = 0;
}
