/*
 * Shows a set of pages one at a time, chosen from a tree or a tab bar, and creates a page's
 * controls only when the page is first needed. A click in either goes through SetActivePage, which
 * lets the page being left refuse, switches the stack, and has SyncNavigation mark the active page
 * in tree and tabs. m_bSyncing is set during those updates so that the signals they cause do not
 * start another switch. The start page is chosen when the sheet is first shown, so pages are to be
 * added before that.
 */
#include "baslet/widgets/propertysheet.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/screenfit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kPageRole = Qt::UserRole;         // index of the page; -1 for a category
constexpr int kImageRole = Qt::UserRole + 1;    // image when not selected
constexpr int kSelectedRole = Qt::UserRole + 2; // image when selected (a category: when expanded)

// The page area asks for what its pages need, not for the scroll area's modest default: the sheet grows to
// it where the screen has room and scrolls where it has not.
class PageArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        const QWidget* pages = widget();
        return pages != nullptr ? pages->sizeHint().expandedTo(pages->minimumSizeHint())
                                : QScrollArea::sizeHint();
    }
};

} // namespace

CPropertyPage::CPropertyPage(const QString& title) : m_strTitle(title) {}

bool CPropertyPage::DoDataExchange(bool) {
    return true;
}

void CPropertyPage::BringToFront() {
    if (m_pSheet)
        m_pSheet->SetActivePage(this, false);
}

void CPropertyPage::showEvent(QShowEvent* event) {
    Create();
    QWidget::showEvent(event);
}

void CPropertyPage::Create() {
    if (m_bCreated)
        return;
    // Set before OnInitDialog, so that a show or switch caused by it does not run the set-up
    // again.
    m_bCreated = true;
    OnInitDialog(); // the controls take the sheet's font from it
}

CPropertySheet::CPropertySheet(const QString& caption, QWidget* parent, int startPage)
    : QDialog(parent), m_nStartPage(startPage) {
    setWindowTitle(caption);
    setFont(m_font.normal);
    m_pTree = WithControlId(new QTreeWidget(this), IDC_NAVIGATION);
    m_pTree->setHeaderHidden(true);
    m_pTree->setColumnCount(1);
    m_pTree->setIconSize(QSize(16, 16));
    m_pTabs = new QTabBar(this);
    m_pTabs->hide();
    m_pStack = new QStackedWidget(this);
    // Shown until a page is active, so that showing the sheet creates no page the stack would show first.
    m_pStack->addWidget(new QWidget(m_pStack));
    m_pArea = new PageArea(this);
    m_pArea->setFrameShape(QFrame::NoFrame);
    m_pArea->setWidgetResizable(true);
    m_pArea->setWidget(m_pStack);

    auto* pageArea = new QVBoxLayout;
    pageArea->addWidget(m_pTabs);
    pageArea->addWidget(m_pArea, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(m_pTree);
    body->addLayout(pageArea, 1);

    auto* apply = WithControlId(new QPushButton(g_language.GetString(u"3963002"_qs), this), ID_APPLY_NOW);
    apply->hide();
    QHBoxLayout* buttons = MakeOkCancelRow(this, this);
    buttons->addWidget(apply);
    // The buttons are looked up among the sheet's children by id, so MakeOkCancelRow has to run
    // first.
    GetButton(IDOK)->setText(g_language.GetString(u"62"_qs));
    GetButton(IDCANCEL)->setText(g_language.GetString(u"63"_qs));
    // The OK button runs the sheet's own handler, never QDialog's accept directly.
    disconnect(GetButton(IDOK), nullptr, this, nullptr);
    connect(GetButton(IDOK), &QPushButton::clicked, this, [this] { OnOK(); });

    auto* root = new QVBoxLayout(this);
    root->addLayout(body, 1);
    root->addLayout(buttons);

    connect(m_pTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { OnNavigation(item); });
    connect(m_pTree, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* item) {
        item->setIcon(0, SheetImage(item->data(0, kSelectedRole).toInt()));
    });
    connect(m_pTree, &QTreeWidget::itemCollapsed, this,
            [](QTreeWidgetItem* item) { item->setIcon(0, SheetImage(item->data(0, kImageRole).toInt())); });
    connect(m_pTabs, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_bSyncing)
            SetActivePage(index);
    });
}

CPropertySheet::~CPropertySheet() = default;

// A look that is neither LookTree nor LookTab hides both. A width of 0 or less leaves the tree's
// width as it is.
void CPropertySheet::SetLook(Look look, int navigationWidth) {
    m_look = look;
    m_pTree->setVisible(look == LookTree);
    m_pTabs->setVisible(look == LookTab);
    if (navigationWidth > 0)
        m_pTree->setFixedWidth(navigationWidth);
}

// The returned index is what later calls pass as parent or category. A parent that is not an
// existing index, such as -1, puts the category at the top level.
int CPropertySheet::AddCategory(const QString& label, int image, int selectedImage, int parent) {
    auto* item = parent >= 0 && parent < int(m_categories.size())
                     ? new QTreeWidgetItem(m_categories[size_t(parent)], QStringList{label})
                     : new QTreeWidgetItem(m_pTree, QStringList{label});
    item->setData(0, kPageRole, -1);
    item->setData(0, kImageRole, image);
    item->setData(0, kSelectedRole, selectedImage);
    item->setIcon(0, SheetImage(image));
    m_categories.push_back(item);
    return int(m_categories.size()) - 1;
}

