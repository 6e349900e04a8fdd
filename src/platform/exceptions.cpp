/*
 * Builds the message texts of the archive and file exceptions. A constructor turns its cause into
 * a short English phrase, and the archive and file ones append the file name. The finished string
 * goes to CException, which serves it through what() and Description(). Cause and file name are
 * also stored as fields, so a handler can branch on them without parsing the text.
 */
#include "platform/exceptions.h"

namespace {

const char* ArchiveCauseText(CArchiveException::Cause cause) {
    switch (cause) {
    case CArchiveException::none:
        return "no error";
    case CArchiveException::genericException:
        return "archive error";
    case CArchiveException::readOnly:
        return "write on an archive opened for loading";
    case CArchiveException::endOfFile:
        return "read past the end of the archive";
    case CArchiveException::writeOnly:
        return "read on an archive opened for storing";
    case CArchiveException::badIndex:
        return "invalid count or index in the archive";
    case CArchiveException::badClass:
        return "unexpected class in the archive";
    case CArchiveException::badSchema:
        return "unsupported schema in the archive";
    case CArchiveException::invalidFile:
        return "not a valid file";
    }
    // Every enumerator returns inside the switch, so only a value outside the enumeration gets
    // here. Leaving out a default label lets the compiler warn when a new cause has no text.
    return "archive error";
}

const char* FileCauseText(CFileException::Cause cause) {
    switch (cause) {
    case CFileException::none:
        return "no error";
    case CFileException::genericException:
        return "file error";
    case CFileException::fileNotFound:
        return "file not found";
    case CFileException::badPath:
        return "bad path";
    case CFileException::tooManyOpenFiles:
        return "too many open files";
    case CFileException::accessDenied:
        return "access denied";
    case CFileException::invalidFile:
        return "file not open";
    case CFileException::removeCurrentDir:
        return "cannot remove the current folder";
    case CFileException::directoryFull:
        return "folder full";
    case CFileException::badSeek:
        return "bad seek";
    case CFileException::hardIO:
        return "input/output error";
    case CFileException::sharingViolation:
        return "sharing violation";
    case CFileException::lockViolation:
        return "lock violation";
    case CFileException::diskFull:
        return "disk full";
    case CFileException::endOfFile:
        return "end of file";
    }
    return "file error";
}

// "file not found" with the name "a.txt" gives "file not found: a.txt"; an empty name leaves the
// phrase alone, without a dangling colon. toStdString writes UTF-8, which Description() decodes
// again.
std::string WithFileName(const char* text, const QString& fileName) {
    std::string result(text);
    if (!fileName.isEmpty()) {
        result += ": ";
        result += fileName.toStdString();
    }
    return result;
}

} // namespace

CArchiveException::CArchiveException(Cause cause, const QString& fileName)
    : CException(WithFileName(ArchiveCauseText(cause), fileName)), m_cause(cause), m_strFileName(fileName) {}

CInvalidArgException::CInvalidArgException(const QString& what)
    : CException("invalid argument: " + what.toStdString()) {}

// The errno value goes into the field only, not into the text, so a log that needs it must print
// m_lOsError itself.
CFileException::CFileException(Cause cause, const QString& fileName, int osError)
    : CException(WithFileName(FileCauseText(cause), fileName)), m_cause(cause), m_strFileName(fileName),
      m_lOsError(osError) {}
