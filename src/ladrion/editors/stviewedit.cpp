// The ST view's notifications and editing aids: titles, margins and folds, automatic indentation, undo by
// word, layout of a selection, comment toggling, copy without inline values, paste, symbol and address
// display, bookmarks and the call numbers.
#include "ladrion/editors/stdoc.h"
#include "ladrion/editors/stlexer.h"
#include "ladrion/editors/stview.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/setelementdialog.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/castnode.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/ildata.h"
#include "baslet/core/lvtlist.h"
#include "baslet/elements/gvtlist.h"
#include "platform/widgets/mdichildframe.h"
#include "platform/widgets/waitcursor.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QShortcut>

namespace {

using Sci = QsciScintillaBase;

// The keyword range of the layout rules, and those of it that end a block (one level out).
bool IsClosingWord(const QString& word) {
    // UNTIL and END_REPEAT are both listed, so either of them moves its line out when it comes
    // first. IndentLine is the one caller.
    static const QStringList words = {u"END_IF"_qs,    u"END_CASE"_qs, u"END_FOR"_qs,
                                      u"END_WHILE"_qs, u"UNTIL"_qs,    u"END_REPEAT"_qs};
    return words.contains(word, Qt::CaseInsensitive);
}

// c columns as tabs of four and the spaces left over.
QString IndentText(int columns) {
    // Ten columns give two tabs and two spaces, and a negative count gives an empty string.
    // GETCOLUMN results passed in here match only while the component's tab width is also four.
    return QString(std::max(0, columns) / 4, u'\t') + QString(std::max(0, columns) % 4, u' ');
}

bool IsNameStyle(int style) {
    return style == CSTLexer::STYLE_FUNCTION || style == CSTLexer::STYLE_INSTANCE;
}

} // namespace

void CSTView::ConnectNotifications() {
    // Reaching the save point says only that the text is back to its saved state. The document can
    // still be modified, for instance by ToggleBookmark, and then keeps its modified title. The
    // qualified call goes straight to CDocument's own SetTitle.
    connect(m_pCtrl, &Sci::SCN_SAVEPOINTREACHED, this, [this] {
        CSTDoc* doc = GetSTDoc();
        if (!doc)
            return;
        if (doc->IsModified())
            doc->UpdateTitle();
        else
            doc->CDocument::SetTitle(doc->GetDisplayName());
    });
    connect(m_pCtrl, &Sci::SCN_SAVEPOINTLEFT, this, &CSTView::UpdateTitle);
    connect(m_pCtrl, &Sci::SCN_DOUBLECLICK, this, [this](int position, int, int) {
        if (m_bMonitor)
            OpenSetElementDialog(position);
    });
    connect(m_pCtrl, &Sci::SCN_UPDATEUI, this, &CSTView::OnUpdateUI);
    connect(m_pCtrl, &Sci::SCN_MODIFIED, this,
            [this](int position, int type, const char* text, int length, int linesAdded, int,
                   int foldLevelNow, int, int token,
                   int) { OnModified(position, type, text, length, linesAdded, foldLevelNow, token); });
    connect(m_pCtrl, &Sci::SCN_MARGINCLICK, this,
            [this](int position, int, int margin) { OnMarginClick(position, margin); });
    connect(m_pCtrl, &Sci::SCN_DWELLEND, this,
            [this](int, int, int) { m_pCtrl->Send(Sci::SCI_CALLTIPCANCEL); });
    connect(m_pCtrl, &Sci::SCN_ZOOM, this, &CSTView::UpdateMargins);
    connect(m_pCtrl, &Sci::SCN_INDICATORCLICK, this, [this](int position, int) {
        if (m_bMonitor && GetSetElementDialog())
            OpenSetElementDialog(position);
    });
    // Undo grouping follows real typing only: it is skipped while the view itself edits
    // (m_bEditNotify is 0) and while a completion item is pending.
    connect(m_pCtrl, &CZQMTextCtrl::charTyped, this, [this](char c) {
        if (m_bEditNotify && !m_bAutoCPending)
            OnTypingChar(c);
    });
    ConnectCompletion();
    // Going through the view's methods gives these the same lock test, list cancelling and
    // m_bEditNotify guard as the menu commands.
    connect(m_pCtrl, &CZQMTextCtrl::editCommand, this, [this](int id) {
        if (id == 57637)
            Paste();
        else if (id == 57643)
            Undo();
        else if (id == 57644)
            Redo();
    });
}

