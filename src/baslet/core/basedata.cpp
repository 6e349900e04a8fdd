/*
 * Reads and writes the part that project documents share: in library mode a head, then the header
 * and the local variable table. OpenFile and SaveFile run the virtual Serialize over a plain copy
 * in memory, and CCrypter carries that copy from and to the file. Nothing in the stream tells
 * whether a head is present, so the library mode has to be set before Serialize runs.
 */
#include "baslet/core/basedata.h"

#include "baslet/core/crypter.h"
#include "baslet/core/sharedtypes.h"
#include "baslet/elements/varitem.h"
#include "platform/archive.h"

IMPLEMENT_RUNTIME_CLASS(CBaseData, CObject, 1)

namespace {

// Cause 2 of the framework's file exception: what a document header that is not ours raises.
[[noreturn]] void ThrowWrongHeader(const CArchive& ar) {
    throw CFileException(CFileException::Cause(2), ar.m_strFileName);
}

} // namespace

CBaseData::CBaseData() = default;
CBaseData::~CBaseData() = default;

void CBaseData::SetLibPrgProp(int programKind, int type, const QString& description) {
    m_nLibKind = programKind;
    m_nLibType = type;
    m_strLibDescription = description;
}

void CBaseData::GetLibPrgInfo(QString& marker, QString& description, int& programKind, int& type) const {
    marker = m_strMarker;
    description = m_strLibDescription;
    programKind = m_nLibKind;
    type = m_nLibType;
}

bool CBaseData::IsEmpty() const {
    return m_LVTList.GetSize() == 0;
}

// m_bLibMode is left alone on purpose of the order in OpenFile: it is set just before this call
// and Serialize still needs it afterwards.
void CBaseData::DeleteContents() {
    m_wFileVersion = GetProductVersion();
    m_strMarker = ZQM::kProductMarker.toString();
    m_Protection = CProtection();
    m_byCrypted = 0;
    m_byCryptMode = CRYPT_MODE_NONE;
    m_bySysFb = 0;
    m_nLibKind = 0;
    m_nLibType = 0;
    m_strLibDescription.clear();
    m_LVTList = CLVTList();
}

// Library head: u32 length of what follows (so that the cipher can pass over it), then program kind
// (i32), type (i32), description, then the count and the structure definitions the local variables use.
void CBaseData::SerializeLibHead(CArchive& ar) {
    if (ar.IsStoring()) {
        // The length goes in front of the body, so the body is built in memory first.
        CMemFile body;
        {
            CArchive inner(&body, CArchive::store);
            inner << qint32(m_nLibKind) << qint32(m_nLibType) << m_strLibDescription;
            inner.WriteCount(quint32(m_LVTList.GetStructs().size()));
            for (const auto& structure : m_LVTList.GetStructs())
                structure->Serialize(inner);
            // Closed before the length is taken, so that bytes still held by the archive are
            // counted.
            inner.Close();
        }
        ar << quint32(body.GetLength());
        ar.Write(body.Data());
        return;
    }
    const quint32 length = ar.Read<quint32>();
    // Taking the whole body by its length leaves the outer archive at the header, however much of
    // the body is used below.
    CMemFile body(ar.ReadBytes(length));
    CArchive inner(&body, CArchive::load);
    inner.m_strFileName = ar.m_strFileName;
    m_nLibKind = inner.Read<qint32>();
    m_nLibType = inner.Read<qint32>();
    inner >> m_strLibDescription;
    // Collected apart and handed over at the end: an exception midway leaves the table's present
    // structures as they are.
    std::vector<std::unique_ptr<CVarItem>> structs;
    for (quint32 n = inner.ReadCount(); n > 0; --n) {
        auto structure = std::make_unique<CVarItem>();
        structure->Serialize(inner);
        structs.push_back(std::move(structure));
    }
    m_LVTList.SetStructs(std::move(structs));
}

