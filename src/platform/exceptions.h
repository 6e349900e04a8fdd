#pragma once
// Exceptions of the archive and file layer. Only serialisation throws; the document boundary catches
// CException and turns it into a failed open or save.

#include <QString>

#include <exception>
#include <string>

class CException : public std::exception {
public:
    const char* what() const noexcept override { return m_what.c_str(); }
    // The reason in plain words, for logs (never shown as a user-visible text).
    QString Description() const { return QString::fromStdString(m_what); }

protected:
    explicit CException(std::string what) : m_what(std::move(what)) {}

private:
    std::string m_what;
};

class CArchiveException : public CException {
public:
    enum Cause {
        none,
        genericException,
        readOnly,    // a write on an archive opened for loading
        endOfFile,   // a read past the end of the data
        writeOnly,   // a read on an archive opened for storing
        badIndex,    // a count or index that cannot be right
        badClass,    // an object of an unexpected or unknown class
        badSchema,   // an object of an unsupported schema
        invalidFile, // data that is not a file of the expected kind
    };

    explicit CArchiveException(Cause cause, const QString& fileName = {});

    Cause m_cause;
    QString m_strFileName;
};

// Raised when a caller passes a value the archive cannot take (for example a negative byte count).
class CInvalidArgException : public CException {
public:
    explicit CInvalidArgException(const QString& what);
};

class CFileException : public CException {
public:
    enum Cause {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile, // an operation on a file that is not open
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    CFileException(Cause cause, const QString& fileName, int osError = 0);

    Cause m_cause;
    QString m_strFileName;
    int m_lOsError; // errno of the failed call, 0 when unknown
};
