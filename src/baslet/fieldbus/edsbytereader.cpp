/*
 * Copies a whole file into memory in one read, so that a parser can step forward and back without
 * returning to the file; the position stays between 0 and the data size.
 */
#include "baslet/fieldbus/edsbytereader.h"

#include "platform/file.h"

#include <algorithm>
#include <cstring>

void CEdsByteReader::Open(CFile& file) {
    const qint64 length = file.GetLength();
    m_data = QByteArray(length, Qt::Uninitialized);
    file.SeekToBegin();
    const qint64 read = file.Read(m_data.data(), length);
    // A short read keeps just the bytes that came, a negative result none.
    m_data.truncate(std::max<qint64>(read, 0));
    m_pos = 0;
}

qint64 CEdsByteReader::Read(void* buffer, qint64 count) {
    // With 10 bytes held and the position at 8, a request for 4 gives 2.
    const qint64 n = std::clamp<qint64>(m_data.size() - m_pos, 0, std::max<qint64>(count, 0));
    if (n > 0)
        std::memcpy(buffer, m_data.constData() + m_pos, size_t(n));
    m_pos += n;
    return n;
}

qint64 CEdsByteReader::Seek(qint64 offset, int origin) {
    if (origin != 1)
        return -1;
    m_pos = std::clamp<qint64>(m_pos + offset, 0, m_data.size());
    return m_pos;
}

void CEdsByteReader::Close() {
    m_data.clear();
    m_pos = 0;
}
