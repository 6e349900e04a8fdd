/*
 * Runs the text component of a line-checked editor, keeping each line's error mark, layout and
 * colours in step with its text. The component's notifications lead the work: OnStyleNeeded checks
 * and colours lines in bulk, while OnUpdateUI notices that the caret has changed lines and has the
 * line it left checked and laid out. Paste, undo and redo switch m_bAutoCheck off, so that
 * OnModified notes the lines they touch and they can check those afterwards. ValidateLine,
 * FormatLine and GetWordStyle are neutral here: every line is valid, none is rewritten and words
 * get the default style.
 */
#include "ladrion/editors/zqmtextview.h"

#include "ladrion/editors/illine.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/statusbar.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/resourcecenter.h"
#include "platform/formatter.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"
#include "platform/widgets/waitcursor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Keys the frame's accelerators own: the component must not take them.
constexpr int kFrameKeys[] = {'Q', 'W', 'E', 'R', 'D', 'J', 'K', 'B', '/', 3, 19};

// Counts digits by dividing by ten: 1234 gives 4, while 0 and negative numbers give 1.
int DecimalDigits(int value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// One style per component byte of the text, from one per character, written from out on and never at
// or past limit; returns the end of what was written.
char* StylesToBytes(const QString& text, const QList<int>& styles, char* out, const char* limit) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character without an entry in the list gets style 0.
        const char style = char(styles.value(i, 0));
        const char32_t code = text[i].unicode();
        // The UTF-8 length of one UTF-16 unit: "a", "ß" and "€" take 1, 2 and 3 bytes. A surrogate
        // pair takes 4, all counted at its first half, so the second adds none.
        int length = code < 0x80 ? 1 : code < 0x800 ? 2 : 3;
        if (text[i].isHighSurrogate())
            length = 4;
        else if (text[i].isLowSurrogate())
            length = 0;
        out = std::fill_n(out, std::min<qsizetype>(length, limit - out), style);
    }
    return out;
}

// The end of the line that starts at from in the component's bytes, and where the next line starts: the
// component ends a line at CR, LF or CR LF.
std::pair<qsizetype, qsizetype> LineBreak(const char* bytes, qsizetype from, qsizetype size) {
    // In "A\r\nB" a line from 0 ends at 1 and the next starts at 3. Without a line break both
    // results are the size.
    qsizetype end = from;
    while (end < size && bytes[end] != '\n' && bytes[end] != '\r')
        ++end;
    qsizetype next = end;
    if (next < size && bytes[next] == '\r')
        ++next;
    if (next < size && bytes[next] == '\n' && (next == end || bytes[end] == '\r'))
        ++next;
    return {end, next};
}

} // namespace

