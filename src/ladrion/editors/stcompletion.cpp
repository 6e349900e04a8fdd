// The ST view's completion list and the insertions it and the palette make: keywords, statement
// templates, instructions, units, instances, local and global symbols, members after a dot; a chosen
// call or a tab after a name becomes the call with its parameter list.
#include "ladrion/editors/stcallinfo.h"
#include "ladrion/editors/stdoc.h"
#include "ladrion/editors/stlexer.h"
#include "ladrion/editors/stview.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/ladder/ldoperandtext.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/codepagehelpers.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/ildata.h"
#include "baslet/core/lvtlist.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// Passed to g_GetStrCharLen so that lengths count UTF-8 bytes, the unit Scintilla uses for
// positions and for the length given to SCI_AUTOCSHOW.
constexpr unsigned kUtf8 = 65001;
// Entries can hold spaces, brackets and line breaks, so a control character parts them. Scintilla
// splits the list at its configured separator, so the control has to be set to this same
// character.
constexpr char kSeparator = '\x01';

// The words completion offers, in this order.
constexpr const char* kKeywordWords[] = {"TRUE",   "FALSE",   "THEN",      "ELSIF", "ELSE",
                                         "END_IF", "OF",      "END_CASE",  "TO",    "BY",
                                         "DO",     "END_FOR", "END_WHILE", "UNTIL", "END_REPEAT"};

bool IsCommentStyle(int style) {
    return style == CSTLexer::STYLE_BLOCK_COMMENT || style == CSTLexer::STYLE_LINE_COMMENT;
}

// Gives "Start [BOOL]" for the name Start and the detail BOOL. ShowCompletionList and
// RewriteInsertion cut an entry at the same " [" to get the bare name back, so the three places
// must change together.
QString WithDetail(const QString& name, const QString& detail) {
    return detail.isEmpty() ? name : name + QStringLiteral(" [") + detail + u']';
}

// The members of the variable named by path whose names begin with the prefix.
void AddMembers(const QString& path, const QString& prefix, CLVTList* lvt, QStringList& entries) {
    const CVarStructData* structs = GetStructData();
    CCustomVarData* own = lvt && lvt->HasVarSet() ? lvt->GetVarData() : nullptr;
    CVarItem* owner = nullptr;
    // A path with a leading # is looked up in the unit's own variables alone, without the #. There
    // is no fall back to the global data.
    if (path.startsWith(u'#')) {
        if (own) {
            own->UpdateMemberInitValue(structs);
            owner = own->FindVar(path.mid(1));
        }
    } else {
        // In a function block its own variables hide global ones of the same name, since the
        // global data is searched only while owner is still null.
        if (own && lvt->m_nPOUType == CLVTList::POU_FB)
            owner = own->FindVar(path);
        CDataManageCenter* hub = theApp.GetDataCenter();
        if (!owner && hub) {
            RebuildVarVerifierData(false);
            owner = hub->GetVarVerifierData()->FindVar(path);
        }
    }
    if (!owner)
        return;
    // A variable found without members gets them built here from the structure data. One that
    // still has none adds no entries.
    if (owner->GetMemberCount() == 0)
        owner->UpdateInitValue(structs);
    for (int i = 0; i < owner->GetMemberCount(); ++i) {
        const CVarItem& member = *owner->GetMember(i);
        if (member.m_strName.startsWith(prefix, Qt::CaseInsensitive))
            entries << WithDetail(member.m_strName, member.GetDataTypeName());
    }
}

} // namespace

// Scintilla reports a choice before it inserts the text, and completion after it. m_bAutoCPending
// spans that interval: OnAutoCSelection sets it, RewriteInsertion reads it to tell a chosen item
// from typed text, and the completed and cancelled signals clear it.
void CSTView::ConnectCompletion() {
    connect(m_pCtrl, &Sci::SCN_CHARADDED, this, [this](int) {
        if (m_bEditNotify && !m_bAutoCPending && !m_bMonitor)
            ShowCompletionList();
    });
    // QScintilla overloads this signal, so the signature has to be picked explicitly.
    connect(m_pCtrl, qOverload<const char*, int, int, int>(&Sci::SCN_AUTOCSELECTION), this,
            [this](const char* selection, int, int, int method) { OnAutoCSelection(selection, method); });
    connect(m_pCtrl, &Sci::SCN_AUTOCCOMPLETED, this, [this](const char*, int, int, int) {
        m_bAutoCPending = 0;
        m_pCtrl->Send(Sci::SCI_SCROLLCARET);
    });
    connect(m_pCtrl, &Sci::SCN_AUTOCCANCELLED, this, [this] { m_bAutoCPending = 0; });
    connect(m_pCtrl, &Sci::SCN_DWELLSTART, this, [this](int position, int, int) { OnDwellStart(position); });
}

