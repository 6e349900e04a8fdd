/*
 * Builds the frame, stacks the pages in one cell and moves between them. RunPages hands each page
 * the record, runs the dialog and releases the pages; OnInitDialog creates them and shows the
 * first. Next exchanges the current page's data, lets it collect into the shared record and then
 * shows the following page, while Back exchanges without collecting.
 */
#include "wizards/common/wizardframe.h"

#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"
#include "wizards/common/guidetext.h"
#include "wizards/common/pagebase.h"
#include "wizards/common/pagelayout.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

CPidWizardDlg::CPidWizardDlg(const QString& guideName, const QString& picture, QWidget* parent)
    : CScrollDialog(IDD, parent), m_strGuideName(guideName) {
    m_bScroll = false;
    QWidget* client = GetClient();
    auto* image = new QLabel(client);
    image->setPixmap(QPixmap(picture));
    image->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    image->setFixedWidth(130);
    m_pPlaceholder = WithControlId(new QFrame(client), IDC_PLACEHOLDER);
    m_pPlaceholder->setMinimumSize(460, 330);
    auto* pages = new QGridLayout(m_pPlaceholder);
    pages->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(image);
    top->addWidget(m_pPlaceholder, 1);
    auto* line = new QFrame(client);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    m_pBack = WithControlId(new QPushButton(client), IDC_BACK);
    m_pBack->setEnabled(false);
    m_pNext = WithControlId(new QPushButton(client), IDOK);
    m_pNext->setDefault(true);
    m_pCancel = WithControlId(new QPushButton(client), IDCANCEL);
    auto* buttons = new QHBoxLayout;
    // The gap is as wide as the picture, so that Back starts about where the page does.
    buttons->addSpacing(image->width());
    buttons->addWidget(m_pBack);
    buttons->addStretch(1);
    buttons->addWidget(m_pNext);
    buttons->addWidget(m_pCancel);
    auto* layout = new QVBoxLayout(client);
    layout->addLayout(top, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);
    connect(m_pBack, &QPushButton::clicked, this, &CPidWizardDlg::OnBack);
    connect(m_pNext, &QPushButton::clicked, this, &CPidWizardDlg::OnOK);
    connect(m_pCancel, &QPushButton::clicked, this, &CPidWizardDlg::OnCancel);
}

void CPidWizardDlg::AddPage(CPageBase* page, int templateId) {
    m_pages.push_back(page);
    m_templateIds.push_back(templateId);
}

int CPidWizardDlg::RunPages(std::initializer_list<std::pair<CPageBase*, int>> pages) {
    for (const auto& [page, id] : pages) {
        // The record must be set on the frame before this point, since the pages get the pointer
        // it holds now.
        page->SetRecord(m_pRecord);
        AddPage(page, id);
    }
    const int answer = DoModal();
    // The pages are children of the placeholder while the frame runs; they go before the frame does.
    for (CPageBase* page : m_pages)
        page->setParent(nullptr);
    m_pages.clear();
    m_templateIds.clear();
    return answer;
}

bool CPidWizardDlg::OnInitDialog() {
    auto* pages = static_cast<QGridLayout*>(m_pPlaceholder->layout());
    QSize largest = m_pPlaceholder->minimumSize();
    for (CPageBase* page : m_pages) {
        page->Create(m_pPlaceholder);
        // All pages share one grid cell; ShowPage hides one before it shows the next.
        pages->addWidget(page, 0, 0);
        largest = largest.expandedTo(page->sizeHint());
    }
    // Every page fits the placeholder.
    m_pPlaceholder->setMinimumSize(largest);
    setWindowTitle(wizard::Text(u"265"_qs, m_strGuideName));
    m_pBack->setText(wizard::Text(u"266"_qs));
    m_pCancel->setText(wizard::Text(u"63"_qs));
    SetNextText(m_pages.size() < 2);
    wizard::FitClient(this);
    if (!CScrollDialog::OnInitDialog())
        return false;
    // On the first run m_nCurrent is still -1, so ShowPage has no earlier page to exchange.
    if (!m_pages.empty())
        ShowPage(0);
    return true;
}

// The page being left has to pass its exchange, whichever way the user goes. An index outside the
// list also gives false, and m_nCurrent then stays as it was.
bool CPidWizardDlg::ShowPage(int index) {
    if (index < 0 || index >= int(m_pages.size()))
        return false;
    if (m_nCurrent >= 0) {
        if (!m_pages[m_nCurrent]->UpdateData(true))
            return false;
        m_pages[m_nCurrent]->ShowPageWindow(false);
    }
    m_nCurrent = index;
    m_pages[m_nCurrent]->ShowPageWindow(true);
    return true;
}

// Hides the pages and deletes nothing; they belong to the caller.
void CPidWizardDlg::DestroyPages() {
    for (CPageBase* page : m_pages)
        page->hide();
}

void CPidWizardDlg::OnOK() {
    const int last = int(m_pages.size()) - 1;
    // The last page finishes the wizard without an exchange or Collect, so a page with settings
    // has to come before it. An empty list also ends here, with -1 against -1.
    if (m_nCurrent >= last) {
        DestroyPages();
        done(IDOK);
        return;
    }
    CPageBase* page = m_pages[m_nCurrent];
    // Collect reads the page's members, so the exchange has to fill them first.
    m_bLastExchange = page->UpdateData(true);
    if (!m_bLastExchange || !page->Collect(m_pRecord))
        return;
    if (m_nCurrent == 0 && m_firstPageStep && !m_firstPageStep())
        return;
    if (!ShowPage(m_nCurrent + 1))
        return;
    if (m_nCurrent == last)
        SetNextText(true);
    m_pBack->setEnabled(true);
}

void CPidWizardDlg::OnBack() {
    if (m_nCurrent > 0) {
        // Taken before ShowPage changes m_nCurrent. When the page refuses to be left, the text of
        // Next stays.
        const bool fromLast = m_nCurrent == int(m_pages.size()) - 1;
        if (ShowPage(m_nCurrent - 1) && fromLast)
            SetNextText(false);
    }
    if (m_nCurrent <= 0)
        m_pBack->setEnabled(false);
}

void CPidWizardDlg::OnCancel() {
    if (platform::MessageBoxByKey(u"211119"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
        platform::IDYES)
        return;
    // The record keeps what earlier pages collected, so the caller has to go by the returned code.
    DestroyPages();
    done(IDCANCEL);
}

void CPidWizardDlg::SetNextText(bool last) {
    m_pNext->setText(wizard::Text(last ? u"211117"_qs : u"211118"_qs));
}