// A key definition holds the key in its low 16 bits and the modifiers above them: Ctrl+/ is 47 +
// (2 << 16) = 131119. Ctrl+K and the two slash combinations are cleared in the component and then
// given to ToggleComment below.
void CSTView::SetupKeyBindings() {
    // The frame's accelerators own these keys, not the component.
    for (int key :
         {int('Q'), int('W'), int('E'), int('R'), int('D'), int('J'), int('B'), int('K'), int('/'), 3, 0x13})
        m_pCtrl->Send(Sci::SCI_CLEARCMDKEY, key + (Sci::SCMOD_CTRL << 16));
    m_pCtrl->Send(Sci::SCI_CLEARCMDKEY, '/' + ((Sci::SCMOD_CTRL | Sci::SCMOD_SHIFT) << 16));
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_K), QKeySequence(Qt::CTRL | Qt::Key_Slash),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Slash)}) {
        auto* shortcut = new QShortcut(keys, m_pCtrl);
        // The shortcut fires only while the component itself has the focus.
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, &CSTView::ToggleComment);
    }
}

bool CSTView::eventFilter(QObject* watched, QEvent* event) {
    // Enter at the end of a collapsed block's header opens the new line below the folded block.
    if (watched == m_pCtrl && event->type() == QEvent::KeyPress && !m_pCtrl->isReadOnly()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Both flags are set anew on every key press that gets here, so they describe the latest
        // key. OnModified uses them to tell what is being inserted and then clears them.
        m_bTypedLineBreak = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        m_bTypedTab = key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier;
        if (m_bTypedLineBreak && !m_pCtrl->hasSelectedText()) {
            const int caret = m_pCtrl->CaretPosition();
            const int line = m_pCtrl->LineOf(caret);
            const int level = int(m_pCtrl->Send(Sci::SCI_GETFOLDLEVEL, line));
            // The caret is moved before the key is passed on, so the line break goes in after the
            // last folded line instead of between the header and its hidden block. With the caret
            // elsewhere in the header, OnInsertCheck expands the block instead.
            if ((level & CSTLexer::kFoldHeader) && !m_pCtrl->Send(Sci::SCI_GETFOLDEXPANDED, line) &&
                caret == m_pCtrl->LineEnd(line))
                m_pCtrl->Send(Sci::SCI_GOTOPOS, GetFoldEnd(line));
        }
    }
    return CView::eventFilter(watched, event);
}

void CSTView::UpdateTitle() {
    if (CSTDoc* doc = GetSTDoc())
        doc->UpdateTitle();
}

void CSTView::OnUpdateUI(int updated) {
    m_pCtrl->ShowStatusPanes(GetParentFrame());
    // While monitoring, only scrolling matters, because it changes which lines are in view. The
    // early return also leaves m_nLastLine as it is.
    if (m_bMonitor) {
        if (updated & (Sci::SC_UPDATE_V_SCROLL | Sci::SC_UPDATE_H_SCROLL))
            PostWatchListChanged();
        return;
    }
    if (updated & Sci::SC_UPDATE_SELECTION) {
        const int line = m_pCtrl->CaretLine();
        // Moving within a line does nothing. Leaving it hands the old and the new line to
        // CheckChangedLines, and on the first call the old line can still be -1.
        if (line != m_nLastLine) {
            CheckChangedLines(m_nLastLine, line);
            m_nLastLine = line;
        }
    }
}

void CSTView::OnMarginClick(int position, int margin) {
    const int line = m_pCtrl->LineOf(position);
    if (margin == MARGIN_SYMBOLS) {
        ToggleBookmark(line);
    } else if (margin == MARGIN_FOLD &&
               (m_pCtrl->Send(Sci::SCI_GETFOLDLEVEL, line) & CSTLexer::kFoldHeader)) {
        m_pCtrl->Send(Sci::SCI_TOGGLEFOLD, line);
        PostWatchListChanged();
    }
    GotoLine(line);
}

