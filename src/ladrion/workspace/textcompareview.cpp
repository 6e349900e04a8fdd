/*
 * Shows one side of a text compare in a read-only Scintilla editor, coloured by a difference byte
 * per line. CreatePair loads both files, compares them, gives both panes the same bytes and links
 * them as partners; OnInitialUpdate then puts the text into the editor and colours it, so text and
 * marks have to be set before it. From there, stepping to a difference selects the same line on
 * both sides, and scrolling one pane moves the other.
 */
#include "ladrion/workspace/textcompareview.h"

#include "ladrion/workspace/comparedetailview.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/ildata.h"
#include "baslet/core/projectrecords.h"
#include "platform/messagebox.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>

namespace {

// The component's colours are 0x00BBGGRR.
constexpr long Rgb(int r, int g, int b) {
    // Red is the low byte: Rgb(255, 192, 0) gives 0x00C0FF.
    return long(r) | (long(g) << 8) | (long(b) << 16);
}

constexpr long kTextColour = Rgb(33, 33, 33);
constexpr long kCaretLineColour = Rgb(240, 240, 240);
// Styles 0 to 3 stand for the difference bytes.
constexpr long kDiffColours[] = {kTextColour, Rgb(255, 0, 0), Rgb(255, 192, 0), Rgb(192, 0, 192)};

} // namespace

CTextCompareView::CTextCompareView(QWidget* parent) : CView(parent), m_pCtrl(new QsciScintilla(this)) {
    setFocusProxy(m_pCtrl);
    // Copy stays; everything that would change or print the text does nothing here.
    OnCommand(
        ID_EDIT_COPY, [this](int) { m_pCtrl->copy(); },
        [this](CCmdUI& ui) { ui.Enable(m_pCtrl->hasSelectedText()); });
    for (const int id : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_EDIT_CLEAR, ID_EDIT_CUT, ID_EDIT_PASTE,
                         ID_EDIT_SELECT_ALL})
        OnCommandUpdate(id, [](CCmdUI& ui) { ui.Enable(false); });
    OnCommandUpdate(ID_CLOSE_COMPARE, [](CCmdUI& ui) { ui.Enable(true); });
    // Only opens the sheet, with the selected text as its start; the search itself comes back as a
    // request through event.
    OnCommand(ID_EDIT_FIND, [this](int) {
        if (CMainFrame* frame = theApp.GetMainFrame())
            frame->ShowFindReplace(0, m_pCtrl->selectedText());
    });
    for (const int id : {ID_PREV_DIFF, ID_NEXT_DIFF})
        OnCommand(id, [this](int which) {
            const int line = FindDiffLine(which == ID_NEXT_DIFF);
            if (line >= 0)
                GotoDiffLine(line);
        });
    // Only scrolling is passed on; caret moves and text changes raise the same notification and
    // are ignored.
    connect(m_pCtrl, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & (QsciScintillaBase::SC_UPDATE_V_SCROLL | QsciScintillaBase::SC_UPDATE_H_SCROLL))
            FollowPartner();
    });
}

CTextCompareView::~CTextCompareView() = default;

long CTextCompareView::Send(unsigned int message, unsigned long wParam, long lParam) const {
    return m_pCtrl->SendScintilla(message, wParam, lParam);
}

void CTextCompareView::SetData(std::unique_ptr<CILData> data) {
    m_pData = std::move(data);
}

void CTextCompareView::SetCompareText(const QString& text) {
    m_text = text;
}

bool CTextCompareView::event(QEvent* event) {
    if (TakeFindSheetRequest(event, [this](int request, const FindSheetRequest& texts) {
            if (request == FindSheetRequest::FIND_NEXT)
                FindNext(texts);
        }))
        return true;
    return CView::event(event);
}

