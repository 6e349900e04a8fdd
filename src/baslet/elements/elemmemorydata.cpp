/*
 * Holds the words of the D, M, R, W and variable areas with a few settings, and exchanges them
 * with byte blocks and archives. Access by area code goes through Area, which gives null for an
 * unknown code, and its callers then return 0 or false. InitData, InitVarSize and loading set the
 * sizes; SetWord and SetElemBytes write only inside them. An M element fills a whole word in
 * memory but a single bit in a byte block.
 */
#include "baslet/elements/elemmemorydata.h"

#include "platform/archive.h"
#include "platform/exceptions.h"

IMPLEMENT_RUNTIME_CLASS(CElemMemoryData, CBaseData, 1)

CElemMemoryData::CElemMemoryData() = default;
CElemMemoryData::~CElemMemoryData() = default;

void CElemMemoryData::DeleteContents() {
    m_arrM.clear();
    m_arrD.clear();
    m_arrR.clear();
    m_arrW.clear();
    m_arrVar.clear();
    m_nAreaIndex = AREA_D;
    m_nDataType = m_nFormat = m_bStringInput = m_bOddAlign = 0;
    CBaseData::DeleteContents();
}

// Forwards to the const overload so that the mapping of codes to lists exists once. The cast is
// allowed because this object is not const here.
QList<quint16>* CElemMemoryData::Area(int area) {
    return const_cast<QList<quint16>*>(std::as_const(*this).Area(area));
}

const QList<quint16>* CElemMemoryData::Area(int area) const {
    switch (area) {
    case AREA_D:
        return &m_arrD;
    case AREA_M:
        return &m_arrM;
    case AREA_R:
        return &m_arrR;
    case AREA_W:
        return &m_arrW;
    case AREA_VAR:
        return &m_arrVar;
    default:
        return nullptr;
    }
}

int CElemMemoryData::GetAreaSize(int area) const {
    const QList<quint16>* words = Area(area);
    return words != nullptr ? static_cast<int>(words->size()) : 0;
}

// Returns 0 outside the area as well, so a caller who must tell that from a stored 0 has to
// compare with GetAreaSize.
quint16 CElemMemoryData::GetWord(int area, int index) const {
    const QList<quint16>* words = Area(area);
    return words != nullptr && index >= 0 && index < words->size() ? words->at(index) : 0;
}

bool CElemMemoryData::SetWord(int area, int index, quint16 value) {
    QList<quint16>* words = Area(area);
    if (words == nullptr || index < 0 || index >= words->size())
        return false;
    (*words)[index] = value;
    return true;
}

namespace {

// Without clear, the words that still fit keep their values and new ones are 0: 1, 2, 3 resized to
// five gives 1, 2, 3, 0, 0. A negative count empties the list.
void Resize(QList<quint16>& words, int count, bool clear) {
    if (clear) {
        words.clear();
    }
    words.resize(qMax(0, count), 0);
}

} // namespace

void CElemMemoryData::InitData(int mCount, int dCount, int rCount, int wCount, int clear) {
    Resize(m_arrM, mCount, clear != 0);
    Resize(m_arrD, dCount, clear != 0);
    Resize(m_arrR, rCount, clear != 0);
    Resize(m_arrW, wCount, clear != 0);
}

void CElemMemoryData::InitVarSize(int words) {
    Resize(m_arrVar, words, true);
}