CZQMTextView::CZQMTextView() : m_pCtrl(new CZQMTextCtrl(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pCtrl);
    // Giving the view the focus puts it into the component.
    setFocusProxy(m_pCtrl);
    // The view's menu, not the component's own: the request goes on to the view.
    m_pCtrl->setContextMenuPolicy(Qt::NoContextMenu);

    // With no lexer of its own the component asks for styles through SCN_STYLENEEDED, which
    // OnStyleNeeded answers.
    m_pCtrl->Send(QsciScintillaBase::SCI_SETLEXER, 0);
    m_pCtrl->Send(QsciScintillaBase::SCI_USEPOPUP, 0);
    m_pCtrl->Send(QsciScintillaBase::SCI_SETEOLMODE, QsciScintillaBase::SC_EOL_LF);
    m_pCtrl->Send(QsciScintillaBase::SCI_SETTABWIDTH, 8);
    m_pCtrl->Send(QsciScintillaBase::SCI_SETCARETWIDTH, 2);
    m_pCtrl->SendScintilla(QsciScintillaBase::SCI_SETSELBACK, 1UL, QColor(0, 255, 143));
    // Only text changes are reported. The styles and markers the view sets by itself raise no
    // SCN_MODIFIED and so do not come back as edits.
    m_pCtrl->SetModEventMask(QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT |
                             QsciScintillaBase::SC_MOD_BEFOREINSERT);
    m_pCtrl->Send(QsciScintillaBase::SCI_SETMOUSEDWELLTIME, 500);

    connect(m_pCtrl, &QsciScintillaBase::SCN_STYLENEEDED, this, &CZQMTextView::OnStyleNeeded);
    connect(m_pCtrl, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { OnUpdateUI(); });
    connect(m_pCtrl, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int, int linesAdded, int, int, int, int, int) {
                OnModified(position, type, linesAdded);
            });
    // The component's insert notifications carry no text before the insertion: typed text comes from the
    // keys.
    connect(m_pCtrl, &CZQMTextCtrl::charTyped, this, [this](char c) {
        // Undo groups are cut for typing only, not while the view itself is changing the text.
        if (m_bAutoCheck)
            OnCharTyped(c);
    });
    connect(m_pCtrl, &QsciScintillaBase::SCN_SAVEPOINTREACHED, this, [this] {
        auto* doc = qobject_cast<CMDIDocBase*>(GetDocument());
        if (!doc)
            return;
        // The component's text is back at its saved state, but bookmarks or a forced flag may
        // still count as a change; the plain title is for a document with neither.
        if (m_pCtrl->IsModified())
            doc->UpdateTitle();
        else
            doc->CDocument::SetTitle(doc->GetDisplayName());
    });
    connect(m_pCtrl, &QsciScintillaBase::SCN_SAVEPOINTLEFT, this, &CZQMTextView::UpdateDocumentTitle);
    connect(m_pCtrl, &QsciScintillaBase::SCN_DWELLSTART, this,
            [this](int position, int, int) { OnDwellStart(position); });
    connect(m_pCtrl, &QsciScintillaBase::SCN_DWELLEND, this,
            [this](int, int, int) { m_pCtrl->Send(QsciScintillaBase::SCI_CALLTIPCANCEL); });
    // The comment command of Ctrl+/ is the view's, not a component key.
    auto* comment = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Slash), m_pCtrl);
    // The key works only while the component itself has the focus, not for the whole window.
    comment->setContext(Qt::WidgetShortcut);
    connect(comment, &QShortcut::activated, this, [this] { CommentLines(true); });
    RegisterCommands();
}

CZQMTextView::~CZQMTextView() = default;