void CTextCompareView::FindNext(const FindSheetRequest& request) {
    const QByteArray text = request.find.toUtf8();
    if (text.isEmpty())
        return;
    const int flags = (request.matchCase ? QsciScintillaBase::SCFIND_MATCHCASE : 0) |
                      (request.wholeWord ? QsciScintillaBase::SCFIND_WHOLEWORD : 0);
    const long length = Send(QsciScintillaBase::SCI_GETLENGTH);
    // The search runs from the selection to the end of the text and, if that fails, once more over
    // the whole text. Searching up passes the higher position first, which makes Scintilla look
    // backwards. With a single match the second pass finds it again.
    const bool found = request.down
                           ? SelectMatch(text, flags, Send(QsciScintillaBase::SCI_GETSELECTIONEND), length) ||
                                 SelectMatch(text, flags, 0, length)
                           : SelectMatch(text, flags, Send(QsciScintillaBase::SCI_GETSELECTIONSTART), 0) ||
                                 SelectMatch(text, flags, length, 0);
    if (!found)
        platform::MessageBoxByKey(u"210247"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
}

bool CTextCompareView::SelectMatch(const QByteArray& text, int flags, long from, long to) {
    Send(QsciScintillaBase::SCI_SETSEARCHFLAGS, flags);
    Send(QsciScintillaBase::SCI_SETTARGETSTART, from);
    Send(QsciScintillaBase::SCI_SETTARGETEND, to);
    // A hit moves the target to the match, which is then selected. The length is in UTF-8 bytes,
    // as Scintilla counts positions in bytes.
    if (m_pCtrl->SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET, uintptr_t(text.size()),
                               text.constData()) < 0)
        return false;
    Send(QsciScintillaBase::SCI_SETSEL, Send(QsciScintillaBase::SCI_GETTARGETSTART),
         Send(QsciScintillaBase::SCI_GETTARGETEND));
    return true;
}

void CTextCompareView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    m_pCtrl->setGeometry(rect());
}