// The order matters: an insertion check comes before the text is in and returns early, then
// changes that touch no text are dropped, and only then are lines marked and the monitor and
// completion list informed. m_bEditNotify at 0 turns off the marking and the list, but not the
// margin, fold and monitor handling.
void CSTView::OnModified(int position, int type, const char* text, int length, int linesAdded, int, int) {
    const bool inserted = type & Sci::SC_MOD_INSERTTEXT;
    const bool deleted = type & Sci::SC_MOD_DELETETEXT;
    // The margin is measured again only when the line count gains or loses a digit, as from 99 to
    // 100 lines.
    if ((inserted || deleted) && linesAdded != 0 &&
        QByteArray::number(m_pCtrl->LineCount()).size() != m_nLastDigits)
        UpdateLineNumberMargin();
    if (type & Sci::SC_MOD_INSERTCHECK) {
        // The component's wrapper passes no text with an insertion check: a typed line break is known
        // from its key.
        QByteArray inserted = text ? QByteArray(text, length) : QByteArray();
        // The length has to fit as well: a typed break is recognised only as the two bytes of
        // "\r\n", a tab only as one byte.
        if (!text && m_bTypedLineBreak && length == 2)
            inserted = "\r\n";
        else if (!text && m_bTypedTab && length == 1)
            inserted = "\t";
        // Each flag serves one insertion. Left set, it could make a later insertion of the same
        // length pass for a typed break or tab.
        m_bTypedLineBreak = false;
        m_bTypedTab = false;
        OnInsertCheck(position, inserted);
        return;
    }
    // An undo can consist of several steps, so the recolouring waits for the last one. It runs
    // from the changed line to the end of the text (-1), since a restored comment opener can
    // affect everything after it.
    if ((type & Sci::SC_PERFORMED_UNDO) && (type & Sci::SC_LASTSTEPINUNDOREDO))
        m_pCtrl->Send(Sci::SCI_COLOURISE, m_pCtrl->LineStart(m_pCtrl->LineOf(position)), -1);
    if (!inserted && !deleted)
        return;
    const int line = m_pCtrl->LineOf(position);
    // Setting this here keeps OnUpdateUI from treating the line just edited as one the caret has
    // left.
    m_nLastLine = line;
    if (m_bEditNotify) {
        const QByteArray bytes(text ? text : "", text ? length : 0);
        if (linesAdded == 1 && bytes.size() >= 2 && bytes.startsWith("\r\n")) {
            CheckChangedLines(line, line + 2);
        } else {
            MarkLineChanged(line);
        }
        for (int added = 1; added <= linesAdded; ++added)
            MarkLineChanged(line + added);
        m_nLastLine = line + std::max(0, linesAdded);
    }
    if (inserted)
        m_bAutoCPending = 0;
    else
        m_pCtrl->Send(Sci::SCI_ENSUREVISIBLE, line);
    // The flag and the posted message put the refresh off until this notification is over, because
    // the text must not be changed from inside it.
    if (m_bMonitor && !m_bAutoCPending) {
        m_bMonitorRefresh = 1;
        PostWatchListChanged();
    }
    // A deletion narrows or widens the completion list; a typed character does so once it stands.
    if (deleted && (type & Sci::SC_PERFORMED_USER) && m_bEditNotify && !m_bAutoCPending && !m_bMonitor)
        ShowCompletionList();
}

// A completion item or typed tab that becomes a call has priority, and nothing else is done to
// that insertion. The text is not in the document yet, so it can be altered only through
// SCI_CHANGEINSERTION.
void CSTView::OnInsertCheck(int position, const QByteArray& text) {
    if (RewriteInsertion(position, text))
        return;
    const int line = m_pCtrl->LineOf(position);
    const int level = int(m_pCtrl->Send(Sci::SCI_GETFOLDLEVEL, line));
    // A line break inside a collapsed block's header shows the block.
    if ((level & CSTLexer::kFoldHeader) && !m_pCtrl->Send(Sci::SCI_GETFOLDEXPANDED, line) &&
        (text.contains('\n') || text.contains('\r')))
        m_pCtrl->Send(Sci::SCI_FOLDLINE, line, Sci::SC_FOLDACTION_EXPAND);
    // Only a lone line break is indented. Longer text that merely contains breaks keeps the layout
    // it came with.
    if (!m_bEditNotify || text != "\r\n")
        return;
    const QByteArray replacement = "\r\n" + CZQMTextCtrl::ToComponent(NewLineIndent(position));
    // The break and its indentation go in as one insertion, so one undo removes both. An empty
    // indentation leaves the pending break as it is.
    if (replacement.size() > 2)
        m_pCtrl->SendScintilla(Sci::SCI_CHANGEINSERTION, uintptr_t(replacement.size()),
                               replacement.constData());
}