int CElemMemoryData::GetElemBytes(int area, int first, int count, QByteArray& bytes) const {
    bytes.clear();
    const QList<quint16>* words = Area(area);
    // The whole range must lie in the area, otherwise bytes stays empty. The sum is taken in 64
    // bits so that it cannot wrap round and pass.
    if (words == nullptr || first < 0 || count < 0 || qint64(first) + count > words->size()) {
        return 0;
    }
    if (area == AREA_M) {
        // Ten elements need (10 + 7) / 8 = 2 bytes. The lowest bit comes first, so the tenth
        // element, i = 9, is bit 1 of the second byte.
        bytes = QByteArray((count + 7) / 8, '\0');
        for (int i = 0; i < count; ++i) {
            if (words->at(first + i) != 0) {
                bytes[i / 8] = char(quint8(bytes[i / 8]) | (1u << (i % 8)));
            }
        }
        return 1;
    }
    bytes = QByteArray(qsizetype(count) * 2, '\0');
    for (int i = 0; i < count; ++i) {
        const quint16 word = words->at(first + i);
        // The high byte comes first: 0x1234 is stored as 0x12, 0x34. SetElemBytes relies on the
        // same order.
        bytes[2 * i] = char(word >> 8);
        bytes[2 * i + 1] = char(word & 0xFF);
    }
    return 1;
}

// Less strict than GetElemBytes: elements beyond the end of the area are dropped and the result is
// still 1. The bytes must cover the full count all the same.
int CElemMemoryData::SetElemBytes(int area, int first, int count, const QByteArray& bytes) {
    QList<quint16>* words = Area(area);
    if (words == nullptr || first < 0 || count < 0) {
        return 0;
    }
    const qint64 needed = area == AREA_M ? (qint64(count) + 7) / 8 : qint64(count) * 2;
    if (bytes.size() < needed) {
        return 0;
    }
    const qint64 end = qMin<qint64>(qint64(first) + count, words->size());
    for (qint64 index = first; index < end; ++index) {
        const qint64 i = index - first;
        if (area == AREA_M) {
            (*words)[index] = (quint8(bytes[i / 8]) >> (i % 8)) & 1;
        } else {
            (*words)[index] = quint16(quint8(bytes[2 * i]) << 8 | quint8(bytes[2 * i + 1]));
        }
    }
    return 1;
}

// Returns 1 for equal, settings included, and not 0 as comparison functions often do.
int CElemMemoryData::CompareData(const CElemMemoryData& other) const {
    return m_arrM == other.m_arrM && m_arrD == other.m_arrD && m_arrR == other.m_arrR &&
                   m_arrW == other.m_arrW && m_arrVar == other.m_arrVar &&
                   m_nAreaIndex == other.m_nAreaIndex && m_nDataType == other.m_nDataType &&
                   m_nFormat == other.m_nFormat && m_bStringInput == other.m_bStringInput &&
                   m_bOddAlign == other.m_bOddAlign
               ? 1
               : 0;
}

void CElemMemoryData::Serialize(CArchive& ar) {
    CBaseData::Serialize(ar);
    // The order of this list is part of the stored format. All five sizes come first, then the
    // settings, then the words of each area.
    QList<quint16>* areas[] = {&m_arrM, &m_arrD, &m_arrR, &m_arrW, &m_arrVar};
    if (ar.IsStoring()) {
        for (const QList<quint16>* words : areas) {
            ar << quint32(words->size());
        }
        ar << m_nAreaIndex << m_nDataType << m_nFormat << m_bStringInput << m_bOddAlign;
        for (const QList<quint16>* words : areas) {
            for (quint16 word : *words) {
                ar << word;
            }
        }
        return;
    }
    quint32 sizes[5] = {};
    for (quint32& size : sizes) {
        ar >> size;
        // Checked before any list is allocated, so a damaged size cannot ask for a huge amount of
        // memory.
        if (size > kMaxAreaSize) {
            throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        }
    }
    ar >> m_nAreaIndex >> m_nDataType >> m_nFormat >> m_bStringInput >> m_bOddAlign;
    for (int a = 0; a < 5; ++a) {
        // Filled apart and moved in when complete, so if reading throws, this area keeps its
        // former words; areas read before it are already replaced.
        QList<quint16> words(sizes[a]);
        for (quint16& word : words) {
            ar >> word;
        }
        *areas[a] = std::move(words);
    }
}
