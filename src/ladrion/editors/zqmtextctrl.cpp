/*
 * Extends the Scintilla component with what the text views share: markers, modified state, text
 * access by position, status panes and key routing. Marker changes made through MarkerAdd,
 * MarkerDelete and MarkerDeleteAll keep the bookmark list in step, and its difference from the
 * saved list feeds IsModified. Positions count the component's bytes, while callers pass and
 * receive QString, so the text functions convert on the way in and out.
 */
#include "ladrion/editors/zqmtextctrl.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/statusbar.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/core/textbasedata.h"
#include "platform/formatter.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"

#include <QColor>
#include <QKeyEvent>
#include <QScreen>

CZQMTextCtrl::CZQMTextCtrl(QWidget* parent) : QsciScintilla(parent) {
    setUtf8(true);
}

// Compares the lists as sets, so order does not matter: 3, 7 against 7, 3 is unchanged. This
// relies on neither list holding a line twice.
void CZQMTextCtrl::UpdateBookmarksChanged() {
    bool changed = m_currentBookmarks.size() != m_savedBookmarks.size();
    for (int line : m_currentBookmarks)
        changed = changed || !m_savedBookmarks.contains(line);
    m_bBookmarksChanged = changed;
}

void CZQMTextCtrl::MarkerDeleteAll(int marker) {
    Send(SCI_MARKERDELETEALL, marker);
    // The companions are a bit mask of marker numbers that accompany the error marker: a mask of 9
    // removes markers 0 and 3 too. For other markers the loop condition fails at once.
    for (int companion = 0; marker == MARKER_ERROR && companion < 32; ++companion) {
        if (m_nErrorCompanions & (1 << companion))
            Send(SCI_MARKERDELETEALL, companion);
    }
    if (marker == MARKER_BOOKMARK)
        m_currentBookmarks.clear();
    UpdateBookmarksChanged();
}

void CZQMTextCtrl::MarkerDelete(int line, int marker) {
    Send(SCI_MARKERDELETE, line, marker);
    for (int companion = 0; marker == MARKER_ERROR && companion < 32; ++companion) {
        if (m_nErrorCompanions & (1 << companion))
            Send(SCI_MARKERDELETE, line, companion);
    }
    if (marker == MARKER_BOOKMARK)
        m_currentBookmarks.removeAll(line);
    UpdateBookmarksChanged();
}

// Scintilla returns a negative handle when it cannot add the marker; then neither the companions
// nor the bookmark list are touched.
int CZQMTextCtrl::MarkerAdd(int line, int marker) {
    const int handle = int(Send(SCI_MARKERADD, line, marker));
    if (marker == MARKER_ERROR && handle >= 0 && m_nErrorCompanions)
        Send(SCI_MARKERADDSET, line, m_nErrorCompanions);
    // Scintilla accepts the same marker twice on a line, but the list must hold the line once.
    if (marker == MARKER_BOOKMARK && handle >= 0 && !m_currentBookmarks.contains(line))
        m_currentBookmarks.append(line);
    UpdateBookmarksChanged();
    return handle;
}

// SCI_MARKERNEXT also tests the line it is given, so the search resumes at line + 1 and ends at
// -1. With mask 6, a line carrying kinds 2 and 3 stores only kind 2.
void CZQMTextCtrl::StoreMarkers(CTextBaseData& data, int mask) const {
    for (int line = int(Send(SCI_MARKERNEXT, 0, mask)); line >= 0;
         line = int(Send(SCI_MARKERNEXT, line + 1, mask))) {
        const long markers = Send(SCI_MARKERGET, line) & mask;
        for (int kind = 0; kind < 32; ++kind) {
            if (markers & (1L << kind))
                data.AddMarker(line, kind);
        }
    }
}