// The result comes from one of three sources: the column of an open call's parameters, one tab per
// fold level when the break is at the line's end, or the column of pos when it splits the line. In
// "IF a THEN" at the outermost level the next level is 1, so a break at the end gives one tab.
// Outside any block the result is empty, even within a call.
QString CSTView::NewLineIndent(int pos) {
    const int line = m_pCtrl->LineOf(pos);
    const int lineStart = m_pCtrl->LineStart(line);
    const int lineEnd = m_pCtrl->LineEnd(line);
    // The line's styles and levels are what the rules read: the lexer runs up to here first.
    m_pCtrl->Send(Sci::SCI_COLOURISE, 0, lineEnd);
    const int level = int(m_pCtrl->Send(Sci::SCI_GETFOLDLEVEL, line));
    int d = CSTLexer::NextLevel(level) - CSTLexer::kFoldBase;
    if (d <= 0)
        return {};
    bool atEnd = pos >= lineEnd;
    int align = -1;
    for (int p = lineStart; p < lineEnd; ++p) {
        const int style = int(m_pCtrl->Send(Sci::SCI_GETSTYLEAT, p));
        const char c = char(m_pCtrl->Send(Sci::SCI_GETCHARAT, p));
        if (style == CSTLexer::STYLE_BLOCK_COMMENT) {
            // With own and next level both 1, d drops to 0. With own level 2 and next level 1 it
            // stays 1.
            if (CSTLexer::OwnLevel(level) - CSTLexer::kFoldBase <= d)
                --d;
            atEnd = true;
            break;
        }
        if (style == CSTLexer::STYLE_PARAMETER && align < 0) {
            align = p;
        } else if (IsNameStyle(style)) {
            int q = p;
            while (q < lineEnd && m_pCtrl->Send(Sci::SCI_GETSTYLEAT, q) == style)
                ++q;
            // Parameters align after the name, or just after its "(" when one follows. With tabs
            // of four, "TON_1(" behind one tab puts align at column 4 + 6 = 10, which becomes two
            // tabs and two spaces.
            align = q;
            while (q < lineEnd && (m_pCtrl->Send(Sci::SCI_GETCHARAT, q) == ' ' ||
                                   m_pCtrl->Send(Sci::SCI_GETCHARAT, q) == '\t'))
                ++q;
            if (q < lineEnd && m_pCtrl->Send(Sci::SCI_GETCHARAT, q) == '(')
                align = q + 1;
            p = q;
        } else if (style == CSTLexer::STYLE_OPERATOR && c == ')') {
            // A ")" before the break means the call is already closed, so its alignment is dropped
            // and the fold level decides. A ")" at or after pos leaves the break inside the call
            // and the alignment stands.
            if (p < pos)
                align = -1;
            break;
        }
    }
    // An alignment point to the right of the break does not apply, as when the break falls before
    // the call's name.
    if (align >= 0 && align <= pos)
        return IndentText(int(m_pCtrl->Send(Sci::SCI_GETCOLUMN, align)));
    if (atEnd)
        return QString(std::max(0, d), u'\t');
    return IndentText(int(m_pCtrl->Send(Sci::SCI_GETCOLUMN, pos)));
}

// An empty begin/end pair changes nothing but stops the component from joining later typing to the
// undo step before it. For "a  b" a step is closed at the first blank and again at "b", while the
// second blank joins the first. Each tab or line break closes one too.
void CSTView::OnTypingChar(char c) {
    auto closeGroup = [this] {
        m_pCtrl->Send(Sci::SCI_BEGINUNDOACTION);
        m_pCtrl->Send(Sci::SCI_ENDUNDOACTION);
    };
    if (c == '\t' || c == '\r' || c == '\n') {
        closeGroup();
        m_nUndoState = 2;
    } else if (c == ' ') {
        if (m_nUndoState != 1)
            closeGroup();
        m_nUndoState = 1;
    } else {
        if (m_nUndoState == 1 || m_nUndoState == 2)
            closeGroup();
        m_nUndoState = 3;
    }
}

void CSTView::MarkLineChanged(int line) {
    // The component would add a second copy of a marker already on the line, and a single delete
    // would then leave one behind. Line numbers outside the text are ignored.
    if (line >= 0 && line < m_pCtrl->LineCount() &&
        !(m_pCtrl->Send(Sci::SCI_MARKERGET, line) & (1 << MARKER_CHANGED)))
        m_pCtrl->Send(Sci::SCI_MARKERADD, line, MARKER_CHANGED);
}

int CSTView::GetFoldEnd(int line) const {
    // With -1 the component uses the line's own fold level. A line with no children yields its own
    // end, and the position returned lies before the line break.
    const int last = int(m_pCtrl->Send(Sci::SCI_GETLASTCHILD, line, -1));
    return m_pCtrl->LineEnd(std::max(line, last));
}

void CSTView::GotoLine(int line) {
    // Callers pass marker search results straight in, so -1 has to be harmless.
    if (line < 0 || line >= m_pCtrl->LineCount())
        return;
    m_pCtrl->Send(Sci::SCI_ENSUREVISIBLE, line);
    m_pCtrl->Send(Sci::SCI_SETSEL, m_pCtrl->LineStart(line), m_pCtrl->LineEnd(line));
}

void CSTView::ToggleBookmark(int line) {
    // Margin clicks arrive here without passing through the command's update rule, so the test is
    // repeated.
    if (IsCrypted())
        return;
    if (m_pCtrl->Send(Sci::SCI_MARKERGET, line) & (1 << MARKER_BOOKMARK))
        m_pCtrl->Send(Sci::SCI_MARKERDELETE, line, MARKER_BOOKMARK);
    else
        m_pCtrl->Send(Sci::SCI_MARKERADD, line, MARKER_BOOKMARK);
    m_pCtrl->Send(Sci::SCI_GOTOLINE, line);
    if (CSTDoc* doc = GetSTDoc())
        doc->SetModifiedFlag(true);
}

