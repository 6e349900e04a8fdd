/*
 * Edits, checks, searches and prints the data block's text. Leaving a line with Enter in insert
 * mode sends it through the verifier, which either marks it invalid or supplies the parts from
 * which the line is laid out again in columns. Keys are caught by an event filter on the editor
 * control, and a read-only control passes them on untouched. Find and replace requests first
 * adjust the caret or selection here and then mostly go on to the base class. Printing turns the
 * whole text into a list of lines before the first page is drawn, so that the pages can be
 * counted.
 */
#include "ladrion/editors/dbview.h"

#include "ladrion/editors/dbdoc.h"
#include "ladrion/editors/dblexer.h"
#include "ladrion/editors/illine.h"
#include "ladrion/editors/textmenus.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/core/texthelpers.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {

constexpr int kRegisterWidth = 8;
constexpr int kCommentColumn = 28;
const QString kOverwriteSetting = QStringLiteral("bILOvrMode");

// An empty operand gives a null character, which matches neither letter.
bool IsRegister(const QString& operand) {
    const QChar first = operand.isEmpty() ? QChar() : operand[0].toUpper();
    return first == u'D' || first == u'R';
}

} // namespace

// Operands "d100", "1", "2" with a comment become "D100", padding to column 8, "1, 2", padding to
// column 28 and the comment. Without a leading register the first eight columns stay blank, so the
// values of successive lines align. A line without operands is its comment alone, unindented.
QString FormatDBLine(const QString& text, const tagCheckResult& result) {
    // The comment as typed from its "//"; one the verifier found in another form is written after "// ".
    QString comment;
    if (const qsizetype slash = text.indexOf(u"//"); slash >= 0)
        comment = text.mid(slash).trimmed();
    else if (!result.strComment.isEmpty())
        comment = u"// "_qs + result.strComment;
    QString line;
    if (result.lstOperands.isEmpty()) {
        line = comment;
    } else {
        const QStringList& operands = result.lstOperands;
        const bool hasRegister = IsRegister(operands[0]);
        line =
            hasRegister ? operands[0].toUpper().leftJustified(kRegisterWidth) : QString(kRegisterWidth, u' ');
        line += operands.mid(hasRegister ? 1 : 0).join(u", "_qs);
        if (!comment.isEmpty())
            line = line.leftJustified(kCommentColumn) + comment;
    }
    // Padding and separators can make the line longer than what was typed, so the limit that
    // CheckLine applies before the check is applied again.
    g_fSafeBreakLine(line, kMaxDBLineLength);
    return line;
}

CDBView::CDBView() : m_font(kDefaultFace, kDefaultPoints) {
    int overwrite = 0;
    CResourceCenter::GetData(kOverwriteSetting, overwrite);
    // Restores the mode that ToggleOverwrite stored.
    GetCtrl()->setOverwriteMode(overwrite != 0);
    // The keys go to the control, not to this view, so eventFilter is the place where Enter and
    // Insert are seen first.
    GetCtrl()->installEventFilter(this);
    // Before any text arrives: marks restored with the text bring their sign.
    GetCtrl()->SetErrorCompanions(1 << CZQMTextCtrl::MARKER_ERROR_SIGN);
    // Delete as the key does: the selection, else the character after the caret.
    OnCommand(
        ID_EDIT_CLEAR, [this](int) { GetCtrl()->Send(QsciScintillaBase::SCI_CLEAR); },
        [this](CCmdUI& ui) { ui.Enable(!IsEditLocked()); });
}

CDBView::~CDBView() = default;

CDBDoc* CDBView::GetDBDoc() const {
    return qobject_cast<CDBDoc*>(GetDocument());
}

void CDBView::OnActivateView(bool activated) {
    if (activated) {
        // The lock can change while another view is active, so it is read again here; eventFilter
        // and the replace request go by the control's read-only state.
        GetCtrl()->setReadOnly(IsEditLocked());
        GetCtrl()->UpdateCaretWidth();
    }
    CZQMTextView::OnActivateView(activated);
}

// The order matters: SCI_STYLECLEARALL copies the default style over all the others, so the font
// has to be set before it and the lexer colours after it.
void CDBView::SetupStyles() {
    CZQMTextCtrl* ctrl = GetCtrl();
    SetStyle(QsciScintillaBase::STYLE_DEFAULT, Qt::black, Qt::white, m_font.pointSize(), m_font.family());
    ctrl->Send(QsciScintillaBase::SCI_STYLESETBOLD, QsciScintillaBase::STYLE_DEFAULT, m_font.bold() ? 1 : 0);
    ctrl->Send(QsciScintillaBase::SCI_STYLESETITALIC, QsciScintillaBase::STYLE_DEFAULT,
               m_font.italic() ? 1 : 0);
    ctrl->Send(QsciScintillaBase::SCI_STYLESETUNDERLINE, QsciScintillaBase::STYLE_DEFAULT,
               m_font.underline() ? 1 : 0);
    ctrl->Send(QsciScintillaBase::SCI_STYLECLEARALL);
    dblexer::Apply(ctrl);
}

