/*
 * Runs a pop-up list that its owner fills, places and steers by passing keys on. FillList selects
 * the first entry and marks the list fresh; TakeKey then leads to MoveSelection or SendSelection,
 * and each send ends the fresh state. Arrow moves and clicks send a symbol but leave the list
 * open; Enter sends and hides it. The remembered rectangle links Place, which may come before the
 * first show, with OnInitDialog.
 */
#include "baslet/widgets/ldfindelemdlg.h"

#include "baslet/widgets/ldpopup.h"

#include <QEvent>
#include <QFontMetrics>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

CLDFindElemDlg::CLDFindElemDlg(QWidget* owner) : CScrollDialog(IDD, owner) {
    m_bScroll = false;
    m_nFontInc = 1;
    ldpopup::MakeInactivePopup(this);
    // The list takes no focus of its own, which is why the arrow keys have to arrive through
    // TakeKey.
    m_pList = new QListWidget(GetClient());
    m_pList->setObjectName(QString::number(IDC_LIST));
    m_pList->setFocusPolicy(Qt::NoFocus);
    m_pList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pList->setUniformItemSizes(true);
    // Lines exactly one character height high, so that the owner's size shows whole lines.
    m_pList->setFrameShape(QFrame::NoFrame);
    // The font the dialog gives it when first shown, already for the owner's measuring before that.
    m_pList->setFont(CDialogFont(m_nFontInc).normal);
    auto* layout = new QVBoxLayout(GetClient());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pList);
    GetClient()->resize(340, 65);
    connect(m_pList, &QListWidget::itemClicked, this, [this] { SendSelection(); });
}

bool CLDFindElemDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    // Set again after the base's initialisation, so that the owner's rectangle has the last word;
    // without an earlier Place the rectangle is invalid and the dialog keeps its size.
    if (m_rcPlace.isValid())
        setGeometry(m_rcPlace);
    return true;
}

void CLDFindElemDlg::Place(const QRect& screenRect) {
    m_rcPlace = screenRect;
    // The limits are lifted first, since setGeometry would otherwise be held to any minimum or
    // maximum set on the window.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setGeometry(screenRect);
}

void CLDFindElemDlg::FillList(const QStringList& entries, bool sorted) {
    m_pList->clear();
    QStringList shown = entries;
    if (sorted) {
        std::stable_sort(shown.begin(), shown.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
    }
    m_pList->addItems(shown);
    int charWidth = 0, lineHeight = 0;
    // Measured with the list's own font, set in the constructor, so the line height is right even
    // before the first show.
    GetCharSize(m_pList, charWidth, lineHeight);
    // The list's items are of one size: the first one's height is every line's.
    if (m_pList->count() > 0)
        m_pList->item(0)->setSizeHint(QSize(-1, lineHeight));
    m_pList->setCurrentRow(0);
    m_bFresh = true;
}

void CLDFindElemDlg::SendSelection() {
    // Cleared before the checks, so that even a call that sends nothing ends the fresh state.
    m_bFresh = false;
    const QListWidgetItem* item = m_pList->currentItem();
    const QString text = item ? item->text() : QString();
    if (text.isEmpty() || parent() == nullptr)
        return;
    emit SymbolPicked(PickOfEntry(text));
}

void CLDFindElemDlg::MoveSelection(bool up) {
    const int count = m_pList->count();
    if (count == 0)
        return;
    // Row 0 is already selected after a fill, so a first Down normally goes to row 1; with the
    // first-move option either direction gives row 0. Otherwise it wraps: among three entries, Up
    // from row 0 gives -1 and so row 2, Down from row 2 gives 3 and so row 0.
    int index = m_pList->currentRow() + (up ? -1 : 1);
    if (m_bFresh && m_bFirstMoveTakesFirst)
        index = 0;
    else if (index < 0)
        index = count - 1;
    else if (index >= count)
        index = 0;
    m_pList->setCurrentRow(index);
    SendSelection();
}

QString PickOfEntry(const QString& entry) {
    // "ABC text" gives "ABC"; an entry without a blank is returned whole.
    const qsizetype blank = entry.indexOf(u' ');
    return blank < 0 ? entry : entry.left(blank);
}

void CLDFindElemDlg::GetCharSize(const QWidget* window, int& width, int& height) {
    const QFontMetrics metrics(window->font());
    width = metrics.averageCharWidth();
    height = metrics.height();
}

void CLDFindElemDlg::OnActivate(bool active) {
    m_bActive = active;
    ldpopup::ReportActivation(parent());
}

void CLDFindElemDlg::changeEvent(QEvent* event) {
    CScrollDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        OnActivate(isActiveWindow());
}

bool CLDFindElemDlg::TakeKey(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The send comes before the hiding, so a directly connected receiver still finds the list
        // open.
        SendSelection();
        hide();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Left:
        MoveSelection(true);
        return true;
    case Qt::Key_Down:
    case Qt::Key_Right:
        MoveSelection(false);
        return true;
    default:
        return false;
    }
}