// Goes through MarkerAdd so that bookmarks enter the list and error markers regain their
// companions. Markers already shown are not cleared first.
void CZQMTextCtrl::ShowMarkers(const CTextBaseData& data) {
    for (int i = 0; i < data.MarkerCount(); ++i) {
        int line = 0;
        int kind = 0;
        if (data.GetMarker(i, line, kind))
            MarkerAdd(line, kind);
    }
}

int CZQMTextCtrl::GetLineCheckState(int line) const {
    return (Send(SCI_MARKERGET, line) & (1 << MARKER_ERROR)) ? 2 : 1;
}

// The current state is checked first because a second error marker would stack on the first, and
// one deletion would then leave the line marked. States other than 1 and 2 change nothing.
void CZQMTextCtrl::SetLineCheckState(int line, int state) {
    const bool marked = GetLineCheckState(line) == 2;
    if (state == 1 && marked)
        MarkerDelete(line, MARKER_ERROR);
    else if (state == 2 && !marked)
        MarkerAdd(line, MARKER_ERROR);
}

// A width of 0 hides the caret while the component is read-only.
void CZQMTextCtrl::UpdateCaretWidth() {
    Send(SCI_SETCARETWIDTH, isReadOnly() ? 0 : 2);
}

void CZQMTextCtrl::SetTextQuiet(const QString& text) {
    ModEventMaskScope quiet(this, 0);
    const QByteArray bytes = ToComponent(text);
    SendScintilla(SCI_SETTEXT, 0UL, bytes.constData());
}

// The text is set before the component becomes read-only, since Scintilla refuses changes after
// that. Emptying the undo buffer keeps undo from bringing back the previous content.
void CZQMTextCtrl::ShowProtectedNotice() {
    SetTextQuiet(g_language.GetString(u"210373"_qs, 1));
    Send(SCI_EMPTYUNDOBUFFER);
    setReadOnly(true);
    UpdateCaretWidth();
}

void CZQMTextCtrl::RebuildBookmarkList() {
    m_currentBookmarks.clear();
    for (int line = int(Send(SCI_MARKERNEXT, 0, 1 << MARKER_BOOKMARK)); line >= 0;
         line = int(Send(SCI_MARKERNEXT, line + 1, 1 << MARKER_BOOKMARK)))
        m_currentBookmarks.append(line);
    UpdateBookmarksChanged();
}

// The current bookmarks become the new baseline only when the caller reports an unmodified state.
void CZQMTextCtrl::SaveBookmarkState(bool modified) {
    if (modified)
        return;
    m_savedBookmarks = m_currentBookmarks;
    m_bBookmarksChanged = false;
}

bool CZQMTextCtrl::IsModified() const {
    return m_bForcedModified || Send(SCI_GETMODIFY) != 0 || m_bBookmarksChanged;
}

QString CZQMTextCtrl::RangeText(int start, int end) const {
    if (end <= start)
        return {};
    // Scintilla writes a terminating zero after the text, hence the extra byte: the range 5 to 9
    // needs 5 bytes, of which 4 are kept.
    QByteArray bytes(end - start + 1, Qt::Uninitialized);
    SendScintilla(SCI_GETTEXTRANGE, long(start), long(end), bytes.data());
    bytes.truncate(end - start);
    return FromComponent(bytes);
}

QString CZQMTextCtrl::LineText(int line) const {
    return RangeText(LineStart(line), LineEnd(line));
}

// Returns the end of the inserted text in bytes, not characters: 3 bytes placed at 10 give 13. An
// empty text deletes the range and returns start.
int CZQMTextCtrl::ReplaceRange(int start, int end, const QString& text) {
    const QByteArray bytes = ToComponent(text);
    Send(SCI_SETTARGETSTART, start);
    Send(SCI_SETTARGETEND, end);
    SendScintilla(SCI_REPLACETARGET, uintptr_t(bytes.size()), bytes.constData());
    return start + int(bytes.size());
}

QByteArray CZQMTextCtrl::LineBytes(int line) const {
    return ToComponent(LineText(line));
}