void CDBView::SetFont(const QString& face, int points, bool italic, bool bold, bool underline,
                      bool strikeOut) {
    m_font = QFont(face, points);
    m_font.setItalic(italic);
    m_font.setBold(bold);
    m_font.setUnderline(underline);
    // SetupStyles passes no strike-out to the editor; it is kept in m_font, which printing uses.
    m_font.setStrikeOut(strikeOut);
    SetupStyles();
    UpdateLineNumberMargin();
}

// A verifier set on the view takes precedence over the application's.
bool CDBView::ValidateLine(const QString& text, QString& message, tagCheckResult& result) {
    return ValidateILLine(text, m_pVerifier ? m_pVerifier : theApp.GetDBVerifier(), message, result);
}

bool CDBView::FormatLine(QString& text, const tagCheckResult& result) {
    text = FormatDBLine(text, result);
    return true;
}

// False means only that the verifier rejected the line. A line number out of range or a locked
// text also gives true, without a check. With checkOnly the marks are updated but the text stays
// as typed.
bool CDBView::CheckLine(int line, bool checkOnly) {
    CZQMTextCtrl* ctrl = GetCtrl();
    if (line < 0 || line >= ctrl->LineCount() || IsEditLocked())
        return true;
    const QString text = GetLineText(line);
    if (g_fIsBlankString(text))
        ctrl->SetLineCheckState(line, LINE_STATE_VALID);
    // The check works on a copy, and the original is kept to tell below whether the line has to be
    // replaced at all.
    QString checked = text;
    g_fSafeBreakLine(checked, kMaxDBLineLength);
    QString message;
    tagCheckResult result;
    if (!ValidateLine(checked, message, result)) {
        ctrl->SetLineCheckState(line, LINE_STATE_INVALID);
        return false;
    }
    ctrl->SetLineCheckState(line, LINE_STATE_VALID);
    if (!checkOnly && FormatLine(checked, result) && checked != text) {
        ModEventMaskScope quiet(ctrl, 0);
        ctrl->ReplaceRange(ctrl->LineStart(line), ctrl->LineEnd(line), checked);
    }
    return true;
}

// In overwrite mode Enter only moves down, adding a line at the end of the text, and checks
// nothing. In insert mode it breaks the line and checks the part left behind.
void CDBView::OnEnter() {
    CZQMTextCtrl* ctrl = GetCtrl();
    const int line = ctrl->CaretLine();
    if (ctrl->overwriteMode()) {
        if (line + 1 < ctrl->LineCount()) {
            ctrl->Send(QsciScintillaBase::SCI_LINEDOWN);
            return;
        }
        ctrl->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, ulong(ctrl->LineEnd(line)), "\n");
        // Inserting text at the caret leaves the caret in front of it, so the move to the new line
        // is made explicitly.
        ctrl->Send(QsciScintillaBase::SCI_GOTOPOS, ctrl->LineStart(line + 1));
        return;
    }
    // Groups the line break and the new layout of the line, so one undo takes back both.
    ctrl->Send(QsciScintillaBase::SCI_BEGINUNDOACTION);
    ctrl->Send(QsciScintillaBase::SCI_NEWLINE);
    // The line number was taken before the break, so this is the line being left and not the new
    // one.
    CheckLine(line, false);
    ctrl->Send(QsciScintillaBase::SCI_ENDUNDOACTION);
}

// Returning true consumes the key, so the control does not handle it a second time. Everything
// else goes on to the base class, including Enter or Insert with Shift, Ctrl or Alt.
bool CDBView::eventFilter(QObject* watched, QEvent* event) {
    CZQMTextCtrl* ctrl = GetCtrl();
    if (watched != ctrl || ctrl->isReadOnly())
        return CZQMTextView::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's Enter carries the keypad modifier; without removing it, it would not count
        // as a plain Enter.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
            OnEnter();
            return true;
        }
        if (key->key() == Qt::Key_Insert && modifiers == Qt::NoModifier) {
            ToggleOverwrite();
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease) {
        // A line emptied of what was wrong with it loses the marks at once.
        const int line = ctrl->CaretLine();
        const QString text = ctrl->LineText(line);
        if ((text.isEmpty() || text == u"\t") && ctrl->GetLineCheckState(line) == LINE_STATE_INVALID) {
            ctrl->SetLineCheckState(line, LINE_STATE_VALID);
            RestyleLine(line, LINE_STATE_CARET);
        }
    }
    return CZQMTextView::eventFilter(watched, event);
}

