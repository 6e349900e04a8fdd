/*
 * Keeps one request, m_request, that the four tabbed pages fill in turn, and hands it on to be
 * run. LoadSettings must follow construction, because it puts the pages into the tab widget where
 * PageAt looks them up. After that OnPageChanged carries the find text from page to page, and
 * ExecuteRequest gathers the active page's values with TakeRequest before it calls RunFindRequest.
 * The replace and scope permissions are stored here as well as on the pages, so that OnPageChanged
 * can apply them again when a page is shown.
 */
#include "ladrion/workspace/findreplacedlg.h"

#include "ladrion/workspace/findinprogdlg.h"
#include "ladrion/workspace/findpages.h"
#include "ladrion/workspace/findrequest.h"
#include "ladrion/workspace/findsettings.h"

#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/mainframe.h"

#include "baslet/core/csvdatamanager.h"
#include "platform/messagebox.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CFindReplaceDlg::CFindReplaceDlg(const QString& caption, QWidget* owner, int firstPage)
    : QDialog(owner), m_pTabs(new QTabWidget(this)), m_pFind(new CFindPage(this)),
      m_pReplace(new CReplacePage(this)), m_pBatch(new CReplaceBatchPage(this)), m_pGoto(new CGotoPage(this)),
      m_nPage(firstPage) {
    setWindowTitle(caption);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTabs);
}

CFindReplaceDlg::~CFindReplaceDlg() = default;

void CFindReplaceDlg::LoadSettings() {
    FindTexts stored;
    stored.wholeWord = true;
    stored.Load();
    m_request.find = stored.find;
    m_request.replace = stored.replace;
    m_request.matchCase = stored.matchCase;
    m_request.wholeWord = stored.wholeWord;
    for (CFindPage* page : {m_pFind, static_cast<CFindPage*>(m_pReplace)})
        page->SetOptions(stored.matchCase, stored.wholeWord);
    // The order has to match the PAGE_ values, since m_nPage and PageAt use tab indexes: find 0,
    // replace 1, batch 2, go to 3.
    const std::pair<CSheetPage*, const char*> pages[] = {
        {m_pFind, "596"}, {m_pReplace, "607"}, {m_pBatch, "612"}, {m_pGoto, "610"}};
    for (const auto& [page, key] : pages)
        m_pTabs->addTab(page, g_language.GetString(QString::fromLatin1(key), 1));
    m_pTabs->setCurrentIndex(m_nPage);
    // Called directly because the signal is connected only afterwards; otherwise adding the first
    // tab would already run the handler on a half-filled tab widget.
    OnPageChanged(m_nPage);
    connect(m_pTabs, &QTabWidget::currentChanged, this, &CFindReplaceDlg::OnPageChanged);
}

// Null for an index without a tab, such as -1, or for any index before LoadSettings has added the
// pages.
CSheetPage* CFindReplaceDlg::PageAt(int index) const {
    return qobject_cast<CSheetPage*>(m_pTabs->widget(index));
}

void CFindReplaceDlg::OnPageChanged(int index) {
    // What was typed on the page left is the text the next page starts from.
    if (m_nPage == PAGE_FIND || m_nPage == PAGE_REPLACE)
        m_request.find = static_cast<CFindPage*>(PageAt(m_nPage))->FindText();
    // Changed only after the block above, which needs the old value to know which page is being
    // left.
    m_nPage = index;
    if (index == PAGE_FIND || index == PAGE_REPLACE)
        static_cast<CFindPage*>(PageAt(index))->SetFindText(m_request.find);
    if (index == PAGE_REPLACE) {
        m_pReplace->SetReplaceText(m_request.replace);
        m_pReplace->EnableReplace(m_bReplaceAllowed);
    }
    if (CSheetPage* page = PageAt(index))
        page->ApplyScopeChoice(m_bScopeChoiceAllowed);
}

// Choosing a different tab runs OnPageChanged before the focus is set. The box is found by its
// control id as object name, "1121"; on a page without one the focus is left alone.
void CFindReplaceDlg::ShowPage(int page) {
    m_pTabs->setCurrentIndex(page);
    if (QWidget* box = PageAt(page)->findChild<QWidget*>(QString::number(IDC_FIND_TEXT)))
        box->setFocus();
}