void CZQMTextView::RegisterCommands() {
    // A locked text (an encrypted unit) takes no command; a read-only one only those that change nothing.
    auto rule = [this](bool changes, std::function<bool()> more = {}) {
        // Builds the update handler of a command: it is enabled when the text is not locked, when
        // no edit lock forbids a change, and when the extra condition, if one is given, holds.
        return [this, changes, more](CCmdUI& ui) {
            ui.Enable(!IsTextLocked() && !(changes && IsEditLocked()) && (!more || more()));
        };
    };
    OnCommand(
        ID_EDIT_PASTE, [this](int) { Paste(); },
        rule(true, [this] { return m_pCtrl->Send(QsciScintillaBase::SCI_CANPASTE) != 0; }));
    OnCommand(
        ID_EDIT_UNDO, [this](int) { Undo(); }, rule(true, [this] { return m_pCtrl->isUndoAvailable(); }));
    OnCommand(
        ID_EDIT_REDO, [this](int) { Redo(); }, rule(true, [this] { return m_pCtrl->isRedoAvailable(); }));
    OnCommand(
        ID_EDIT_CUT, [this](int) { m_pCtrl->cut(); },
        rule(true, [this] { return m_pCtrl->hasSelectedText(); }));
    OnCommand(
        ID_EDIT_COPY, [this](int) { m_pCtrl->copy(); },
        rule(false, [this] { return m_pCtrl->hasSelectedText(); }));
    OnCommand(
        ID_EDIT_CLEAR, [this](int) { m_pCtrl->removeSelectedText(); }, rule(true));
    OnCommand(
        ID_EDIT_SELECT_ALL, [this](int) { m_pCtrl->selectAll(); },
        rule(false, [this] { return m_pCtrl->TextLength() > 0; }));
    // The frame's sheet opens on the page of the command: find 0, replace 1, go to 3.
    for (const auto& [id, page] : {std::pair{ID_EDIT_FIND, 0}, {ID_EDIT_REPLACE, 1}, {ID_EDIT_GOTO, 3}})
        OnCommand(id, [this, page](int) {
            // Opening the sheet ends any running lap of replace all; the next one sets a new
            // anchor.
            m_bNewSearch = true;
            if (CMainFrame* frame = theApp.GetMainFrame())
                frame->ShowFindReplace(page, m_pCtrl->selectedText());
        });
    OnCommand(
        ID_BOOKMARK_TOGGLE, [this](int) { ToggleBookmark(); }, rule(false));
    OnCommand(
        ID_BOOKMARK_NEXT, [this](int) { GotoBookmark(true); }, rule(false));
    OnCommand(
        ID_BOOKMARK_PREVIOUS, [this](int) { GotoBookmark(false); }, rule(false));
    OnCommand(
        ID_BOOKMARK_CLEAR, [this](int) { ClearBookmarks(); }, rule(false));
    OnCommand(
        ID_LINE_NUMBERS,
        [this](int) {
            CZQMTextCtrl::ToggleLineNumbers();
            UpdateLineNumberMargin();
        },
        [](CCmdUI& ui) { ui.SetCheck(CZQMTextCtrl::LineNumbersOn() ? 1 : 0); });
    for (int id : {ID_OVERWRITE, ID_INDICATOR_OVERWRITE})
        OnCommand(id, [this](int) { ToggleOverwrite(); });
    OnCommand(
        ID_FILE_PRINT, [this](int) { Print(); }, rule(false));
    OnCommand(
        ID_FILE_PRINT_PREVIEW, [this](int) { PrintPreview(); }, rule(false));
    // The component's own paste, undo and redo would skip the checking of the changed lines, so
    // its keys are sent through the view's methods.
    connect(m_pCtrl, &CZQMTextCtrl::editCommand, this, [this](int id) {
        if (id == ID_EDIT_PASTE)
            Paste();
        else if (id == ID_EDIT_UNDO)
            Undo();
        else if (id == ID_EDIT_REDO)
            Redo();
    });
}

// The document decides when it is one that knows edit locks; otherwise the component's read-only
// state does.
bool CZQMTextView::IsEditLocked() const {
    if (const auto* doc = qobject_cast<CMDIDocBase*>(GetDocument()))
        return doc->IsEditLocked();
    return m_pCtrl->isReadOnly();
}

void CZQMTextView::OnInitialUpdate() {
    // Styles and markers are set up before the base class runs its first update.
    InitEditor();
    CView::OnInitialUpdate();
}

void CZQMTextView::OnActivateView(bool activated) {
    CView::OnActivateView(activated);
    if (!activated)
        return;
    // The line number setting is shared by the editors and may have been changed from another one
    // while this view was inactive.
    UpdateLineNumberMargin();
    ShowStatusPanes();
}

void CZQMTextView::InitEditor() {
    // The component expects the key in the low 16 bits and the modifiers above them.
    for (int key : kFrameKeys)
        m_pCtrl->Send(QsciScintillaBase::SCI_CLEARCMDKEY, key + (QsciScintillaBase::SCMOD_CTRL << 16));
    SetupStyles();
    m_pCtrl->Send(QsciScintillaBase::SCI_MARKERDEFINE, CZQMTextCtrl::MARKER_BOOKMARK,
                  QsciScintillaBase::SC_MARK_ROUNDRECT);
    m_pCtrl->SendScintilla(QsciScintillaBase::SCI_MARKERSETFORE, CZQMTextCtrl::MARKER_BOOKMARK,
                           QColor(0, 255, 255));
    m_pCtrl->SendScintilla(QsciScintillaBase::SCI_MARKERSETBACK, CZQMTextCtrl::MARKER_BOOKMARK,
                           QColor(0, 255, 255));
    m_pCtrl->Send(QsciScintillaBase::SCI_MARKERDEFINE, CZQMTextCtrl::MARKER_ERROR,
                  QsciScintillaBase::SC_MARK_BACKGROUND);
    // Measured after SetupStyles, since the width depends on the line number style.
    UpdateLineNumberMargin();
}