// The caller passes the word up to the caret with its dots. "Motor.Sp" splits into the path
// "Motor" and the prefix "Sp"; "A.B.C" splits at the last dot into "A.B" and "C". An empty prefix
// after the dot matches every member.
QStringList CSTView::BuildCompletionEntries(const QString& typed, bool atLineStart) {
    CSTDoc* doc = GetSTDoc();
    CLVTList* lvt = doc ? doc->GetLVTList() : nullptr;
    const int kind = lvt ? lvt->m_nPOUType : CLVTList::POU_DEFAULT;
    QStringList entries;
    if (const qsizetype dot = typed.lastIndexOf(u'.'); dot >= 0) {
        // A member of the variable before the dot, and nothing else.
        AddMembers(typed.left(dot), typed.mid(dot + 1), lvt, entries);
    } else {
        const QString& prefix = typed;
        for (const char* word : kKeywordWords) {
            if (QLatin1String(word).startsWith(prefix, Qt::CaseInsensitive))
                entries << QString::fromLatin1(word);
        }
        for (const QString& text : StatementTemplates()) {
            // A template chosen further along a line brings its own line break, so that the
            // statement starts on a new line.
            if (text.startsWith(prefix, Qt::CaseInsensitive))
                entries << (atLineStart ? text : QStringLiteral("\r\n") + text);
        }
        IInstructionDobrin* model = theApp.GetInstructionDobrin();
        for (const QString& name : GetSTInstructionNames()) {
            // Instruction names match anywhere, not just at their start: typing "ON" also finds a
            // name such as "TON".
            if (name.contains(prefix, Qt::CaseInsensitive))
                entries << WithDetail(name, QueryCallDescription(model, name));
        }
        RebuildVarVerifierData(false);
        // Subroutines are left out for interrupt, function block and function units. Without a
        // variable list, kind is POU_DEFAULT and both sorts of symbol are offered.
        const int allowed = kind == CLVTList::POU_INT || kind == CLVTList::POU_FB || kind == CLVTList::POU_FC
                                ? VERIFIER_SYMBOL_FC
                                : VERIFIER_SYMBOL_FC | VERIFIER_SYMBOL_SUBROUTINE;
        for (const auto& [mask, name] : GetVerifierSymbols()) {
            if ((mask & allowed) && name.startsWith(prefix, Qt::CaseInsensitive))
                entries << name;
        }
        CCustomVarData* own = lvt ? lvt->GetVarData() : nullptr;
        if (kind == CLVTList::POU_FB && own) {
            for (int i = 0; i < own->GetCount(); ++i) {
                const CVarItem& var = *own->GetAt(i);
                if (var.SupportType(1) && var.m_strName.startsWith(prefix, Qt::CaseInsensitive))
                    entries << WithDetail(var.m_strName, var.m_strTypeName);
            }
        }
        // A leading # limits the symbols to local ones: it is stripped before the local lookup,
        // and the wider symbol search below is skipped.
        const bool local = prefix.startsWith(u'#');
        if (lvt && kind != CLVTList::POU_FB && kind != CLVTList::POU_FC) {
            QStringList addresses, symbols, comments;
            lvt->GetAddrAndSymbolList(&addresses, &symbols, &comments);
            entries << LocalCompletions(addresses, symbols, comments, local ? prefix.mid(1) : prefix);
        }
        if (!local) {
            if (own)
                own->UpdateMemberInitValue(GetStructData());
            CollectSymbolCompletions(prefix, entries);
        }
    }
    return entries;
}

