#pragma once
// Text program documents: the text, its markers and the line-to-step table of the last compilation.

#include "baslet/core/basedata.h"

#include <QList>
#include <QPair>

class CTextBaseData : public CBaseData {
    DECLARE_RUNTIME_CLASS(CTextBaseData)

    CTextBaseData();
    ~CTextBaseData() override;

    // Header and local table, then the text, the markers and the line-to-step table.
    void Serialize(CArchive& ar) override;
    bool IsEmpty() const override;

    // The whole text, lines joined by LF.
    const QString& GetText() const { return m_strText; }
    // Replaces the text and empties the marker list.
    void SetText(const QString& text);
    int LineCount() const;

    // Markers are (line, kind) pairs kept for the editor (bookmarks, error marks).
    void AddMarker(int line, int kind) { m_markers.append({line, kind}); }
    bool GetMarker(int index, int& line, int& kind) const;
    int MarkerCount() const { return int(m_markers.size()); }
    void CleanMarker() { m_markers.clear(); }

    // One 32-bit step per line, -1 for none.
    QList<qint32>& GetLineStepArr() { return m_lineSteps; }
    void CleanLineStepArr() { m_lineSteps.clear(); }
    // The line that holds the program step (the last line whose step is at most the given one), or -1.
    int GetLineByStep(int step) const;

    // 1 when the texts are equal ignoring case and the local tables are equal.
    int CompareData(const CTextBaseData& other) const;

protected:
    void DeleteContents() override;

    QString m_strText;
    QList<QPair<qint32, qint32>> m_markers;
    QList<qint32> m_lineSteps;
};
