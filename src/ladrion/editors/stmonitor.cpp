// The ST view's inline values while monitoring: a field of monitor text (indicator 0) behind each element
// and variable name, the names of the visible lines collected for the poller and their values shown, and
// the set-element dialog opened on a name. Monitor text is never program text: saving, copying and the
// change check skip it.
#include "baslet/elements/elemaddress.h"
#include "ladrion/editors/stdoc.h"
#include "ladrion/editors/stlexer.h"
#include "ladrion/editors/stview.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/shell/setelementdialog.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/lvtlist.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/core/projectrecords.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/elemoperandcheck.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/operand.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/elements/varstructdata.h"

namespace {

using Sci = QsciScintillaBase;

constexpr int kPointerType = ZQM_DATA_POINTER;
// Type used in the key of a pointer's target, so that a pointer and what it points to are polled
// as separate entries.
constexpr int kPointerTargetType = 575;
constexpr int kStringType = ZQM_DATA_STRING;
constexpr int kFieldWidth = 8;
constexpr int kLongValue = 16;
// 13 characters and "..." make 16, the longest value shown in full.
constexpr int kShortenedValue = 13;

// Fields depend on the lexer's styles: a name styled as unknown, as an instance or as an error
// gets none.
bool IsMonitoredStyle(long style) {
    return style == CSTLexer::STYLE_ELEMENT || style == CSTLexer::STYLE_VARIABLE;
}

} // namespace

bool CSTView::IsMonitorText(int pos) const {
    return m_pCtrl->Send(Sci::SCI_INDICATORVALUEAT, INDICATOR_MONITOR, pos) > 0;
}

// Steps from one indicator boundary to the next and keeps the stretches outside monitor fields.
// With "X0", an 8-byte field and ":= 1", it keeps bytes 0 to 2, skips 2 to 10 and keeps the rest.
// It works on bytes because the indicator positions are byte positions, and converts back once at
// the end.
QString CSTView::GetTextWithoutMonitor() const {
    const int length = m_pCtrl->TextLength();
    const QByteArray all = CZQMTextCtrl::ToComponent(m_pCtrl->RangeText(0, length));
    QByteArray kept;
    kept.reserve(all.size());
    for (int p = 0; p < length;) {
        // At least one byte forward, so the loop ends even if the component reports no boundary
        // beyond p.
        const int end = std::max(p + 1, int(m_pCtrl->Send(Sci::SCI_INDICATOREND, INDICATOR_MONITOR, p)));
        if (!IsMonitorText(p))
            kept.append(all.constData() + p, std::min(end, length) - p);
        p = end;
    }
    return CZQMTextCtrl::FromComponent(kept);
}

void CSTView::SetMonitorMode(int on) {
    // Reduced to 0 or 1 so that another non-zero value does not count as a change of mode.
    on = on ? 1 : 0;
    if (on == m_bMonitor)
        return;
    m_bMonitor = on;
    // Undo recording stops before the first field goes in and resumes only after the last one is
    // gone, so inserting, updating and removing fields never become undo steps.
    m_pCtrl->Send(Sci::SCI_SETUNDOCOLLECTION, 0);
    RebuildMonitorText();
    if (!on)
        m_pCtrl->Send(Sci::SCI_SETUNDOCOLLECTION, 1);
}

// Frees the resolved records, takes out the old fields and, while monitoring, puts in new ones.
// Record pointers obtained from m_pMonitorMap before this call are invalid afterwards.
void CSTView::RebuildMonitorText() {
    const bool readOnly = m_pCtrl->isReadOnly();
    const bool modified = m_pCtrl->Send(Sci::SCI_GETMODIFY) != 0;
    {
        ModEventMaskScope quiet(m_pCtrl, 0);
        // The component refuses changes by message too while it is read-only, so the state is
        // lifted for the edit and put back.
        m_pCtrl->Send(Sci::SCI_SETREADONLY, 0);
        m_pMonitorMap->FreeAllElements();
        RemoveMonitorText();
        if (m_bMonitor)
            InsertMonitorPlaceholders();
        m_pCtrl->Send(Sci::SCI_SETREADONLY, readOnly ? 1 : 0);
    }
    // Recorded undo steps refer to positions that the fields have shifted.
    m_pCtrl->Send(Sci::SCI_EMPTYUNDOBUFFER);
    // Monitor text is no change of the program.
    if (!modified)
        m_pCtrl->Send(Sci::SCI_SETSAVEPOINT);
}