// The box must change along with the request, because TakeRequest and OnPageChanged read the text
// back from it. On the batch and go to pages only the request changes.
void CFindReplaceDlg::SetFindText(const QString& text) {
    m_request.find = text;
    if (m_nPage == PAGE_FIND || m_nPage == PAGE_REPLACE)
        static_cast<CFindPage*>(PageAt(m_nPage))->SetFindText(text);
}

void CFindReplaceDlg::EnableReplace(bool allowed) {
    m_bReplaceAllowed = allowed;
    m_pReplace->EnableReplace(allowed);
    m_pBatch->EnableReplace(allowed);
}

void CFindReplaceDlg::EnableScopeChoice(bool allowed) {
    m_bScopeChoiceAllowed = allowed;
    for (CSheetPage* page : {static_cast<CSheetPage*>(m_pFind), static_cast<CSheetPage*>(m_pReplace),
                             static_cast<CSheetPage*>(m_pBatch)})
        page->ApplyScopeChoice(allowed);
}

void CFindReplaceDlg::TakeRequest(int code) {
    m_request.reportCount = true;
    // Reset for each request, so one from the go to page, which sets no scope below, goes to the
    // current unit whatever the last request used.
    m_nScope = FIND_SCOPE_CURRENT;
    switch (m_nPage) {
    case PAGE_FIND:
    case PAGE_REPLACE: {
        const auto* page = static_cast<CFindPage*>(PageAt(m_nPage));
        // The find page drops outer blanks, so " ab " is searched as "ab"; the replace page keeps
        // them, so they can be part of the text replaced.
        m_request.find = m_nPage == PAGE_FIND ? page->FindText().trimmed() : page->FindText();
        m_request.matchCase = page->IsMatchCase();
        m_request.wholeWord = page->IsWholeWord();
        m_request.down = page->IsSearchDown();
        m_nScope = page->Scope();
        // Find next on the replace page gives false here, although the page's replacement is still
        // taken into the request.
        const bool replacing = m_nPage == PAGE_REPLACE &&
                               (code == FindSheetRequest::REPLACE || code == FindSheetRequest::REPLACE_ALL);
        if (m_nPage == PAGE_REPLACE)
            m_request.replace = m_pReplace->ReplaceText();
        FindTexts{m_request.find, m_request.replace, m_request.matchCase, m_request.wholeWord}.Store(
            replacing);
        break;
    }
    case PAGE_GOTO:
        m_request.find = m_pGoto->Text();
        break;
    case PAGE_BATCH:
        // Element addresses are replaced as whole words in every unit; the batch reports once at its end.
        m_request.find = m_pBatch->CurrentPair().source;
        m_request.replace = m_pBatch->CurrentPair().destination;
        m_request.matchCase = false;
        m_request.wholeWord = true;
        m_request.down = true;
        m_nScope = m_pBatch->Scope();
        m_request.reportCount = false;
        break;
    default:
        break;
    }
}

// The request must be complete before it runs, since views read it during the call. The setter
// changes m_request itself, so a continued search shows in GetRequest at once.
void CFindReplaceDlg::ExecuteRequest(int code) {
    TakeRequest(code);
    RunFindRequest(code, m_nScope, m_request, [this](bool continued) { SetContinuedSearch(continued); });
}

void CFindReplaceDlg::closeEvent(QCloseEvent* event) {
    StoreSheetPosition(frameGeometry().topLeft());
    QDialog::closeEvent(event);
}

void CFindReplaceDlg::keyPressEvent(QKeyEvent* event) {
    // Escape goes through close(), so closeEvent stores the position just as it does for the
    // window's own close button.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (QPushButton* button = PageAt(m_nPage)->EnterButton(); button && button->isEnabled())
            button->click();
        // The key ends here even when the page has no button or a disabled one, so QDialog cannot
        // press a default button instead.
        return;
    }
    QDialog::keyPressEvent(event);
}

void RegisterFindDialogs() {
    RegisterFindSheet([](CMainFrame* frame) {
        auto* sheet = new CFindReplaceDlg(g_language.GetString(QStringLiteral("210321"), 1), frame, 0);
        sheet->LoadSettings();
        return sheet;
    });
    RegisterDialog(dialogkey::kFindInPrograms, [](DialogArgs& args) {
        CFindInProgDlg dialog(args.parent);
        dialog.m_strFind = args.results.value(QStringLiteral("findText")).toString();
        return dialog.DoModal() == CFindInProgDlg::IDOK ? platform::IDOK : platform::IDCANCEL;
    });
}