void CTextCompareView::OnInitialUpdate() {
    Send(QsciScintillaBase::SCI_CLEARALLCMDKEYS);
    Send(QsciScintillaBase::SCI_USEPOPUP, 0);
    Send(QsciScintillaBase::SCI_SETCARETWIDTH, 2);
    Send(QsciScintillaBase::SCI_SETTABWIDTH, 4);
    Send(QsciScintillaBase::SCI_STYLESETSIZE, QsciScintillaBase::STYLE_DEFAULT, 12);
    Send(QsciScintillaBase::SCI_STYLESETFORE, QsciScintillaBase::STYLE_DEFAULT, kTextColour);
    Send(QsciScintillaBase::SCI_SETCARETLINEVISIBLE, 1);
    Send(QsciScintillaBase::SCI_SETCARETLINEVISIBLEALWAYS, 1);
    Send(QsciScintillaBase::SCI_SETCARETLINEBACK, kCaretLineColour);
    // Scintilla ignores SCI_SETTEXT on a read-only document, so the lock is lifted for the load
    // and set again after the undo buffer is emptied.
    Send(QsciScintillaBase::SCI_SETREADONLY, 0);
    const QByteArray bytes = m_text.toUtf8();
    m_pCtrl->SendScintilla(QsciScintillaBase::SCI_SETTEXT, bytes.constData());
    Send(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    Send(QsciScintillaBase::SCI_SETREADONLY, 1);
    ApplyDiffStyles();
    UpdateLineNumberMargin();
    CView::OnInitialUpdate();
}

void CTextCompareView::ApplyDiffStyles() {
    // Copies the default style over all others, so the difference colours have to be set after it.
    Send(QsciScintillaBase::SCI_STYLECLEARALL);
    for (int style = 0; style < int(std::size(kDiffColours)); ++style)
        Send(QsciScintillaBase::SCI_STYLESETFORE, style, kDiffColours[style]);
    Send(QsciScintillaBase::SCI_STARTSTYLING, 0, 0);
    const int lines = int(Send(QsciScintillaBase::SCI_GETLINECOUNT));
    // Each line is coloured together with its line end; the last line has none and stays unstyled.
    for (int line = 0; line + 1 < lines; ++line) {
        const long start = Send(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
        const long end = Send(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
        // The byte is read as unsigned, so 0xFF is 255 and falls back to style 0 like the other
        // values from 4 up; as a signed char it would be a negative style. Lines beyond the marks
        // get style 0 too.
        const int style = line < m_diffMarks.size() ? int(quint8(m_diffMarks[line])) : 0;
        // Scintilla continues where the previous run ended, so the runs have to join: for AB and a
        // one-byte line end, positions 0 to 2, the run is 2 - 0 + 1 = 3.
        Send(QsciScintillaBase::SCI_SETSTYLING, end - start + 1,
             style < int(std::size(kDiffColours)) ? style : 0);
    }
}

void CTextCompareView::UpdateLineNumberMargin() {
    const QByteArray count = QByteArray::number(Send(QsciScintillaBase::SCI_GETLINECOUNT));
    // The line count is the largest number shown, so its width plus 6 pixels fits every line
    // number.
    const long width = m_pCtrl->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH,
                                              QsciScintillaBase::STYLE_DEFAULT, count.constData());
    Send(QsciScintillaBase::SCI_SETMARGINWIDTHN, 0, width + 6);
}

int CTextCompareView::StyleAt(int position) const {
    return int(Send(QsciScintillaBase::SCI_GETSTYLEAT, position));
}

int CTextCompareView::FindDiffLine(bool forward) const {
    const long caret = Send(QsciScintillaBase::SCI_GETCURRENTPOS);
    const int current = int(Send(QsciScintillaBase::SCI_LINEFROMPOSITION, caret));
    const int lines = int(Send(QsciScintillaBase::SCI_GETLINECOUNT));
    const auto differs = [this](int line) { return line < m_diffMarks.size() && m_diffMarks[line] != 0; };
    if (forward) {
        for (int line = current + 1; line < lines; ++line) {
            if (differs(line))
                return line;
        }
    } else {
        for (int line = current - 1; line >= 0; --line) {
            if (differs(line))
                return line;
        }
    }
    return -1;
}

void CTextCompareView::ShowLine(int line) {
    Send(QsciScintillaBase::SCI_GOTOLINE, line);
    const long start = Send(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const long end = Send(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
    // SCI_SETSEL puts the caret at the line's end, so the next step starts from this line.
    Send(QsciScintillaBase::SCI_SETSEL, start, end);
}

void CTextCompareView::GotoDiffLine(int line) {
    ShowLine(line);
    // Calls ShowLine rather than GotoDiffLine, which would call back into this pane without end.
    // The line number fits both, as the pair shares one set of marks.
    if (m_pPartner)
        m_pPartner->ShowLine(line);
}

void CTextCompareView::FollowPartner() {
    // Moving the partner can raise its own scroll notification; the flag on either side ends that
    // echo instead of sending it back.
    if (!m_pPartner || m_bFollowing || m_pPartner->m_bFollowing)
        return;
    m_bFollowing = true;
    m_pPartner->Send(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE,
                     Send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
    m_pPartner->Send(QsciScintillaBase::SCI_SETXOFFSET, Send(QsciScintillaBase::SCI_GETXOFFSET));
    m_bFollowing = false;
}

CTextCompareView::Pair CTextCompareView::CreatePair(const QString& ownPath, const QString& otherPath) {
    auto own = std::make_unique<CILData>();
    auto other = std::make_unique<CILData>();
    // If either file cannot be opened the pair stays empty, and no view has been created yet.
    if (!own->OpenFile(ownPath, 0) || !other->OpenFile(otherPath, 0))
        return {};
    own->m_LVTList.UpdateCompareData(other->m_LVTList);
    QByteArray bytes;
    own->UpdateCompareData(*other, bytes);
    Pair pair{new CTextCompareView, new CTextCompareView};
    pair.left->SetCompareText(own->GetText());
    pair.right->SetCompareText(other->GetText());
    for (CTextCompareView* pane : {pair.left, pair.right})
        pane->SetDiffMarks(bytes);
    pair.left->SetData(std::move(own));
    pair.right->SetData(std::move(other));
    pair.left->SetPartner(pair.right);
    pair.right->SetPartner(pair.left);
    return pair;
}

void RegisterTextComparePanes() {
    const CompareCodeFactory factory = [](const tagFileProp& own, const tagFileProp& other) {
        const CTextCompareView::Pair pair = CTextCompareView::CreatePair(own.strPath, other.strPath);
        if (!pair.left)
            return ComparePanePair{};
        // The variable lists are members of the data each pane owns, so these pointers are good
        // only while the pane lives and keeps that data.
        return ComparePanePair{pair.left, pair.right, &pair.left->GetData()->m_LVTList,
                               &pair.right->GetData()->m_LVTList};
    };
    RegisterCompareCodePanes(FILE_TYPE_IL, factory);
    RegisterCompareCodePanes(FILE_TYPE_ST, factory);
}