QString CSTView::GetTextRange(int from, int to) const {
    return m_pCtrl->RangeText(from, to);
}

// Finds the run [start, end) around pos, with end exclusive. The style at pos itself is not
// checked, so the caller must pass the one found there, and the text must be coloured already. A
// run can extend over several lines.
void CSTView::GetStyleRun(int pos, int style, int& start, int& end) const {
    const int length = m_pCtrl->TextLength();
    start = pos;
    while (start > 0 && m_pCtrl->Send(Sci::SCI_GETSTYLEAT, start - 1) == style)
        --start;
    end = pos + 1;
    while (end < length && m_pCtrl->Send(Sci::SCI_GETSTYLEAT, end) == style)
        ++end;
    end = std::min(end, length);
}

QString CSTView::GetSelectedText() const {
    return m_pCtrl->selectedText();
}

// Lays out one line by the first run that decides: a comment, keyword, call name or parameter. The
// line's own fold level gives four columns each unless the run says otherwise. carried is the
// column for parameters on following lines; it is passed in and returned so FormatSelection can
// hand it from line to line. Colours and fold levels must be current.
int CSTView::IndentLine(int line, int carried) {
    const int lineStart = m_pCtrl->LineStart(line);
    const int lineEnd = m_pCtrl->LineEnd(line);
    const int level = int(m_pCtrl->Send(Sci::SCI_GETFOLDLEVEL, line));
    int d = CSTLexer::OwnLevel(level) - CSTLexer::kFoldBase;
    // -1 means that no column is fixed yet and the level decides. A real 0 comes from LABEL, which
    // stands at the margin at any depth.
    int columns = -1;
    int firstColumn = 0;
    for (int p = lineStart; p < lineEnd; ++p) {
        const char c = char(m_pCtrl->Send(Sci::SCI_GETCHARAT, p));
        if (c != ' ' && c != '\t') {
            firstColumn = int(m_pCtrl->Send(Sci::SCI_GETCOLUMN, p));
            break;
        }
    }
    // At level 0 the scan is skipped, and the line goes to column 0 with carried unchanged.
    for (int p = lineStart; d > 0 && p < lineEnd; ++p) {
        const int style = int(m_pCtrl->Send(Sci::SCI_GETSTYLEAT, p));
        if (style == CSTLexer::STYLE_DEFAULT || style == CSTLexer::STYLE_CALL_OPERAND)
            continue;
        if (style == CSTLexer::STYLE_BLOCK_COMMENT) {
            // With own and next level both 1 the comment moves out to 0. If the line also opens a
            // block (next level 2), it stays at 1.
            if (d >= CSTLexer::NextLevel(level) - CSTLexer::kFoldBase)
                --d;
            break;
        }
        if (style == CSTLexer::STYLE_LINE_COMMENT)
            break;
        int start = p;
        int end = p;
        GetStyleRun(p, style, start, end);
        if (style == CSTLexer::STYLE_KEYWORD) {
            const QString word = GetTextRange(start, end);
            // ELSIF and ELSE stand one level out already: their line's own level is lowered.
            if (IsClosingWord(word)) {
                // An END_IF whose own level is 2 is laid out at 4 columns, one tab, in line with
                // its IF.
                --d;
                break;
            }
            if (word.compare(u"LABEL", Qt::CaseInsensitive) == 0) {
                columns = 0;
                break;
            }
            static const QStringList decided = {u"THEN"_qs,  u"ELSIF"_qs,  u"ELSE"_qs,   u"OF"_qs,
                                                u"TO"_qs,    u"BY"_qs,     u"DO"_qs,     u"CONTINUE"_qs,
                                                u"EXIT"_qs,  u"IF"_qs,     u"CASE"_qs,   u"FOR"_qs,
                                                u"WHILE"_qs, u"REPEAT"_qs, u"RETURN"_qs, u"GOTO"_qs};
            // These words keep the line at its own level. A keyword in neither list lets the scan
            // go on to the next run.
            if (decided.contains(word, Qt::CaseInsensitive))
                break;
        } else if (IsNameStyle(style)) {
            int q = end;
            while (q < lineEnd && m_pCtrl->Send(Sci::SCI_GETCHARAT, q) != '(')
                ++q;
            if (q < lineEnd)
                carried = int(m_pCtrl->Send(Sci::SCI_GETCOLUMN, q + 1)) - firstColumn + 4 * d;
            break;
        } else if (style == CSTLexer::STYLE_PARAMETER) {
            if (carried != 0) {
                columns = carried;
            } else {
                // With nothing carried, as when the selection starts in the middle of a call, the
                // nearest "(" before the parameter gives the column. It can be on an earlier line.
                // If there is none, the level decides.
                int q = start - 1;
                while (q >= 0 && !(m_pCtrl->Send(Sci::SCI_GETCHARAT, q) == '(' &&
                                   m_pCtrl->Send(Sci::SCI_GETSTYLEAT, q) == CSTLexer::STYLE_OPERATOR))
                    --q;
                columns = q >= 0 ? int(m_pCtrl->Send(Sci::SCI_GETCOLUMN, q + 1)) : 4 * d;
            }
            break;
        }
        // Continues after this run; the loop's own increment adds the last step.
        p = end - 1;
    }
    if (columns < 0)
        columns = 4 * std::max(0, d);
    const QString text = m_pCtrl->LineText(line);
    qsizetype blanks = 0;
    while (blanks < text.size() && (text[blanks] == u' ' || text[blanks] == u'\t'))
        ++blanks;
    const QString laidOut = IndentText(columns) + text.mid(blanks);
    // A line already laid out correctly is not written, so it adds nothing to the undo step.
    if (laidOut != text)
        m_pCtrl->ReplaceRange(lineStart, lineEnd, laidOut);
    return carried;
}

