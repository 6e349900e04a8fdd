/*
 * Gives a chart element its address text and an owned ladder diagram, and saves, copies,
 * translates and searches them. The text is kept as it was set, address or symbol, and translated
 * through the process-wide table. The diagram is built on first request and replaced only by
 * CopyLDData; its connections are cleared before it is let go.
 */
#include "baslet/sfc/sfcelement.h"

#include "baslet/ladder/lddata.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

IMPLEMENT_RUNTIME_CLASS(CSFCElement, CSFCElemBase, 1)

CSFCElement::CSFCElement() = default;

CSFCElement::CSFCElement(const tagCoordinate& at) : CSFCElemBase(at) {}

CSFCElement::~CSFCElement() {
    if (m_pLDData)
        m_pLDData->ClearAllConnections();
}

void CSFCElement::SerializeAddress(CArchive& ar) {
    CSFCElemBase::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strSoftAddr;
    else
        ar >> m_strSoftAddr;
}

void CSFCElement::Serialize(CArchive& ar) {
    SerializeAddress(ar);
}

bool CSFCElement::Copy(CSFCElemBase& other) {
    if (!CSFCElemBase::Copy(other))
        return false;
    SetSoftAddr(other.GetSoftAddr(false, nullptr));
    return true;
}

void CSFCElement::CreateLDData() {
    if (!m_pLDData)
        m_pLDData = std::make_unique<CLDData>();
}

// The element keeps ownership; the pointer holds until CopyLDData replaces the diagram or the
// element is destroyed.
CLDData* CSFCElement::GetLDData() {
    CreateLDData();
    return m_pLDData.get();
}

bool CSFCElement::CopyLDData(CLDData& source) {
    // The copy goes through the diagram's own document form, in memory; the element's diagram is only
    // replaced once the copy has been read back whole.
    auto copy = std::make_unique<CLDData>();
    try {
        CMemFile file;
        {
            CArchive out(&file, CArchive::store);
            source.Serialize(out);
            out.Close();
        }
        // Writing leaves the position at the end, so it goes back to the start before reading.
        file.Seek(0, CFile::begin);
        CArchive in(&file, CArchive::load);
        copy->Serialize(in);
        in.Close();
    } catch (const std::exception&) {
        copy->ClearAllConnections();
        return false;
    }
    if (m_pLDData)
        m_pLDData->ClearAllConnections();
    m_pLDData = std::move(copy);
    return true;
}

bool CSFCElement::SetSoftAddr(const QString& text) {
    m_strSoftAddr = text;
    return true;
}

QString CSFCElement::GetSoftAddr(bool toAddress, CGVTList* list) const {
    // Although the method is const, a given table becomes the shared one for later translations
    // too; null keeps the present table.
    if (list != nullptr)
        SetGVTList(list);
    QString text = m_strSoftAddr;
    if (toAddress)
        TranStepString(text, true);
    return text;
}

bool CSFCElement::SetShowSymbol(bool showSymbol, CGVTList* list) {
    if (list != nullptr)
        SetGVTList(list);
    QString text = m_strSoftAddr;
    TranStepString(text, !showSymbol);
    // A translation that finds nothing leaves the text as it was, so true means the stored text
    // changed.
    if (text == m_strSoftAddr)
        return false;
    m_strSoftAddr = text;
    return true;
}

bool CSFCElement::DoFind(const QString& text, bool matchCase, bool wholeWord) const {
    if (text.isEmpty() || m_strSoftAddr.isEmpty())
        return false;
    const QString needle = matchCase ? text : text.toUpper();
    const QString haystack = matchCase ? m_strSoftAddr : m_strSoftAddr.toUpper();
    // With matchCase off, "s1" becomes "S1" and is found within the piece "S10", but not as a
    // whole word. Pieces hold no spaces, so a needle with a space finds nothing.
    for (const QString& piece : haystack.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (wholeWord ? piece == needle : piece.contains(needle))
            return true;
    }
    return false;
}