// A size of 0 or less, or an empty font name, leaves that part of the style as it is.
void CZQMTextView::SetStyle(int style, const QColor& fore, const QColor& back, int size,
                            const QString& font) {
    m_pCtrl->SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, style, fore);
    m_pCtrl->SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, style, back);
    if (size > 0)
        m_pCtrl->Send(QsciScintillaBase::SCI_STYLESETSIZE, style, size);
    if (!font.isEmpty()) {
        const QByteArray name = CZQMTextCtrl::ToComponent(font);
        m_pCtrl->SendScintilla(QsciScintillaBase::SCI_STYLESETFONT, uintptr_t(style), name.constData());
    }
}

QString CZQMTextView::GetLineText(int line) const {
    return m_pCtrl->LineText(line);
}

int CZQMTextView::GetWordStyle(const QString&, int) {
    return IL_STYLE_DEFAULT;
}

QList<int> CZQMTextView::StyleLine(const QString& text, int state) {
    return StyleTextLine(text, state, false,
                         [this](const QString& word, int) { return GetWordStyle(word, 0); });
}

// A remembered line may have been deleted since, so numbers outside the text are ignored. A
// negative state means that the line's error mark decides.
void CZQMTextView::RestyleLine(int line, int state) {
    if (line >= 0 && line < m_pCtrl->LineCount())
        StyleText(line, GetLineText(line), state);
}

void CZQMTextView::StyleText(int line, const QString& text, int state) {
    if (text.isEmpty())
        return;
    if (state < 0)
        state = m_pCtrl->GetLineCheckState(line);
    // Three bytes per UTF-16 unit are always enough, as a surrogate pair needs 4 and has 6. The
    // buffer is then cut to what was written, because its length tells the component how many
    // bytes to style.
    QByteArray styles(text.size() * 3, Qt::Uninitialized);
    const char* limit = styles.constData() + styles.size();
    styles.truncate(StylesToBytes(text, StyleLine(text, state), styles.data(), limit) - styles.data());
    m_pCtrl->Send(QsciScintillaBase::SCI_STARTSTYLING, m_pCtrl->LineStart(line), 31);
    m_pCtrl->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, uintptr_t(styles.size()), styles.constData());
}

void CZQMTextView::OnStyleNeeded(int position) {
    // The lines are read straight from the component's buffer and styled in one call: messages per line
    // cost more than the styling itself when a large unit opens. Checking and styling a line only read
    // the text, so the buffer stays where it is until the styles are set.
    const int first = m_pCtrl->LineOf(int(m_pCtrl->Send(QsciScintillaBase::SCI_GETENDSTYLED)));
    const int last = m_pCtrl->LineOf(position);
    const int caret = m_pCtrl->CaretLine();
    const int start = m_pCtrl->LineStart(first);
    // The last line has no following line, so the range ends with the text.
    const int end = last + 1 < m_pCtrl->LineCount() ? m_pCtrl->LineStart(last + 1) : m_pCtrl->TextLength();
    if (last < first || end < start)
        return;
    const auto* bytes = reinterpret_cast<const char*>(
        m_pCtrl->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, long(start), long(end - start)));
    // The ascending order lets the loop below compare against one entry at a time instead of
    // asking the component about each line.
    QList<int> marked; // the lines that carry the error mark now, ascending
    for (int line =
             int(m_pCtrl->Send(QsciScintillaBase::SCI_MARKERNEXT, first, 1 << CZQMTextCtrl::MARKER_ERROR));
         line >= 0 && line <= last; line = int(m_pCtrl->Send(QsciScintillaBase::SCI_MARKERNEXT, line + 1,
                                                             1 << CZQMTextCtrl::MARKER_ERROR)))
        marked.append(line);
    // Kept between calls: a fresh buffer of a large unit's size costs a page fault per page.
    QByteArray& styles = m_styleBuffer;
    styles.resize(end - start);
    // Line ends are skipped by the loop and keep this style 0.
    styles.fill('\0');
    tagCheckResult result;
    const bool checking = ChecksWhileStyling();
    qsizetype at = 0;
    qsizetype nextMark = 0;
    for (int line = first; line <= last; ++line) {
        const auto [textEnd, next] = LineBreak(bytes, at, end - start);
        // Each line is read once: checked so that its error mark follows the text, then styled.
        const QString text = QString::fromUtf8(bytes + at, textEnd - at);
        const bool wasMarked = nextMark < marked.size() && marked[nextMark] == line;
        nextMark += wasMarked ? 1 : 0;
        // Without checking, the existing mark says whether the line is valid.
        const bool valid = checking ? IsLineValid(text, result) : !wasMarked;
        // Equal values mean that mark and result disagree: valid but marked, or invalid and
        // unmarked. Only then is the component asked to change the mark.
        if (valid == wasMarked)
            m_pCtrl->SetLineCheckState(line, valid ? LINE_STATE_VALID : LINE_STATE_INVALID);
        if (!text.isEmpty()) {
            // The caret's line is coloured as such even when it is invalid; its error mark is
            // still kept up to date.
            const int state = line == caret ? LINE_STATE_CARET
                              : valid       ? LINE_STATE_VALID
                                            : LINE_STATE_INVALID;
            // The limit is the end of this line's text. A malformed byte decodes to a replacement
            // character that counts as 3 bytes, and without the limit it would shift styles into
            // the next line.
            StylesToBytes(text, StyleLine(text, state), styles.data() + at, styles.constData() + textEnd);
        }
        at = next;
    }
    m_pCtrl->Send(QsciScintillaBase::SCI_STARTSTYLING, start, 31);
    m_pCtrl->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, uintptr_t(styles.size()), styles.constData());
}

