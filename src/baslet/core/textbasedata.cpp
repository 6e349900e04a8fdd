/*
 * Keeps a document's text, markers and line-to-step table, and moves them to and from an archive
 * behind the base class data. Setting the text drops the markers but leaves the step table, which
 * has its own clearing call. Saving and loading must keep the same order and field widths, since
 * the fields are written without names.
 */
#include "baslet/core/textbasedata.h"

#include "platform/archive.h"

IMPLEMENT_RUNTIME_CLASS(CTextBaseData, CBaseData, 1)

CTextBaseData::CTextBaseData() = default;
CTextBaseData::~CTextBaseData() = default;

void CTextBaseData::SetText(const QString& text) {
    m_strText = text;
    // Markers hold line numbers of the old text.
    m_markers.clear();
}

int CTextBaseData::LineCount() const {
    // A closing LF counts as opening one more line: "a" and LF give 2.
    return m_strText.isEmpty() ? 0 : int(m_strText.count(u'\n')) + 1;
}

bool CTextBaseData::GetMarker(int index, int& line, int& kind) const {
    if (index < 0 || index >= m_markers.size())
        return false;
    line = m_markers[index].first;
    kind = m_markers[index].second;
    return true;
}

int CTextBaseData::GetLineByStep(int step) const {
    int best = -1;
    for (int i = 0; i < m_lineSteps.size(); ++i) {
        const qint32 s = m_lineSteps[i];
        if (s >= 0 && s <= step && (best < 0 || s > m_lineSteps[best]))
            best = i;
    }
    return best;
}

int CTextBaseData::CompareData(const CTextBaseData& other) const {
    return m_strText.compare(other.m_strText, Qt::CaseInsensitive) == 0 &&
                   m_LVTList.CompareData(other.m_LVTList)
               ? 1
               : 0;
}

bool CTextBaseData::IsEmpty() const {
    return m_strText.isEmpty() && CBaseData::IsEmpty();
}

void CTextBaseData::DeleteContents() {
    CBaseData::DeleteContents();
    m_strText.clear();
    m_markers.clear();
    m_lineSteps.clear();
}

// Body: the text, the marker count and (line, kind) pairs as i32, the step count and the steps.
void CTextBaseData::Serialize(CArchive& ar) {
    CBaseData::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_strText;
        ar.WriteCount(quint32(m_markers.size()));
        for (const auto& [line, kind] : m_markers)
            ar << line << kind;
        ar.WriteCount(quint32(m_lineSteps.size()));
        for (qint32 step : m_lineSteps)
            ar << step;
        return;
    }
    // Reads into locals, so the three members change only once every read has returned.
    QString text;
    ar >> text;
    QList<QPair<qint32, qint32>> markers;
    for (quint32 n = ar.ReadCount(); n > 0; --n) {
        const qint32 line = ar.Read<qint32>();
        markers.append({line, ar.Read<qint32>()});
    }
    QList<qint32> steps;
    for (quint32 n = ar.ReadCount(); n > 0; --n)
        steps.append(ar.Read<qint32>());
    m_strText = text;
    m_markers = markers;
    m_lineSteps = steps;
}