void CPropertySheet::AddPage(CPropertyPage* page, int category, int image, int selectedImage) {
    QTreeWidgetItem* item = nullptr;
    if (category >= 0 && category < int(m_categories.size()))
        item = new QTreeWidgetItem(m_categories[size_t(category)], QStringList{page->GetTitle()});
    else
        item = new QTreeWidgetItem(m_pTree, QStringList{page->GetTitle()});
    // Stores the index the page is about to get, so the size has to be read before the push_back
    // at the end: the first page stores 0.
    item->setData(0, kPageRole, int(m_pages.size()));
    item->setData(0, kImageRole, image);
    item->setData(0, kSelectedRole, selectedImage);
    item->setIcon(0, SheetImage(image));
    page->m_pSheet = this;
    m_pStack->addWidget(page);
    // The first tab added to an empty bar becomes current and emits currentChanged, which would
    // activate and create the page at once.
    m_bSyncing = true;
    m_pTabs->addTab(page->GetTitle());
    m_bSyncing = false;
    m_pages.push_back({page, item});
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)].page : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].page == page)
            return int(i);
    return -1;
}

// Asking for the page already active succeeds without OnKillActive and only refreshes the marks.
// An unknown index answers false and changes nothing.
bool CPropertySheet::SetActivePage(int index, bool validateLeaving) {
    CPropertyPage* target = GetPage(index);
    if (!target)
        return false;
    if (index != m_nActive) {
        CPropertyPage* leaving = GetActivePage();
        if (validateLeaving && leaving && leaving->IsCreated() && !leaving->OnKillActive()) {
            // The click has already moved the mark in the tree or tabs; this puts it back on the
            // page that refused to be left.
            SyncNavigation();
            return false;
        }
        m_nActive = index;
        // The controls must exist before the stack shows the page and before its size is measured.
        target->Create();
        // Switched by widget, since the placeholder takes index 0 of the stack and page 0 sits at
        // 1.
        m_pStack->setCurrentWidget(target);
        if (isVisible())
            GrowWithPage();
    }
    SyncNavigation();
    return true;
}

bool CPropertySheet::SetActivePage(CPropertyPage* page, bool validateLeaving) {
    return SetActivePage(GetPageIndex(page), validateLeaving);
}

QPushButton* CPropertySheet::GetButton(int id) const {
    return findChild<QPushButton*>(QString::number(id));
}

int CPropertySheet::DoModal() {
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CPropertySheet::OnOK() {
    if (CommitPages())
        accept();
}

bool CPropertySheet::CommitPages() {
    // Pages never created are skipped, as their controls were never set up. The loop stops at the
    // first refusal: if the second of three created pages refuses, the first has already run OnOK
    // and the third is not asked.
    for (const Entry& entry : m_pages)
        if (entry.page->IsCreated() && !entry.page->OnOK())
            return false;
    return true;
}

// The one-time set-up hangs on the first show, whether by show or exec, because both end up here.
// Hiding and showing again keeps the active page.
void CPropertySheet::setVisible(bool visible) {
    const bool first = visible && !m_bStarted;
    if (first) {
        m_bStarted = true;
        m_pTree->expandAll();
        // A start page the sheet does not have opens the first.
        SetActivePage(GetPage(m_nStartPage) ? m_nStartPage : 0, false);
        create(); // the frame's margins are known once the window exists
        FitOnScreen(this, sizeHint(), true);
    }
    QDialog::setVisible(visible);
    if (first)
        GrowWithPage();
}

void CPropertySheet::GrowWithPage() {
    GrowToPage();
    // A page just shown settles its fonts and style when its events run: grow again with what it then needs.
    QTimer::singleShot(0, this, [this] { GrowToPage(); });
}

void CPropertySheet::GrowToPage() {
    const CPropertyPage* page = GetActivePage();
    if (!page)
        return;
    layout()->activate(); // the page area has its current size
    // What the page needs: its layout's wish, or where its placed controls reach.
    const QRect placed = page->childrenRect();
    // QRect's right and bottom are the last pixel inside, so controls reaching to x 299 need a
    // width of 300.
    const QSize needs = page->sizeHint()
                            .expandedTo(page->minimumSizeHint())
                            .expandedTo(QSize(placed.right() + 1, placed.bottom() + 1));
    // Each direction grows on its own and neither shrinks: a page needing 500 by 300 in a viewport
    // of 400 by 350 asks for 100 by 0 more.
    const QSize more = (needs - m_pArea->viewport()->size()).expandedTo(QSize(0, 0));
    if (more.width() > 0 || more.height() > 0)
        FitOnScreen(this, size() + more, false);
}

void CPropertySheet::OnNavigation(QTreeWidgetItem* item) {
    if (m_bSyncing || !item)
        return;
    const int index = item->data(0, kPageRole).toInt();
    if (index < 0)
        SyncNavigation(); // a category is no page: the active page stays marked
    else
        SetActivePage(index);
}

void CPropertySheet::SyncNavigation() {
    m_bSyncing = true;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        QTreeWidgetItem* item = m_pages[i].item;
        // The icons of all pages are set again, so the page just left loses its selected image
        // without having to be remembered.
        item->setIcon(0, SheetImage(item->data(0, int(i) == m_nActive ? kSelectedRole : kImageRole).toInt()));
    }
    if (QTreeWidgetItem* current = m_nActive >= 0 ? m_pages[size_t(m_nActive)].item : nullptr)
        m_pTree->setCurrentItem(current);
    // Tabs were added in page order, so the page index serves as the tab index.
    m_pTabs->setCurrentIndex(m_nActive);
    m_bSyncing = false;
}