bool CZQMTextView::ValidateLine(const QString&, QString& message, tagCheckResult&) {
    message.clear();
    return true;
}

bool CZQMTextView::FormatLine(QString&, const tagCheckResult&) {
    return false;
}

// Blank and empty lines are valid without asking ValidateLine, which leaves the result unfilled
// for them.
bool CZQMTextView::IsLineValid(const QString& text, tagCheckResult& result) {
    QString message;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); }) ||
           ValidateLine(text, message, result);
}

bool CZQMTextView::MarkLine(int line, const QString& text, tagCheckResult& result) {
    const bool valid = IsLineValid(text, result);
    m_pCtrl->SetLineCheckState(line, valid ? LINE_STATE_VALID : LINE_STATE_INVALID);
    return valid;
}

// Marks the line and, unless checkOnly is set, replaces a valid line by its formatted form. It
// returns false only for an invalid line, which stays as typed; a line number outside the text
// counts as valid.
bool CZQMTextView::CheckLine(int line, bool checkOnly) {
    if (line < 0 || line >= m_pCtrl->LineCount())
        return true;
    const QString text = GetLineText(line);
    tagCheckResult result;
    if (!MarkLine(line, text, result))
        return false;
    // A blank line stops here too, since it has no check result from which FormatLine could work.
    if (checkOnly || text.trimmed().isEmpty())
        return true;
    QString formatted = text;
    // Writing back an identical text would still be an edit and add a needless undo step.
    if (!FormatLine(formatted, result) || formatted == text)
        return true;
    // With the mask at 0 OnModified does not see the rewrite, so it cannot overwrite the line
    // range that Paste is working through.
    ModEventMaskScope quiet(m_pCtrl, 0);
    m_pCtrl->ReplaceRange(m_pCtrl->LineStart(line), m_pCtrl->LineEnd(line), formatted);
    return true;
}

// The column counts bytes; one beyond the text stops at the line's end.
void CZQMTextView::SetCaretInLine(int line, int column) {
    const int start = m_pCtrl->LineStart(line);
    m_pCtrl->Send(QsciScintillaBase::SCI_GOTOPOS, std::min(start + column, m_pCtrl->LineEnd(line)));
}

