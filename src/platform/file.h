#pragma once
// Files an archive reads and writes: a file on disk (CFile) and a growing memory buffer (CMemFile).

#include "platform/exceptions.h"

#include <QByteArray>
#include <QFile>
#include <QString>

class CFile {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        modeCreate = 0x1000,     // create, emptying an existing file unless modeNoTruncate
        modeNoTruncate = 0x2000, // with modeCreate: keep an existing file's content
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    // Opens the file; a failure raises CFileException.
    CFile(const QString& path, unsigned openFlags);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens the file; on failure returns false and, when asked, the cause.
    bool Open(const QString& path, unsigned openFlags, CFileException::Cause* cause = nullptr);

    // Reads up to count bytes and returns how many were read (fewer only at the end of the file).
    virtual qint64 Read(void* buffer, qint64 count);
    virtual void Write(const void* buffer, qint64 count);
    // Returns the new position; a position before the start raises CFileException (badSeek).
    virtual qint64 Seek(qint64 offset, SeekPosition from);
    virtual qint64 GetPosition() const;
    virtual qint64 GetLength() const;
    virtual void SetLength(qint64 length);
    virtual void Flush();
    virtual void Close();
    virtual bool IsOpen() const;

    void SeekToBegin() { Seek(0, begin); }
    qint64 SeekToEnd() { return Seek(0, end); }
    const QString& GetFilePath() const { return m_strFileName; }

protected:
    [[noreturn]] void ThrowOsError(int osError) const;
    QString m_strFileName;

private:
    void CheckOpen() const;
    QFile m_file;
};

// A file in memory that grows as it is written; the archive's buffer of every document body.
class CMemFile : public CFile {
public:
    CMemFile() = default;
    explicit CMemFile(QByteArray data) : m_data(std::move(data)) {}

    qint64 Read(void* buffer, qint64 count) override;
    void Write(const void* buffer, qint64 count) override;
    qint64 Seek(qint64 offset, SeekPosition from) override;
    qint64 GetPosition() const override { return m_pos; }
    qint64 GetLength() const override { return m_data.size(); }
    void SetLength(qint64 length) override;
    void Flush() override {}
    void Close() override;
    bool IsOpen() const override { return true; }

    const QByteArray& Data() const { return m_data; }
    // Hands the content over and leaves the file empty.
    QByteArray Detach();
    // Replaces the content and rewinds.
    void Attach(QByteArray data);

private:
    QByteArray m_data;
    qint64 m_pos = 0;
};