void CDBView::ToggleOverwrite() {
    CZQMTextView::ToggleOverwrite();
    // Stored at once, so the next view created starts in the same mode.
    CResourceCenter::m_pSimpleDatas->SetValue(kOverwriteSetting, GetCtrl()->overwriteMode() ? 1 : 0);
}

void CDBView::GotoLineColumn(int line, int column) {
    CZQMTextCtrl* ctrl = GetCtrl();
    // A line beyond either end goes to the nearest existing line, so a stale position still lands
    // in the text.
    line = std::clamp(line, 0, ctrl->LineCount() - 1);
    ctrl->Send(QsciScintillaBase::SCI_ENSUREVISIBLEENFORCEPOLICY, line);
    SetCaretInLine(line, std::max(0, column));
    ctrl->Send(QsciScintillaBase::SCI_SCROLLCARET);
}

// Moves a caret standing inside an occurrence to the edge from which the coming search will find
// it. With "D100" at column 4 and the caret at column 6, a search down starts from 4 and one up
// from 8. A caret at either edge stays put, which lets repeated searches advance.
void CDBView::LeaveOccurrence(const QString& find, bool down, bool matchCase) {
    CZQMTextCtrl* ctrl = GetCtrl();
    if (find.isEmpty())
        return;
    const int caret = ctrl->CaretPosition();
    const int lineStart = ctrl->LineStart(ctrl->LineOf(caret));
    const QString text = ctrl->LineText(ctrl->LineOf(caret));
    // Scintilla positions count bytes, while the search below counts characters, so the column is
    // measured on the decoded text.
    const qsizetype column = ctrl->RangeText(lineStart, caret).size();
    const Qt::CaseSensitivity sensitivity = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype at = text.indexOf(find, 0, sensitivity); at >= 0 && at < column;
         at = text.indexOf(find, at + 1, sensitivity)) {
        if (column < at + find.size()) {
            const qsizetype to = down ? at : at + find.size();
            // Back from characters to bytes by encoding the part of the line before the target.
            const int position = lineStart + int(CZQMTextCtrl::ToComponent(text.left(to)).size());
            ctrl->Send(QsciScintillaBase::SCI_SETSEL, position, position);
            return;
        }
    }
}

// Tells whether the selection is the text to replace, so that a replace does not overwrite
// something merely selected.
bool CDBView::SelectionMatches(const QString& find, bool matchCase, bool wholeWord) const {
    CZQMTextCtrl* ctrl = GetCtrl();
    if (find.isEmpty() ||
        ctrl->selectedText().compare(find, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) != 0)
        return false;
    if (!wholeWord)
        return true;
    // The text's start and end count as delimiters.
    const int start = int(ctrl->Send(QsciScintillaBase::SCI_GETSELECTIONSTART));
    const int end = int(ctrl->Send(QsciScintillaBase::SCI_GETSELECTIONEND));
    // Positions are in bytes, and four are enough for the longest UTF-8 character. Only the
    // character touching the selection is examined on each side.
    const QString before = ctrl->RangeText(std::max(0, start - 4), start);
    const QString after = ctrl->RangeText(end, std::min(ctrl->TextLength(), end + 4));
    return (before.isEmpty() || dblexer::IsDelimiter(before.back())) &&
           (after.isEmpty() || dblexer::IsDelimiter(after.front()));
}

// Returning 1 ends the request here; the other paths leave the actual search or replacement to the
// base class.
int CDBView::OnFindReplaceRequest(int request, const FindSheetRequest& texts) {
    CZQMTextCtrl* ctrl = GetCtrl();
    switch (request) {
    case FindSheetRequest::FIND_NEXT:
        LeaveOccurrence(texts.find, texts.down, texts.matchCase);
        break;
    case FindSheetRequest::REPLACE: {
        if (ctrl->isReadOnly())
            return 1;
        // A selection that is not the text to replace is only searched past.
        if (!SelectionMatches(texts.find, texts.matchCase, texts.wholeWord)) {
            // Collapses the selection to its far edge in the search direction, so the search goes
            // on behind it.
            const int at = int(ctrl->Send(texts.down ? QsciScintillaBase::SCI_GETSELECTIONEND
                                                     : QsciScintillaBase::SCI_GETSELECTIONSTART));
            ctrl->Send(QsciScintillaBase::SCI_SETSEL, at, at);
            LeaveOccurrence(texts.find, texts.down, texts.matchCase);
        }
        break;
    }
    case FindSheetRequest::REPLACE_ALL: {
        const int count =
            ReplaceAllText(texts.find, texts.replace, texts.down, texts.matchCase, texts.wholeWord);
        // The caret goes to the start of the text even when nothing was replaced.
        ctrl->Send(QsciScintillaBase::SCI_GOTOPOS, 0);
        if (texts.reportCount && count > 0)
            platform::MessageBoxByKey(u"210248"_qs, platform::MB_OK, count);
        return 1;
    }
    default:
        break;
    }
    return CZQMTextView::OnFindReplaceRequest(request, texts);
}