void CZQMTextView::OnCurrentLineChanged(int newLine, int oldLine) {
    // The rewrite of the left line moves what follows it: caret and anchor keep their line and column.
    const int caret = m_pCtrl->CaretPosition();
    const int anchor = int(m_pCtrl->Send(QsciScintillaBase::SCI_GETANCHOR));
    const int anchorLine = m_pCtrl->LineOf(anchor);
    const int caretColumn = caret - m_pCtrl->LineStart(newLine);
    const int anchorColumn = anchor - m_pCtrl->LineStart(anchorLine);
    const int length = m_pCtrl->TextLength();
    // After undo or redo the line is only checked, not rewritten.
    CheckLine(oldLine, !m_bReformatOnLeave);
    // A changed length shows that the line was rewritten. If it grew by 3 bytes, a caret at column
    // 4 of the next line has to move 3 bytes on to stay at column 4.
    if (m_pCtrl->TextLength() != length) {
        auto at = [this](int line, int column) {
            return std::min(m_pCtrl->LineStart(line) + column, m_pCtrl->LineEnd(line));
        };
        m_pCtrl->Send(QsciScintillaBase::SCI_SETSEL, at(anchorLine, anchorColumn), at(newLine, caretColumn));
    }
    // Styling a single line also moves the component's mark of how far the text is styled. It is
    // put back below, or unstyled lines before the caret's line would pass as done and others
    // would be styled again.
    const int endStyled = int(m_pCtrl->Send(QsciScintillaBase::SCI_GETENDSTYLED));
    RestyleLine(oldLine, -1);
    RestyleLine(newLine, LINE_STATE_CARET);
    m_pCtrl->Send(QsciScintillaBase::SCI_STARTSTYLING, endStyled, 31);
}

void CZQMTextView::OnUpdateUI() {
    const int caret = m_pCtrl->CaretLine();
    if (caret != m_nLastCaretLine) {
        // A negative number means that no line has been left yet, as on the first notification.
        if (m_nLastCaretLine >= 0)
            OnCurrentLineChanged(caret, m_nLastCaretLine);
        // The ban on rewriting that undo or redo set holds for one departure only.
        m_bReformatOnLeave = true;
        m_nLastCaretLine = caret;
    }
    ShowStatusPanes();
}

void CZQMTextView::OnModified(int position, int type, int linesAdded) {
    const bool undoRedo =
        (type & (QsciScintillaBase::SC_PERFORMED_UNDO | QsciScintillaBase::SC_PERFORMED_REDO)) != 0;
    if (type & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT)) {
        m_bReformatOnLeave = !undoRedo;
        // Markers move with their lines, so the list of line numbers is out of date after any
        // change in the number of lines.
        if (linesAdded != 0)
            m_pCtrl->RebuildBookmarkList();
        if (!m_bAutoCheck) {
            m_nRangeStart = m_pCtrl->LineOf(position);
            if (linesAdded > 0)
                m_nRangeEnd = m_nRangeStart + linesAdded;
            if (undoRedo) {
                // One undo step may raise several notifications; those starting on the same line
                // are merged, keeping the further end.
                auto it = m_undoRanges.find(m_nRangeStart);
                if (it == m_undoRanges.end())
                    m_undoRanges.insert(m_nRangeStart, m_nRangeEnd);
                else
                    it.value() = std::max(it.value(), m_nRangeEnd);
                m_nRangeStart = m_nRangeEnd = -1;
            }
        }
        // The margin is measured again only when the digits change: going from 98 to 99 lines
        // makes the number tested 100, which needs a third digit.
        if (m_bLineNumbers && linesAdded != 0 && DecimalDigits(m_pCtrl->LineCount() + 1) != m_nLastDigits)
            UpdateLineNumberMargin();
    }
}

// An empty undo action keeps the component from joining the next typed character to the previous
// ones.
void CZQMTextView::CloseUndoGroup() {
    m_pCtrl->Send(QsciScintillaBase::SCI_BEGINUNDOACTION);
    m_pCtrl->Send(QsciScintillaBase::SCI_ENDUNDOACTION);
}