// Runs after a typed character and either opens the list afresh or closes it. It works with two
// measures of the typed part: prefix in QString characters for matching, and lenEntered in bytes
// for Scintilla.
void CSTView::ShowCompletionList() {
    auto close = [this] {
        if (m_pCtrl->Send(Sci::SCI_AUTOCACTIVE))
            m_pCtrl->Send(Sci::SCI_AUTOCCANCEL);
    };
    // The caret stands after the typed character, or where the deleted one was: the character before it
    // decides.
    const int caret = m_pCtrl->CaretPosition();
    const int typed = caret - 1;
    if (typed < 0) {
        close();
        return;
    }
    // Scintilla styles text lazily. Without this the style read next could date from before the
    // last edit, and a comment might not be recognised.
    m_pCtrl->Send(Sci::SCI_COLOURISE, m_pCtrl->LineStart(m_pCtrl->LineOf(typed)), caret);
    if ((typed > 0 && IsCommentStyle(int(m_pCtrl->Send(Sci::SCI_GETSTYLEAT, typed - 1)))) ||
        CILData::IsWhitespaceChar(QChar(char(m_pCtrl->Send(Sci::SCI_GETCHARAT, typed))), 0)) {
        close();
        return;
    }
    // The last argument restricts the search to word characters. If none stands directly before
    // the caret, start and end coincide or the caret is not past the start, and the list closes.
    const int wordStart = int(m_pCtrl->Send(Sci::SCI_WORDSTARTPOSITION, caret, 1));
    const int wordEnd = int(m_pCtrl->Send(Sci::SCI_WORDENDPOSITION, caret, 1));
    if (wordEnd <= wordStart || caret <= wordStart) {
        close();
        return;
    }
    // Only a word in the line's first position counts; an indented one does not.
    const bool atLineStart = wordStart == m_pCtrl->LineStart(m_pCtrl->LineOf(wordStart));
    QString prefix = GetTextRange(wordStart, caret);
    int lenEntered = caret - wordStart;
    // Drops everything up to and including index at from both measures, keeping them in step. For
    // "Motor.Sp" lenEntered starts at 8; the dot at index 5 takes off 6, leaving 2 and the prefix
    // "Sp".
    auto cutBefore = [&](qsizetype at) {
        lenEntered -= g_GetStrCharLen(prefix.left(at + 1), kUtf8);
        prefix = prefix.mid(at + 1);
    };
    // Inside an open index the index is what gets completed: "Arr[Idx" becomes "Idx". In
    // "Arr[1].Sp" the last bracket is a closing one, so the word stays whole.
    const qsizetype open = prefix.lastIndexOf(u'[');
    if (open > prefix.lastIndexOf(u']'))
        cutBefore(open);
    // Taken between the two cuts: BuildCompletionEntries needs the path before the dot, while the
    // comparison and the length below concern only the part after it.
    const QString word = prefix;
    if (const qsizetype dot = prefix.lastIndexOf(u'.'); dot >= 0)
        cutBefore(dot);
    const QStringList entries = BuildCompletionEntries(word, atLineStart);
    // A list that offers nothing but the word already typed stays closed, so that Enter after a complete
    // word breaks the line and Tab expands the name.
    const bool onlyTyped = std::all_of(entries.cbegin(), entries.cend(), [&prefix](const QString& entry) {
        // The description is cut off before comparing. all_of is also true for an empty list, so
        // finding no entries closes the list as well.
        return entry.section(QStringLiteral(" ["), 0, 0).compare(prefix, Qt::CaseInsensitive) == 0;
    });
    if (onlyTyped) {
        close();
        return;
    }
    const QByteArray list = CZQMTextCtrl::ToComponent(entries.join(QChar(kSeparator)));
    // The length tells Scintilla how many bytes before the caret belong to the entry and are
    // replaced by the choice. The lower bound of 0 keeps a negative value from turning into a huge
    // unsigned one.
    m_pCtrl->SendScintilla(Sci::SCI_AUTOCSHOW, uintptr_t(std::max(0, lenEntered)), list.constData());
}

void CSTView::OnAutoCSelection(const char* selection, int method) {
    if (method == Sci::SC_AC_TAB) {
        // Tab keeps its meaning while the list is open: the list goes and a tab is typed.
        m_pCtrl->Send(Sci::SCI_AUTOCCANCEL);
        m_bTypedTab = false;
        // m_bAutoCPending is still unset here, so RewriteInsertion would take this as a plain tab
        // and not as a chosen item.
        m_pCtrl->SendScintilla(Sci::SCI_ADDTEXT, 1UL, "\t");
        return;
    }
    m_bAutoCPending = 1;
    // The text is copied because Scintilla's pointer is good only during the notification.
    m_strAutoCItem = CZQMTextCtrl::FromComponent(QByteArray(selection ? selection : ""));
}