void CDBView::PrepareHeaderLines() {
    const CDBDoc* doc = GetDBDoc();
    // The two empty strings put space between the heading and the text. The lines are appended to
    // whatever the list already holds.
    m_headerLines << platform::FormatText(Text("210249"), theApp.GetProjectFileName())
                  << platform::FormatText(Text("210250"),
                                          doc ? theApp.GetFileDisplayName(doc->GetFileId()) : QString())
                  << QString() << QString();
}

// Two line heights are held back at the foot for the page number: a page height of 1000 with lines
// of 20 gives 48 lines. At least one line is kept, since PrintTo divides by the result. The
// painter's font must be set before this is called.
void CDBView::LayoutPrint(QPainter& painter, const QRect& page) {
    const int height = std::max(1, painter.fontMetrics().boundingRect(u"中文"_qs).height());
    m_nLinesPerPage = std::max(1, page.height() / height - 2);
}

void CDBView::BuildPrintLines(QPainter& painter, const QRect& page) {
    // The heading is part of the running lines, so it is printed once, at the top of the first
    // page.
    m_printLines = m_headerLines;
    const QFontMetrics metrics = painter.fontMetrics();
    // The piece length is estimated from the width of "A": a page 800 wide with characters of 8
    // gives 100, and a line of 250 such characters is split into 100, 100 and 50.
    const int perPiece = std::max(1, page.width() / std::max(1, metrics.horizontalAdvance(u'A')));
    CZQMTextCtrl* ctrl = GetCtrl();
    for (int line = 0; line < ctrl->LineCount(); ++line) {
        QString text = ctrl->LineText(line);
        text.replace(u'\t', u"    "_qs);
        // An empty line has no width and passes here as one printed line, so blank lines keep
        // their place.
        if (metrics.horizontalAdvance(text) <= page.width()) {
            m_printLines << text;
            continue;
        }
        for (qsizetype at = 0; at < text.size(); at += perPiece)
            m_printLines << text.mid(at, perPiece);
    }
}

bool CDBView::PrintTo(QPrinter* printer) {
    // Stays 0 when preparation or the painter fails, so a count of 0 goes with a result of false.
    m_nPageCount = 0;
    if (!PreparePrinting(printer))
        return false;
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    // Comes before the layout, as both the line height and the line splitting measure with the
    // painter's font.
    painter.setFont(m_font);
    const QRect page = painter.viewport().adjusted(kPrintMargin, kPrintMargin, -kPrintMargin, -kPrintMargin);
    LayoutPrint(painter, page);
    BuildPrintLines(painter, page);
    const int lines = int(m_printLines.size());
    // Rounded up, so 100 lines at 48 per page need 147 / 48 = 3 pages.
    m_nPageCount = std::max(1, (lines + m_nLinesPerPage - 1) / m_nLinesPerPage);
    const int height = std::max(1, painter.fontMetrics().boundingRect(u"中文"_qs).height());
    for (int number = 1; number <= m_nPageCount; ++number) {
        // Starting the painter has already opened the first page.
        if (number > 1)
            printer->newPage();
        const int first = (number - 1) * m_nLinesPerPage;
        // The last page can be short, so the loop stops at the end of the lines.
        for (int i = first; i < std::min(lines, first + m_nLinesPerPage); ++i)
            painter.drawText(QRect(page.left(), page.top() + (i - first) * height, page.width(), height),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_printLines[i]);
        // Uses the space LayoutPrint held back, so the page number does not run into the text.
        painter.drawText(QRect(page.left(), page.bottom() - height, page.width(), height), Qt::AlignHCenter,
                         platform::FormatText(Text("210252"), number));
    }
    painter.end();
    return true;
}

void CDBView::contextMenuEvent(QContextMenuEvent* event) {
    if (QMenu* menu = GetEditorContextMenu(kDBContextMenu))
        TrackContextMenu(*menu, event->globalPos(), this);
}