QString CZQMTextCtrl::PositionPaneText() const {
    const int caret = CaretPosition();
    const int line = LineOf(caret);
    // Both numbers count from one: a caret at 25 in a line starting at 20 shows column 6. The
    // column counts bytes, so a multi-byte character advances it by more than one.
    return platform::FormatText(g_language.GetString(u"222"_qs, 1), line + 1, caret - LineStart(line) + 1);
}

QString CZQMTextCtrl::OverwritePaneText() const {
    return g_language.GetString(overwriteMode() ? u"210343"_qs : u"210342"_qs, 1);
}

void CZQMTextCtrl::ShowStatusPanes(const QWidget* frame) const {
    CMainFrame* main = theApp.GetMainFrame();
    CMainStatusBar* bar = main ? main->GetStatusBar() : nullptr;
    // The status bar is shared by the frames, so only the view in the active one may write to it.
    if (!bar || !frame || GetDocManager().GetActiveFrame() != frame)
        return;
    // Indicator i belongs to pane i + 1, as pane 0 has no indicator; the loop therefore stops one
    // short of the pane count.
    for (int i = 0; i < CMainStatusBar::kPaneCount - 1; ++i) {
        if (CMainStatusBar::kIndicators[size_t(i)] == kIndicatorPosition)
            bar->SetPaneText(i + 1, PositionPaneText());
        else if (CMainStatusBar::kIndicators[size_t(i)] == kIndicatorOverwrite)
            bar->SetPaneText(i + 1, OverwritePaneText());
    }
}

bool CZQMTextCtrl::LineNumbersOn() {
    // Line numbers count as on if GetData leaves this starting value untouched.
    int on = 1;
    CResourceCenter::GetData(u"bLineNumber"_qs, on);
    return on != 0;
}

void CZQMTextCtrl::ToggleLineNumbers() {
    CResourceCenter::m_pSimpleDatas->SetValue(u"bLineNumber"_qs, LineNumbersOn() ? 0 : 1);
}

void CZQMTextCtrl::KeepSheetAwayFromSelection(QWidget* sheet) const {
    if (!sheet || !sheet->isVisible())
        return;
    const int selStart = int(Send(SCI_GETSELECTIONSTART));
    const QPoint point = viewport()->mapToGlobal(QPoint(int(Send(SCI_POINTXFROMPOSITION, 0, selStart)),
                                                        int(Send(SCI_POINTYFROMPOSITION, 0, selStart))));
    const QRect rect = sheet->frameGeometry();
    if (!rect.contains(point))
        return;
    // Above the selection is tried first: a sheet 300 high with the selection at y 500 moves to
    // 500 - 20 - 300 = 180.
    if (rect.height() < point.y()) {
        sheet->move(rect.x(), point.y() - 20 - rect.height());
        return;
    }
    const QScreen* screen = sheet->screen();
    // Below is used only if the whole sheet fits on the screen; otherwise it stays where it is.
    if (screen && point.y() + 40 + rect.height() <= screen->availableGeometry().bottom())
        sheet->move(rect.x(), point.y() + 40);
}

void CZQMTextCtrl::keyPressEvent(QKeyEvent* event) {
    // Paste, undo and redo are emitted as commands and never reach the component from here, so a
    // receiver of editCommand has to carry them out.
    static constexpr struct {
        QKeySequence::StandardKey key;
        int id;
    } kRouted[] = {{QKeySequence::Paste, 57637}, {QKeySequence::Undo, 57643}, {QKeySequence::Redo, 57644}};
    for (const auto& routed : kRouted) {
        if (event->matches(routed.key)) {
            emit editCommand(routed.id);
            event->accept();
            return;
        }
    }
    // The signal goes out before the base class handles the key, so receivers still see the text
    // without the new character. Characters outside Latin-1 arrive as 0.
    if (!event->text().isEmpty() && !isReadOnly())
        emit charTyped(event->text().at(0).toLatin1());
    QsciScintilla::keyPressEvent(event);
}