void CSTView::RemoveMonitorText() {
    bool removed = false;
    // From the end to the start, so a deletion moves only text already visited.
    for (int p = m_pCtrl->TextLength() - 1; p >= 0; --p) {
        if (!IsMonitorText(p))
            continue;
        const int start = int(m_pCtrl->Send(Sci::SCI_INDICATORSTART, INDICATOR_MONITOR, p));
        m_pCtrl->Send(Sci::SCI_DELETERANGE, start, p + 1 - start);
        p = start;
        removed = true;
    }
    if (removed)
        m_pCtrl->Send(Sci::SCI_COLOURISE, 0, -1);
}

// Gives the data that "#" names are looked up in, for unit types 4 and 5 only. With null,
// ResolveIdentifier refuses each "#" name and looks the others up among the global variables
// alone.
CCustomVarData* CSTView::MonitorFbData() {
    m_pMonitorFbData.reset();
    CSTDoc* doc = GetSTDoc();
    CLVTList* lvt = doc ? doc->GetLVTList() : nullptr;
    if (!lvt || (lvt->m_nPOUType != 4 && lvt->m_nPOUType != 5))
        return nullptr;
    CCustomVarData* data = lvt->GetVarData();
    if (!data)
        return nullptr;
    if (!data->m_strInstName.isEmpty())
        return data;
    // A function's data is bound to the global variable of the function's name, when there is one.
    CDataManageCenter* hub = theApp.GetDataCenter();
    const QString name = theApp.GetFileDisplayName(doc->GetFileId());
    CCustomVarData* globals = hub ? hub->GetAllVarData() : nullptr;
    const CVarItem* instance = globals ? globals->FindVarByName(name) : nullptr;
    // UpdateLvtAddr stands last, so the addresses are touched only for type 5 and only when the
    // global variable exists.
    if (lvt->m_nPOUType != 5 || !instance || !data->UpdateLvtAddr(*instance))
        return nullptr;
    // Marks the data as bound, so a later call returns it at the test above.
    data->m_strInstName = name;
    return data;
}

// Tries in turn a global label, whose address then replaces the name, a variable, and last an
// element address. The caller owns the record returned; null means that the name gets no field.
tagSoftAddr* CSTView::ResolveIdentifier(const QString& text, CCustomVarData* fbData) const {
    QString name = text;
    CheckAndFormatElemAddr(name);
    CDataManageCenter* hub = theApp.GetDataCenter();
    QString address;
    if (hub && hub->GetGVTList() && hub->GetGVTList()->FindAddressByName(name, address))
        name = address;
    tagOperand operand;
    quint16 result = OPERAND_NONE;
    if (name.startsWith(u'#')) {
        if (!fbData)
            return nullptr;
        operand.m_strText = name.mid(1);
        result = CCustomVarData::GetOperandData(operand, fbData, nullptr);
    } else {
        operand.m_strText = name;
        result = CCustomVarData::GetOperandData(operand, hub ? hub->GetAllVarData() : nullptr, fbData);
    }
    auto record = std::make_unique<tagSoftAddr>();
    if (result == OPERAND_RESOLVED) {
        operand.FillSoftAddr(*record);
        record->m_strName = name;
        return record.release();
    }
    // Only a name that the variable lookup does not know may be an element. Any other failure ends
    // here, so it is not mistaken for an address.
    if (result != OPERAND_NONE || name.startsWith(u'#'))
        return nullptr;
    // An element: its type from the address, X and Y numbered decimal as the buffer keys them.
    QString element = name.section(u':', 0, 0);
    // "D10:R" is split into the element D10 and the suffix R, which makes the type REAL instead of
    // the element's default.
    const QString suffix = name.section(u':', 1).toUpper();
    int type = GetElemDefaultDataType(element);
    // m_strName keeps the written form and only the key address is renumbered, X17 to X15 for
    // example.
    if (type == 0 || !g_fChangeAddrBase(element, 8, 10))
        return nullptr;
    record->m_strName = name;
    record->m_strKeyAddr = element;
    // D10.3 gets the key address D10 and the word type, so all bits of one word share a polled
    // value; UpdateMonitorValues picks the bit out again by m_strName.
    if (type == ZQM_DATA_BOOL && element.contains(u'.')) {
        // A bit of a word is read through its word.
        record->m_strKeyAddr = element.section(u'.', 0, 0);
        type = ZQM_DATA_INT;
    }
    if (suffix == u"B")
        type = ZQM_DATA_BOOL;
    else if (suffix == u"D")
        type = ZQM_DATA_DINT;
    else if (suffix == u"R")
        type = ZQM_DATA_REAL;
    record->m_nDataType = type;
    return record.release();
}