void CSTView::FormatSelection() {
    if (IsEditLocked())
        return;
    const int first = m_pCtrl->LineOf(int(m_pCtrl->Send(Sci::SCI_GETSELECTIONSTART)));
    const int last = m_pCtrl->LineOf(int(m_pCtrl->Send(Sci::SCI_GETSELECTIONEND)));
    m_pCtrl->Send(Sci::SCI_COLOURISE, 0, m_pCtrl->LineEnd(last));
    // With notifications off, the rewritten lines are neither marked as changed nor indented by
    // the typing rules. The flag is set back to 1 rather than to its earlier value, so such
    // sections must not be nested.
    m_bEditNotify = 0;
    m_pCtrl->Send(Sci::SCI_BEGINUNDOACTION);
    int carried = 0;
    for (int line = first; line <= last; ++line) {
        carried = IndentLine(line, carried);
        // IndentLine reads styles and levels, so the rewritten line and the one after it are
        // coloured again before the loop moves on.
        m_pCtrl->Send(Sci::SCI_COLOURISE, m_pCtrl->LineStart(line),
                      m_pCtrl->LineEnd(std::min(last, line + 1)));
    }
    m_pCtrl->Send(Sci::SCI_ENDUNDOACTION);
    m_bEditNotify = 1;
    m_pCtrl->Send(Sci::SCI_SETSEL, m_pCtrl->LineStart(first), m_pCtrl->LineEnd(last));
}

void CSTView::ToggleComment() {
    if (IsEditLocked())
        return;
    const int length = m_pCtrl->TextLength();
    m_pCtrl->Send(Sci::SCI_COLOURISE, 0, -1);
    const int selStart = int(m_pCtrl->Send(Sci::SCI_GETSELECTIONSTART));
    const int selEnd = int(m_pCtrl->Send(Sci::SCI_GETSELECTIONEND));
    int at = m_pCtrl->CaretPosition();
    // A caret at the end of a selection is just past the selected text, so the last selected
    // character is tested. At the end of the text the last character is used, and an empty text
    // leaves at at -1.
    if (selEnd > selStart && at == selEnd)
        --at;
    if (at >= length)
        at = length - 1;
    int style = at >= 0 ? int(m_pCtrl->Send(Sci::SCI_GETSTYLEAT, at)) : CSTLexer::STYLE_DEFAULT;
    if (style == CSTLexer::STYLE_INVALID) {
        // A block comment not closed yet is invalid text to the lexer, and still a comment to toggle.
        int start = at;
        int end = at;
        GetStyleRun(at, style, start, end);
        const QString run = GetTextRange(start, std::min(end, start + 2));
        if (run == u"(*" || run == u"/*")
            style = CSTLexer::STYLE_BLOCK_COMMENT;
    }
    m_bEditNotify = 0;
    m_pCtrl->Send(Sci::SCI_BEGINUNDOACTION);
    if (style == CSTLexer::STYLE_LINE_COMMENT || style == CSTLexer::STYLE_BLOCK_COMMENT) {
        int start = at;
        int end = at;
        // The style is read again because style may have been changed from invalid to block
        // comment above, while the run still carries the invalid style.
        GetStyleRun(at, int(m_pCtrl->Send(Sci::SCI_GETSTYLEAT, at)), start, end);
        const QString run = GetTextRange(start, end);
        // The closing mark goes first, so that start is still valid for the opening one. A comment
        // not closed yet loses only its opener.
        if (style == CSTLexer::STYLE_BLOCK_COMMENT && (run.endsWith(u"*/") || run.endsWith(u"*)")))
            m_pCtrl->Send(Sci::SCI_DELETERANGE, end - 2, 2);
        m_pCtrl->Send(Sci::SCI_DELETERANGE, start, 2);
    } else if (selEnd == selStart) {
        m_pCtrl->SendScintilla(Sci::SCI_INSERTTEXT, uintptr_t(at < 0 ? 0 : m_pCtrl->CaretPosition()), "//");
    } else {
        // The end is written first so that selStart does not shift. For a selection from 10 to 15
        // the marks go in at 15 and then at 10, and the caret lands behind both at 19.
        m_pCtrl->SendScintilla(Sci::SCI_INSERTTEXT, uintptr_t(selEnd), "*/");
        m_pCtrl->SendScintilla(Sci::SCI_INSERTTEXT, uintptr_t(selStart), "/*");
        m_pCtrl->Send(Sci::SCI_GOTOPOS, selEnd + 4);
    }
    m_pCtrl->Send(Sci::SCI_ENDUNDOACTION);
    m_bEditNotify = 1;
}