// Splits typing into undo steps by words. State 1 is a run of spaces and 2 is anything else. "AB
// CD" is cut before the space and before the C, so undo takes back "CD", the space and "AB" in
// turn; a tab or line end always starts a step.
void CZQMTextView::OnCharTyped(char c) {
    if (c == '\t' || c == '\n' || c == '\r') {
        CloseUndoGroup();
        m_nUndoState = 2;
    } else if (c == ' ') {
        if (m_nUndoState != 1)
            CloseUndoGroup();
        m_nUndoState = 1;
    } else {
        if (m_nUndoState == 1)
            CloseUndoGroup();
        m_nUndoState = 2;
    }
}

void CZQMTextView::Paste() {
    if (IsEditLocked())
        return;
    CWaitCursor wait;
    m_bAutoCheck = false;
    // OnModified fills these in during SCI_PASTE. If nothing is pasted, or no line break comes
    // with it, the end stays at -1 and the loop below does not run.
    m_nRangeStart = m_nRangeEnd = -1;
    m_pCtrl->Send(QsciScintillaBase::SCI_BEGINUNDOACTION);
    m_pCtrl->Send(QsciScintillaBase::SCI_PASTE);
    {
        // The lines the paste ended are laid out within the same undo step.
        ModEventMaskScope quiet(m_pCtrl, 0);
        // The line on which the paste ends is left out; it is checked when the caret leaves it.
        for (int line = m_nRangeStart; line >= 0 && line < m_nRangeEnd; ++line)
            CheckLine(line, false);
    }
    m_pCtrl->Send(QsciScintillaBase::SCI_ENDUNDOACTION);
    m_bAutoCheck = true;
}

// Checks without rewriting: a new edit after an undo would throw away the steps that can still be
// redone.
void CZQMTextView::RestyleWithCheck(int first, int last) {
    for (int line = first; line <= last; ++line) {
        CheckLine(line, true);
        RestyleLine(line, line == m_pCtrl->CaretLine() ? LINE_STATE_CARET : -1);
    }
}

// Undo and redo put the caret on the line they changed; that line is not to be rewritten when the caret
// leaves it, so the move is taken here, before the caret notification would count it as the user's.
void CZQMTextView::FollowCaretAfterUndo() {
    const int caret = m_pCtrl->CaretLine();
    if (caret == m_nLastCaretLine)
        return;
    if (m_nLastCaretLine >= 0) {
        CheckLine(m_nLastCaretLine, true);
        RestyleLine(m_nLastCaretLine, -1);
    }
    // OnUpdateUI now sees no change of line. It therefore does not lift the ban on rewriting, and
    // the undone line stays as it is when the caret leaves it.
    m_nLastCaretLine = caret;
}

void CZQMTextView::UndoRedo(unsigned int message) {
    if (IsEditLocked())
        return;
    m_undoRanges.clear();
    m_bAutoCheck = false;
    const int endStyled = int(m_pCtrl->Send(QsciScintillaBase::SCI_GETENDSTYLED));
    m_pCtrl->Send(message);
    FollowCaretAfterUndo();
    for (auto it = m_undoRanges.cbegin(); it != m_undoRanges.cend(); ++it)
        RestyleWithCheck(it.key(), it.value() <= 0 ? it.key() : it.value() - 1);
    m_pCtrl->Send(QsciScintillaBase::SCI_STARTSTYLING, endStyled, 31);
    m_bAutoCheck = true;
    m_undoRanges.clear();
}

void CZQMTextView::Undo() {
    UndoRedo(QsciScintillaBase::SCI_UNDO);
}

void CZQMTextView::Redo() {
    UndoRedo(QsciScintillaBase::SCI_REDO);
}

// Shows why a marked line is invalid while the mouse rests on it. A negative position means that
// the mouse is not over text.
void CZQMTextView::OnDwellStart(int position) {
    if (position < 0)
        return;
    const int line = m_pCtrl->LineOf(position);
    if (m_pCtrl->GetLineCheckState(line) != LINE_STATE_INVALID)
        return;
    QString message;
    tagCheckResult result;
    // The mark holds no message, so the line is validated again to get one; if it has become
    // valid, no tip appears.
    if (ValidateLine(GetLineText(line), message, result))
        return;
    const QByteArray tip = CZQMTextCtrl::ToComponent(message.trimmed());
    m_pCtrl->SendScintilla(QsciScintillaBase::SCI_CALLTIPSHOW, uintptr_t(position), tip.constData());
}