void CSTView::InsertMonitorPlaceholders() {
    // Names are found by their style, so the whole text must be styled before the walk.
    m_pCtrl->Send(Sci::SCI_COLOURISE, 0, -1);
    m_pCtrl->Send(Sci::SCI_SETINDICATORCURRENT, INDICATOR_MONITOR);
    // The current indicator and its value apply to each SCI_INDICATORFILLRANGE below.
    m_pCtrl->Send(Sci::SCI_SETINDICATORVALUE, 1);
    CCustomVarData* fbData = MonitorFbData();
    const QByteArray field(kFieldWidth, ' ');
    // Backwards, so that a field inserted behind a name does not move the names still to be
    // visited.
    for (int p = m_pCtrl->TextLength() - 1; p >= 0; --p) {
        const long style = m_pCtrl->Send(Sci::SCI_GETSTYLEAT, p);
        if (!IsMonitoredStyle(style))
            continue;
        int start = p;
        int end = p;
        GetStyleRun(p, int(style), start, end);
        p = start;
        if (IsMonitorText(start))
            continue;
        const QString text = GetTextRange(start, end);
        const QString key = text.toUpper();
        // A name used several times is resolved once and shares one record, whatever its case.
        // Names that fail are not stored and are tried again at each occurrence.
        tagSoftAddr* record = m_pMonitorMap->Find(key);
        if (!record) {
            record = ResolveIdentifier(text, fbData);
            if (!record)
                continue;
            m_pMonitorMap->SetAt(key, record);
        }
        int at = end;
        // The field goes behind the "^" of a dereferenced pointer. For a name at 4 to 7 followed
        // by " ^", q stops at 8 and the field starts at 9; with "*" in front it starts right
        // behind the name.
        if (record->m_nDataType == kPointerType &&
            (start == 0 || m_pCtrl->Send(Sci::SCI_GETCHARAT, start - 1) != '*')) {
            int q = end;
            while (m_pCtrl->Send(Sci::SCI_GETCHARAT, q) == ' ')
                ++q;
            if (m_pCtrl->Send(Sci::SCI_GETCHARAT, q) == '^')
                at = q + 1;
        }
        m_pCtrl->SendScintilla(Sci::SCI_INSERTTEXT, uintptr_t(at), field.constData());
        m_pCtrl->Send(Sci::SCI_INDICATORFILLRANGE, at, kFieldWidth);
    }
}

// Finds the field by the same rule by which InsertMonitorPlaceholders placed it, so the two must
// change together. The record stays owned by m_pMonitorMap.
tagSoftAddr* CSTView::MonitorRecord(int start, int end, QString& key, bool& deref, int& fieldPos) const {
    tagSoftAddr* record = m_pMonitorMap->Find(GetTextRange(start, end).toUpper());
    if (!record)
        return nullptr;
    fieldPos = end;
    deref = false;
    if (record->m_nDataType == kPointerType) {
        if (start > 0 && m_pCtrl->Send(Sci::SCI_GETCHARAT, start - 1) == '*') {
            deref = true;
        } else {
            int q = end;
            // Stops at monitor text, since a fresh field is all blanks and would otherwise be
            // skipped as if it were program spacing.
            while (q < m_pCtrl->TextLength() && m_pCtrl->Send(Sci::SCI_GETCHARAT, q) == ' ' &&
                   !IsMonitorText(q))
                ++q;
            if (m_pCtrl->Send(Sci::SCI_GETCHARAT, q) == '^') {
                deref = true;
                fieldPos = q + 1;
            }
        }
    }
    key = MakeSoftAddrKey(deref ? kPointerTargetType : record->m_nDataType, record->m_strKeyAddr);
    return record;
}

// Calls visit(start, end) for each element or variable name of the visible, unfolded lines, from the
// end of each line back to its start.
template <class Visit>
static void ForVisibleNames(const CZQMTextCtrl* ctrl, const CSTView& view, Visit visit) {
    // Display lines and document lines differ once something is folded, hence the conversion of
    // both ends.
    const int first = int(ctrl->Send(Sci::SCI_GETFIRSTVISIBLELINE));
    const int last =
        int(ctrl->Send(Sci::SCI_DOCLINEFROMVISIBLE, first + ctrl->Send(Sci::SCI_LINESONSCREEN) - 1));
    const int top = int(ctrl->Send(Sci::SCI_DOCLINEFROMVISIBLE, first));
    // One line more than the last full one, for a line only partly visible at the bottom.
    for (int line = top; line <= std::min(last + 1, ctrl->LineCount() - 1); ++line) {
        if (!ctrl->Send(Sci::SCI_GETLINEVISIBLE, line))
            continue;
        const int lineStart = ctrl->LineStart(line);
        // Visiting from the line's end lets visit change a field's length without moving names
        // still to come; the next line's bounds are asked for afresh.
        for (int p = ctrl->LineEnd(line) - 1; p >= lineStart; --p) {
            const long style = ctrl->Send(Sci::SCI_GETSTYLEAT, p);
            if (!IsMonitoredStyle(style))
                continue;
            int start = p;
            int end = p;
            view.GetStyleRun(p, int(style), start, end);
            if (ctrl->Send(Sci::SCI_INDICATORVALUEAT, CSTView::INDICATOR_MONITOR, start) <= 0)
                visit(start, end);
            p = start;
        }
    }
}

