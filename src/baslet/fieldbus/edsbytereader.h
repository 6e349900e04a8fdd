#pragma once
// A device description file held whole in memory and read byte by byte.

#include <QByteArray>

class CFile;

class CEdsByteReader {
public:
    // Takes the whole content of an open file and starts at its beginning.
    void Open(CFile& file);
    // Copies up to count bytes from the position on and advances; 0 at the end.
    qint64 Read(void* buffer, qint64 count);
    // Moves relative to the position (origin 1) within the data and returns the new position; any other
    // origin gives -1 and leaves the position.
    qint64 Seek(qint64 offset, int origin);
    void Close();
    // Everything the file held.
    const QByteArray& Data() const { return m_data; }

private:
    QByteArray m_data;
    qint64 m_pos = 0;
};