void CSTView::OnEditCopy() {
    int start = int(m_pCtrl->Send(Sci::SCI_GETSELECTIONSTART));
    int end = int(m_pCtrl->Send(Sci::SCI_GETSELECTIONEND));
    if (end <= start)
        return;
    const int endLine = m_pCtrl->LineOf(end);
    // A selection that ends at the end of a collapsed header takes in the whole hidden block,
    // since the user sees it as that one line.
    if (end == m_pCtrl->LineEnd(endLine) &&
        (m_pCtrl->Send(Sci::SCI_GETFOLDLEVEL, endLine) & CSTLexer::kFoldHeader) &&
        !m_pCtrl->Send(Sci::SCI_GETFOLDEXPANDED, endLine))
        end = GetFoldEnd(endLine);
    QByteArray kept;
    // The range is turned back into UTF-8 so that raw[p - start] is the byte at position p;
    // characters of several bytes would break that match.
    const QByteArray raw = CZQMTextCtrl::ToComponent(GetTextRange(start, end));
    for (int p = start; p < end; ++p) {
        if (!IsMonitorText(p))
            kept.append(raw[p - start]);
    }
    // If everything selected is inline monitor text, nothing is kept, and the value itself is
    // copied without its surrounding blanks.
    const QString text =
        kept.isEmpty() ? CZQMTextCtrl::FromComponent(raw).trimmed() : CZQMTextCtrl::FromComponent(kept);
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void CSTView::Paste() {
    if (IsEditLocked() || !m_pCtrl->Send(Sci::SCI_CANPASTE))
        return;
    // The completion list belongs to the word before the caret, which the paste is about to
    // change.
    m_pCtrl->Send(Sci::SCI_AUTOCCANCEL);
    CWaitCursor wait;
    m_bEditNotify = 0;
    m_pCtrl->Send(Sci::SCI_BEGINUNDOACTION);
    m_pCtrl->Send(Sci::SCI_PASTE);
    m_pCtrl->Send(Sci::SCI_ENDUNDOACTION);
    m_bEditNotify = 1;
}

void CSTView::Undo() {
    if (IsEditLocked())
        return;
    // Closes the list and keeps OnModified from marking lines or opening the list again while old
    // text returns. Redo does the same.
    m_pCtrl->Send(Sci::SCI_AUTOCCANCEL);
    m_bEditNotify = 0;
    m_pCtrl->Send(Sci::SCI_UNDO);
    m_bEditNotify = 1;
}

void CSTView::Redo() {
    if (IsEditLocked())
        return;
    m_pCtrl->Send(Sci::SCI_AUTOCCANCEL);
    m_bEditNotify = 0;
    m_pCtrl->Send(Sci::SCI_REDO);
    m_bEditNotify = 1;
}

void CSTView::SwitchSymbolDisplay(bool toSymbols) {
    CSTDoc* doc = GetSTDoc();
    if (!doc || IsEditLocked())
        return;
    // Painting stays off until the last line of this method, so a return added in between would
    // leave the view frozen.
    setUpdatesEnabled(false);
    doc->RefreshLVTView();
    QStringList addresses;
    QStringList symbols;
    if (CLVTList* lvt = doc->GetLVTList()) {
        // The unit's own symbols go into a separate list first, so that "#" is put before them and
        // not before the global ones.
        QStringList localSymbols;
        lvt->GetAddrAndSymbolList(&addresses, &localSymbols, nullptr);
        for (const QString& symbol : localSymbols)
            symbols << u'#' + symbol;
    }
    if (CDataManageCenter* hub = theApp.GetDataCenter(); hub && hub->GetGVTList())
        hub->GetGVTList()->GetAddrAndSymbolList(&addresses, &symbols, nullptr);
    // The two lists are parallel: an entry's index in one finds its counterpart in the other. The
    // search takes the first match and ignores case.
    const QStringList& searched = toSymbols ? addresses : symbols;
    const QStringList& other = toSymbols ? symbols : addresses;
    QList<tagLexItem> items;
    QList<tagLexItem> trivia;
    // The inline values are taken out first, or they would be written into the program as text.
    CASTNode::ST_LexAnalysis(GetTextWithoutMonitor(), items, trivia, 0);
    QString text;
    bool changed = false;
    for (const tagLexItem& item : items) {
        qsizetype index = -1;
        if (item.nKind == LEX_IDENTIFIER || item.nKind == LEX_ELEMENT) {
            for (qsizetype i = 0; i < searched.size() && index < 0; ++i) {
                if (searched[i].compare(item.strText, Qt::CaseInsensitive) == 0)
                    index = i;
            }
        }
        // The lists can differ in length, so an address without a counterpart is left as written.
        if (index >= 0 && index < other.size()) {
            text += other[index];
            changed = true;
        } else {
            text += item.strText;
        }
    }
    if (changed) {
        const int caret = m_pCtrl->CaretPosition();
        const int line = m_pCtrl->LineOf(caret);
        // Names and addresses differ in length, so line and column are kept instead of the plain
        // position. A caret 8 bytes into a line that shrinks to 5 goes to that line's end.
        const int column = caret - m_pCtrl->LineStart(line);
        m_bEditNotify = 0;
        const QByteArray bytes = CZQMTextCtrl::ToComponent(text);
        m_pCtrl->SendScintilla(Sci::SCI_SETTEXT, 0UL, bytes.constData());
        m_pCtrl->Send(Sci::SCI_COLOURISE, 0, -1);
        const int target = std::min(line, m_pCtrl->LineCount() - 1);
        m_pCtrl->Send(Sci::SCI_GOTOPOS,
                      std::min(m_pCtrl->LineStart(target) + column, m_pCtrl->LineEnd(target)));
        // The empty group keeps the next typed character from joining the undo step of the
        // replacement.
        m_pCtrl->Send(Sci::SCI_BEGINUNDOACTION);
        m_pCtrl->Send(Sci::SCI_ENDUNDOACTION);
        m_bEditNotify = 1;
        UpdateTitle();
    }
    setUpdatesEnabled(true);
}

// Matches numbers to calls by order alone: entry i belongs to the i-th run in STYLE_FUNCTION. The
// whole text is coloured first because the styles are what find the calls. Loading [5, -1] into a
// text with three calls numbers only the first, and saving then gives [5, -1, -1].
void CSTView::ExchangeCallNumbers(QList<int>& numbers, bool load) {
    const int length = m_pCtrl->TextLength();
    m_pCtrl->Send(Sci::SCI_COLOURISE, 0, -1);
    // Clearing, setting the value and filling all act on the current indicator, so it is chosen
    // before them.
    m_pCtrl->Send(Sci::SCI_SETINDICATORCURRENT, INDICATOR_CALL);
    if (load)
        m_pCtrl->Send(Sci::SCI_INDICATORCLEARRANGE, 0, length);
    else
        numbers.clear();
    qsizetype call = 0;
    for (int p = 0; p < length;) {
        if (m_pCtrl->Send(Sci::SCI_GETSTYLEAT, p) != CSTLexer::STYLE_FUNCTION) {
            ++p;
            continue;
        }
        int start = p;
        int end = p;
        GetStyleRun(p, CSTLexer::STYLE_FUNCTION, start, end);
        if (load) {
            // A list shorter than the number of calls yields -1 for the rest. Zero and negative
            // numbers leave the call without an indicator.
            const int number = numbers.value(call, -1);
            if (number > 0) {
                m_pCtrl->Send(Sci::SCI_SETINDICATORVALUE, number);
                m_pCtrl->Send(Sci::SCI_INDICATORFILLRANGE, start, end - start);
            }
        } else {
            const int first = int(m_pCtrl->Send(Sci::SCI_INDICATORVALUEAT, INDICATOR_CALL, start));
            // A number counts only when every byte of the name carries it. A name that is only
            // partly covered by its indicator is saved as -1.
            bool same = first > 0;
            for (int q = start + 1; same && q < end; ++q)
                same = m_pCtrl->Send(Sci::SCI_INDICATORVALUEAT, INDICATOR_CALL, q) == first;
            numbers.append(same ? first : -1);
        }
        ++call;
        p = end;
    }
}