int CSTView::CollectMonitorElems(CMonitElemBuffer* buffer) {
    if (!buffer)
        return 0;
    if (m_bMonitorRefresh) {
        // Cleared first, so one request gives one rebuild. The document is marked modified
        // explicitly because the rebuild can leave the component at its save point.
        m_bMonitorRefresh = 0;
        RebuildMonitorText();
        if (CSTDoc* doc = GetSTDoc()) {
            doc->SetModifiedFlag(true);
            doc->UpdateTitle();
        }
    }
    CSoftAddrMap collected;
    ForVisibleNames(m_pCtrl, *this, [&](int start, int end) {
        QString key;
        bool deref = false;
        int fieldPos = 0;
        const tagSoftAddr* record = MonitorRecord(start, end, key, deref, fieldPos);
        // A key seen twice on the screen is sent once.
        if (!record || collected.Find(key))
            return;
        // A copy, because collected frees its entries below while the map's record lives on.
        auto entry = std::make_unique<tagSoftAddr>(*record);
        // The poller is asked for the key address, the word D10 for instance, not for the name as
        // written.
        entry->m_strName = record->m_strKeyAddr;
        if (deref) {
            entry->m_nDeclType = record->m_nDeclType;
            entry->m_nDataType = kPointerTargetType;
            entry->m_cKind = '&';
        }
        collected.SetAt(key, entry.release());
    });
    buffer->m_nStatus = 0;
    buffer->WriteMonitBuf(collected, 0);
    collected.FreeAllElements();
    return 1;
}

int CSTView::UpdateMonitorValues(CMonitElemBuffer* buffer) {
    if (!buffer)
        return 0;
    CSoftAddrMap values;
    if (!buffer->ReadMonitBuf(values))
        return 1;
    int displayType = 0;
    CResourceCenter::GetData(u"DisplayType"_qs, displayType);
    ModEventMaskScope quiet(m_pCtrl, 0);
    // Writing values changes the component's text, so an unmodified program gets its save point
    // back at the end.
    const bool modified = m_pCtrl->Send(Sci::SCI_GETMODIFY) != 0;
    ForVisibleNames(m_pCtrl, *this, [&](int start, int end) {
        QString key;
        bool deref = false;
        int fieldPos = 0;
        const tagSoftAddr* record = MonitorRecord(start, end, key, deref, fieldPos);
        const tagSoftAddr* value = record ? values.Find(key) : nullptr;
        // A name without a value this time keeps its old text, and nothing is written where no
        // field stands, so program text is not overwritten.
        if (!value || !IsMonitorText(fieldPos))
            return;
        QString text = value->m_strValue;
        int type = value->m_nDataType;
        if (!record->IsVariable() && record->m_strName.section(u':', 0, 0).contains(u'.')) {
            const int bit = record->m_strName.section(u':', 0, 0).section(u'.', 1).toInt();
            // For D10.3 and a word value of 8, (8 >> 3) & 1 is 1 and shows ON; for D10.2 it is 0
            // and shows OFF.
            text = (text.toLongLong() >> bit) & 1 ? u"ON"_qs : u"OFF"_qs;
            type = ZQM_DATA_BOOL;
        } else if (deref && !text.isEmpty()) {
            type = record->m_nDeclType;
            // A leading character 30 marks a target value to be shown as a floating-point number;
            // a text that already has "#" or "." is left as it is. Character 31 is only stripped.
            if (text.front() == QChar(30)) {
                text.remove(0, 1);
                if (!text.contains(u'#') && !text.contains(u'.'))
                    text = TransFloatToString(g_IntToFloat(std::int32_t(text.toLongLong())), 6);
            } else if (text.front() == QChar(31)) {
                text.remove(0, 1);
            }
        }
        // Strings and ON/OFF values have no hexadecimal form; this is why a bit's type was set to
        // BOOL above.
        if (displayType != 0 && type != kStringType && type != ZQM_DATA_BOOL)
            g_FormatDecToHex(text, type);
        ShowMonitorValue(fieldPos, text);
    });
    values.FreeAllElements();
    if (!modified)
        m_pCtrl->Send(Sci::SCI_SETSAVEPOINT);
    return 1;
}