// SCI_GETCOLUMN counts characters and expands tabs; the bytes UTF-8 needs beyond one per QString
// unit are added. After "Größe := " that is 9 + (11 - 9) = 11.
int CSTView::ByteColumn(int pos) const {
    const int start = m_pCtrl->LineStart(m_pCtrl->LineOf(pos));
    if (pos == start)
        return 0;
    const QString before = GetTextRange(start, pos);
    return int(m_pCtrl->Send(Sci::SCI_GETCOLUMN, pos)) + int(before.toUtf8().size() - before.size());
}

int CSTView::GetCaretColumn() const {
    return ByteColumn(m_pCtrl->CaretPosition());
}

// Scintilla accepts SCI_CHANGEINSERTION only while it is checking an insertion, so this must be
// called from within that notification. The length is in bytes.
void CSTView::ReplaceInsertion(const QString& text) {
    const QByteArray bytes = CZQMTextCtrl::ToComponent(text);
    m_pCtrl->SendScintilla(Sci::SCI_CHANGEINSERTION, uintptr_t(bytes.size()), bytes.constData());
}

// Returns true when the pending insertion has been replaced, false when the text should go in
// unchanged. It handles two cases: an item chosen from the list, and a single tab typed behind a
// name. The document itself cannot be edited during the check, which is why unit calls go through
// QueueUnitCall.
bool CSTView::RewriteInsertion(int position, const QByteArray& text) {
    if (m_bAutoCPending) {
        // The chosen item without its description, address or type; a call when it names one.
        QString item = m_strAutoCItem;
        // The space before the bracket matters: "TON [Timer]" is cut to "TON", while an index as
        // in "Arr[1]" stays.
        if (const qsizetype detail = item.indexOf(QStringLiteral(" [")); detail >= 0)
            item.truncate(detail);
        QString call = item;
        const int column = ByteColumn(position);
        if (m_pCtrl->Send(Sci::SCI_GETCHARAT, position) == '(') {
            // The call's parenthesis is there already.
        } else if (NamesCallableUnit(item)) {
            // The bare name goes in now; the queued step later replaces it with the full call.
            QueueUnitCall(position, item, column);
        } else if (!BuildCallText(call, column) && !BuildInstanceCallText(call, column)) {
            // Discards whatever the two builders may have left in call when neither of them
            // succeeded.
            call = item;
        }
        ReplaceInsertion(call);
        return true;
    }
    if (!m_bEditNotify || text != "\t" || position <= 0)
        return false;
    // A tab right after a name gives the name its parameter list.
    const char before = char(m_pCtrl->Send(Sci::SCI_GETCHARAT, position - 1));
    m_pCtrl->Send(Sci::SCI_COLOURISE, m_pCtrl->LineStart(m_pCtrl->LineOf(position)), position);
    // The range 9 to 13 covers tab through carriage return. After white space, at a null character
    // or in a comment the tab remains an ordinary tab.
    if (before == '\0' || (before >= 9 && before <= 13) || before == ' ' ||
        IsCommentStyle(int(m_pCtrl->Send(Sci::SCI_GETSTYLEAT, position - 1))))
        return false;
    const int wordStart = int(m_pCtrl->Send(Sci::SCI_WORDSTARTPOSITION, position, 1));
    QString call = GetTextRange(wordStart, position);
    if (call.isEmpty())
        return false;
    const int column = ByteColumn(wordStart);
    if (NamesCallableUnit(call)) {
        // The unit's call takes the place of the tab, or nothing does when the call is refused.
        QueueUnitCall(wordStart, call, column);
        ReplaceInsertion(QString());
        return true;
    }
    if (!BuildCallText(call, column) && !BuildInstanceCallText(call, column))
        return false;
    // The name is already in the text, so just the part from the parenthesis on takes the place of
    // the tab.
    ReplaceInsertion(call.mid(call.indexOf(u'(')));
    return true;
}