// Header, 27 bytes: u16 marker length, the marker one byte a character, u16 file version, then
// encrypted flag, second cipher flag, crypt mode, system-function-block flag and 13 reserved bytes 0xFF.
void CBaseData::SerializeHeader(CArchive& ar) {
    // Ties the layout to the length given to the cipher. With the six-letter marker the sum is 2 +
    // 6 + 2 + 4 + 13 = 27, and the first flag lies at 2 + 6 + 2 = 10, which is HEADER_CRYPT_FLAG.
    static_assert(ZQM::kDocHeaderLength == 2 + ZQM::kProductMarkerLength + 2 + 4 + 13);
    if (ar.IsStoring()) {
        // Storing updates the document too, so GetFileVersion and IsCrypted agree with the bytes
        // written. The flag follows the present protection, not the one found at loading.
        m_wFileVersion = GetProductVersion();
        m_byCrypted = m_Protection.IsEmpty() ? 0 : 1;
        ar << quint16(ZQM::kProductMarkerLength);
        ar.Write(ZQM::kProductMarker.toLatin1());
        ar << m_wFileVersion << m_byCrypted << m_byCrypted << m_byCryptMode << m_bySysFb;
        ar.Write(QByteArray(13, char(0xFF)));
        return;
    }
    const quint16 markerLength = ar.Read<quint16>();
    // In a foreign file these two bytes can be any number up to 65535, so the length is limited
    // before it is used for reading.
    if (markerLength > 64 && !m_bLibMode)
        ThrowWrongHeader(ar);
    m_strMarker = QString::fromLatin1(ar.ReadBytes(markerLength));
    m_wFileVersion = ar.Read<quint16>();
    // Older versions pass. With the base class's 116, a file of version 116 is read and one of 117
    // is refused.
    if (!m_bLibMode && (m_strMarker != ZQM::kProductMarker || m_wFileVersion > GetProductVersion()))
        ThrowWrongHeader(ar);
    // Read only to step over its byte; m_byCrypted alone is kept.
    quint8 secondFlag = 0;
    ar >> m_byCrypted >> secondFlag >> m_byCryptMode >> m_bySysFb;
    ar.ReadBytes(13);
}

void CBaseData::Serialize(CArchive& ar) {
    if (m_bLibMode)
        SerializeLibHead(ar);
    SerializeHeader(ar);
    m_LVTList.Serialize(ar);
}

int CBaseData::OpenFile(const QString& path, int libMode) {
    m_bLibMode = libMode != 0;
    DeleteContents();
    try {
        CMemFile plain;
        CProtection protection;
        if (!CCrypter::DecryptProg(path, plain, ZQM::kDocHeaderLength, ZQM::kDocCryptFlagPos, libMode,
                                   &protection, CCrypter::CallToken())) {
            DeleteContents();
            return 0;
        }
        // Reading has to start at the first byte, wherever filling the buffer left the position.
        plain.SeekToBegin();
        CArchive ar(&plain, CArchive::load);
        ar.m_strFileName = path;
        Serialize(ar);
        ar.Close();
        // Taken over only after the whole document has been read; the failure paths end in
        // DeleteContents, which leaves an empty protection.
        m_Protection = protection;
        return 1;
    } catch (const std::exception&) {
        DeleteContents();
        return 0;
    }
}

int CBaseData::SaveFile(const QString& path) {
    try {
        CMemFile plain;
        CArchive ar(&plain, CArchive::store);
        ar.m_strFileName = path;
        Serialize(ar);
        // The archive has to hand over its last bytes before the cipher takes the buffer.
        ar.Close();
        // The cipher replaces the file in one step: a failed save leaves the previous file whole.
        return CCrypter::EncryptProg(plain, path, m_Protection, ZQM::kDocHeaderLength, ZQM::kDocCryptFlagPos,
                                     m_bLibMode ? 1 : 0) != 0
                   ? 1
                   : 0;
    } catch (const std::exception&) {
        return 0;
    }
}