// pos must be the first byte of a field. A 17-character value is cut to 13 characters and "...".
void CSTView::ShowMonitorValue(int pos, QString value) {
    if (value.size() > kLongValue)
        value = value.left(kShortenedValue) + u"..."_qs;
    const int length = m_pCtrl->TextLength();
    // The field's end comes from the indicator, as earlier long values may have widened it beyond
    // kFieldWidth.
    int end = pos;
    while (end < length && IsMonitorText(end))
        ++end;
    // An unchanged value is not written again, which spares the component an edit at each poll.
    if (GetTextRange(pos, end).trimmed() == value)
        return;
    QByteArray text = CZQMTextCtrl::ToComponent(u' ' + value + u' ');
    const int field = end - pos;
    if (text.size() < field) {
        // A field never shrinks, so the code behind it does not jump about. "123" with its two
        // blanks takes 5 bytes; in a field of 8, pad is 3, with 1 blank added in front and 2
        // behind.
        const int pad = field - int(text.size());
        text = QByteArray(pad / 2, ' ') + text + QByteArray(pad - pad / 2, ' ');
    }
    const bool readOnly = m_pCtrl->isReadOnly();
    m_pCtrl->Send(Sci::SCI_SETREADONLY, 0);
    m_pCtrl->Send(Sci::SCI_SETTARGETRANGE, pos, end);
    m_pCtrl->SendScintilla(Sci::SCI_REPLACETARGET, uintptr_t(text.size()), text.constData());
    m_pCtrl->Send(Sci::SCI_SETINDICATORCURRENT, INDICATOR_MONITOR);
    m_pCtrl->Send(Sci::SCI_SETINDICATORVALUE, 1);
    // The indicator must cover every byte written: bytes without it would count as program text
    // and be saved.
    m_pCtrl->Send(Sci::SCI_INDICATORFILLRANGE, pos, text.size());
    m_pCtrl->Send(Sci::SCI_SETREADONLY, readOnly ? 1 : 0);
}

bool CSTView::CanOpenSetElement() const {
    if (!m_bMonitor)
        return false;
    const int caret = m_pCtrl->CaretPosition();
    return IsMonitorText(caret) || IsMonitoredStyle(m_pCtrl->Send(Sci::SCI_GETSTYLEAT, caret));
}

void CSTView::OpenSetElementDialog(int pos) {
    if (!m_bMonitor || pos < 0)
        return;
    if (!IsMonitorText(pos) && !IsMonitoredStyle(m_pCtrl->Send(Sci::SCI_GETSTYLEAT, pos)))
        return;
    m_pCtrl->Send(Sci::SCI_SETEMPTYSELECTION, pos);
    // From inside a field, walks back to the name it belongs to, across a "^" and blanks if need
    // be.
    int p = pos;
    while (p >= 0 && !IsMonitoredStyle(m_pCtrl->Send(Sci::SCI_GETSTYLEAT, p)))
        --p;
    if (p < 0)
        return;
    int start = p;
    int end = p;
    GetStyleRun(p, int(m_pCtrl->Send(Sci::SCI_GETSTYLEAT, p)), start, end);
    QString key;
    bool deref = false;
    int fieldPos = 0;
    const tagSoftAddr* record = MonitorRecord(start, end, key, deref, fieldPos);
    // A pointer that is not writable may still be opened for its target.
    if (!record || (record->m_bNotWritable && !deref))
        return;
    // The dialog gets a copy, so what it changes does not reach the record used for monitoring.
    auto entry = std::make_unique<tagSoftAddr>(*record);
    if (deref) {
        entry->m_strName = u'*' + entry->m_strName;
        entry->m_nDataType = kPointerTargetType;
        entry->m_cKind = '&';
        entry->m_bNotWritable = 0;
    } else if (!record->IsVariable() && record->m_strName.contains(u'.')) {
        // The record holds the word's type for polling, but what is set here is the single bit.
        entry->m_nDataType = ZQM_DATA_BOOL;
    }
    int fieldEnd = fieldPos;
    while (fieldEnd < m_pCtrl->TextLength() && IsMonitorText(fieldEnd))
        ++fieldEnd;
    entry->m_strValue = GetTextRange(fieldPos, fieldEnd).trimmed();
    CSoftAddrMap candidates;
    // The map takes over the copy and frees it after the dialog call returns.
    candidates.SetAt(u"0"_qs, entry.release());
    ShowSetElementDialog(0, candidates, 0);
    candidates.FreeAllElements();
}