// Puts off the work until control is back in the event loop, when the text may be edited again.
// With this as the context object, Qt drops the call if the view is destroyed first.
void CSTView::QueueUnitCall(int start, const QString& name, int column) {
    QMetaObject::invokeMethod(
        this,
        [this, start, name, column] {
            QString call = name;
            const QByteArray typed = CZQMTextCtrl::ToComponent(name);
            // start was recorded earlier, so the name must still stand there, byte for byte. The
            // comparison comes after BuildCallText and thus sees the text as it is just before the
            // replacement.
            if (!BuildCallText(call, column) ||
                CZQMTextCtrl::ToComponent(GetTextRange(start, start + int(typed.size()))) != typed)
                return;
            // The name stays as written unless a function block is called through its new instance.
            if (!m_bInstanceCall && call.contains(u'('))
                call = name + call.mid(call.indexOf(u'('));
            const QByteArray bytes = CZQMTextCtrl::ToComponent(call);
            // Groups the replacement so that one undo restores the bare name.
            m_pCtrl->Send(Sci::SCI_BEGINUNDOACTION);
            m_pCtrl->Send(Sci::SCI_SETTARGETRANGE, start, start + int(typed.size()));
            m_pCtrl->SendScintilla(Sci::SCI_REPLACETARGET, uintptr_t(bytes.size()), bytes.constData());
            m_pCtrl->Send(Sci::SCI_GOTOPOS, start + int(bytes.size()));
            m_pCtrl->Send(Sci::SCI_ENDUNDOACTION);
        },
        Qt::QueuedConnection);
}

// Serves both palette paths: CSTDoc::InsertInstruction replaces the selection, and a drop inserts
// at the caret. When neither CompleteKeyword nor BuildCallText accepts the text, the document
// stays untouched.
void CSTView::InsertInstruction(const QString& text, bool replaceSelection) {
    if (IsEditLocked())
        return;
    const int selStart = int(m_pCtrl->Send(Sci::SCI_GETSELECTIONSTART));
    const int selEnd = int(m_pCtrl->Send(Sci::SCI_GETSELECTIONEND));
    const bool replacing = replaceSelection && selEnd > selStart;
    // The parameters line up under the text where it will stand: a replaced selection's start.
    const int column = replacing ? ByteColumn(selStart) : GetCaretColumn();
    QString expanded = text;
    if (!CompleteKeyword(expanded, column != 0) && !BuildCallText(expanded, column))
        return;
    const QByteArray bytes = CZQMTextCtrl::ToComponent(expanded);
    // Keeps the completion list and the tab expansion from reacting to this insertion. It must be
    // set back to 1 on every way out, so no return may be added in between.
    m_bEditNotify = 0;
    if (replacing) {
        m_pCtrl->SendScintilla(Sci::SCI_REPLACESEL, 0UL, bytes.constData());
    } else {
        const int caret = m_pCtrl->CaretPosition();
        m_pCtrl->SendScintilla(Sci::SCI_INSERTTEXT, uintptr_t(caret), bytes.constData());
        // SCI_INSERTTEXT leaves a caret at the insertion point in front of the new text, so it is
        // moved behind it by the byte length.
        m_pCtrl->Send(Sci::SCI_GOTOPOS, caret + int(bytes.size()));
    }
    m_pCtrl->setFocus();
    m_pCtrl->Send(Sci::SCI_BEGINUNDOACTION);
    m_pCtrl->Send(Sci::SCI_ENDUNDOACTION);
    m_bEditNotify = 1;
}

bool CSTView::CanDropInstruction(const QPoint& screenPoint) {
    const QPoint point = m_pCtrl->viewport()->mapFromGlobal(screenPoint);
    // The position query yields -1 when the point is not close to any text, so empty space beside
    // or below the lines refuses the drop.
    return m_pCtrl->viewport()->rect().contains(point) &&
           m_pCtrl->Send(Sci::SCI_POSITIONFROMPOINTCLOSE, ulong(point.x()), point.y()) >= 0;
}

void CSTView::DropInstruction(const QString& text, const QPoint& screenPoint) {
    if (!CanDropInstruction(screenPoint))
        return;
    const QPoint point = m_pCtrl->viewport()->mapFromGlobal(screenPoint);
    // The check above ensures a valid position here. Moving the caret first makes it the insertion
    // point, and its column then aligns the parameters.
    m_pCtrl->Send(Sci::SCI_GOTOPOS,
                  m_pCtrl->Send(Sci::SCI_POSITIONFROMPOINTCLOSE, ulong(point.x()), point.y()));
    InsertInstruction(text, false);
}