void CZQMTextView::CommentLines(bool) {}

// Takes a zero-based line, unfolds it if hidden, scrolls to it and selects it.
void CZQMTextView::GotoLine(int line) {
    m_pCtrl->Send(QsciScintillaBase::SCI_ENSUREVISIBLEENFORCEPOLICY, line);
    SelectLine(line);
}

void CZQMTextView::SelectLine(int line) {
    // The anchor goes to the line's end and the caret to its start, so the view scrolls to the
    // beginning of a long line.
    m_pCtrl->Send(QsciScintillaBase::SCI_SETSEL, m_pCtrl->LineEnd(line), m_pCtrl->LineStart(line));
    m_pCtrl->Send(QsciScintillaBase::SCI_SCROLLCARET);
}

void CZQMTextView::UpdateDocumentTitle() {
    if (auto* doc = qobject_cast<CMDIDocBase*>(GetDocument()))
        doc->UpdateTitle();
}

void CZQMTextView::ToggleBookmark() {
    const int line = m_pCtrl->CaretLine();
    // SCI_MARKERGET returns all markers of the line as bits, so the bookmark has to be picked out.
    if (m_pCtrl->Send(QsciScintillaBase::SCI_MARKERGET, line) & (1 << CZQMTextCtrl::MARKER_BOOKMARK))
        m_pCtrl->MarkerDelete(line, CZQMTextCtrl::MARKER_BOOKMARK);
    else
        m_pCtrl->MarkerAdd(line, CZQMTextCtrl::MARKER_BOOKMARK);
    GotoLine(line);
    // A bookmark counts towards the modified state, so the title may have to change.
    UpdateDocumentTitle();
}

void CZQMTextView::GotoBookmark(bool next) {
    const int caret = m_pCtrl->CaretLine();
    // The search starts one line away from the caret, or a bookmark on the caret's own line would
    // be found each time. It does not wrap; with no further bookmark the caret stays.
    const int line = next ? int(m_pCtrl->Send(QsciScintillaBase::SCI_MARKERNEXT, caret + 1,
                                              1 << CZQMTextCtrl::MARKER_BOOKMARK))
                          : int(m_pCtrl->Send(QsciScintillaBase::SCI_MARKERPREVIOUS, caret - 1,
                                              1 << CZQMTextCtrl::MARKER_BOOKMARK));
    if (line >= 0)
        GotoLine(line);
}

void CZQMTextView::ClearBookmarks() {
    m_pCtrl->MarkerDeleteAll(CZQMTextCtrl::MARKER_BOOKMARK);
    UpdateDocumentTitle();
}

void CZQMTextView::ToggleOverwrite() {
    m_pCtrl->setOverwriteMode(!m_pCtrl->overwriteMode());
    ShowStatusPanes();
}

void CZQMTextView::UpdateLineNumberMargin() {
    CResourceCenter::GetData(u"bLineNumber"_qs, m_bLineNumbers);
    // Kept so that OnModified can tell when the margin has become too narrow or too wide.
    m_nLastDigits = DecimalDigits(m_pCtrl->LineCount() + 1);
    int width = 0;
    if (m_bLineNumbers) {
        const int nine = int(m_pCtrl->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH,
                                                    uintptr_t(QsciScintillaBase::STYLE_LINENUMBER), "9"));
        // Leaves room for one digit more than needed: 250 lines make 251, three digits, and so a
        // width of four nines. With line numbers off the width stays 0 and hides the margin.
        width = nine * (m_nLastDigits + 1);
    }
    m_pCtrl->Send(QsciScintillaBase::SCI_SETMARGINTYPEN, 0, QsciScintillaBase::SC_MARGIN_NUMBER);
    m_pCtrl->Send(QsciScintillaBase::SCI_SETMARGINWIDTHN, 0, width);
}

void CZQMTextView::ShowStatusPanes() {
    m_pCtrl->ShowStatusPanes(GetParentFrame());
}
