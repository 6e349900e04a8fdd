/*
 * Builds the pages of the find and replace sheet and turns their buttons into requests. A page
 * checks its input, refuses it with a message where needed, and otherwise calls ExecuteRequest on
 * the sheet; only the jump to a step goes directly to the application. A request carries just its
 * kind, so the page must already hold the texts or the pair it concerns. The replace page extends
 * the find page and inserts its controls into that page's layout. The batch page expands its
 * filled rows into address pairs and issues one request for each pair.
 */
#include "ladrion/workspace/findpages.h"

#include "ladrion/workspace/dialogcontrols.h"
#include "ladrion/workspace/findreplacedlg.h"

#include "ladrion/shell/helpfile.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/projecttables.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

QLabel* Label(QWidget* parent, int id, const QString& text) {
    return WithControlId(new QLabel(text, parent), id);
}

// The batch grid's columns.
enum : int {
    COL_NUMBER = 0,
    COL_SOURCE = 1,
    COL_DESTINATION = 2,
    COL_COUNT = 3,
    COL_COMMENT = 4,
    COL_COUNT_ALL = 5
};

// Edits of the batch grid: the comment column offers its two choices, the other columns are checked
// before they change and refused edits keep the old text.

} // namespace

CSheetPage::CSheetPage(CFindReplaceDlg* sheet, int dialogId) : QWidget(sheet), m_pSheet(sheet) {
    setObjectName(QString::number(dialogId));
    SetHelpId(this, dialogId);
}

QPushButton* CSheetPage::AddButton(int id, const char* key) {
    auto* button = WithControlId(new QPushButton(Caption(key), this), id);
    // In a QDialog, auto-default buttons can be triggered by Enter from another field; these react
    // only when they are pressed themselves.
    button->setAutoDefault(false);
    return button;
}

// Index 0 is the current program and index 1 all programs, the captions that the find in programs
// dialog uses for those scopes. The list starts on all programs.
QComboBox* CSheetPage::AddScopeList() {
    m_pScope = WithControlId(new QComboBox(this), IDC_SCOPE);
    m_pScope->addItems({Caption("603"), Caption("604")});
    m_pScope->setCurrentIndex(1);
    return m_pScope;
}

// A forbidden choice falls back to index 0 and stays there: allowing it again enables the list but
// does not bring the earlier choice back. A page without a list ignores the call.
void CSheetPage::ApplyScopeChoice(bool allowed) {
    if (!m_pScope)
        return;
    if (!allowed)
        m_pScope->setCurrentIndex(0);
    m_pScope->setEnabled(allowed);
}

// A page that never called AddScopeList, such as the goto page, answers 0, the current program.
int CSheetPage::Scope() const {
    return m_pScope ? m_pScope->currentIndex() : 0;
}

// The focus goes to the field to correct, if one is named, after the message has been closed.
void CSheetPage::Refuse(const char* key, QWidget* focus) {
    platform::MessageBoxByKey(QString::fromLatin1(key), platform::MB_OK | platform::MB_ICONWARNING);
    if (focus)
        focus->setFocus();
}

CFindPage::CFindPage(CFindReplaceDlg* sheet, int dialogId) : CSheetPage(sheet, dialogId) {
    m_pFind = WithControlId(new QLineEdit(this), IDC_FIND_TEXT);
    m_pMatchCase = WithControlId(new QCheckBox(Caption("599"), this), IDC_MATCH_CASE);
    m_pWholeWord = WithControlId(new QCheckBox(Caption("600"), this), IDC_WHOLE_WORD);
    m_pWholeWord->setChecked(true);
    m_pUp = WithControlId(new QRadioButton(Caption("601"), this), IDC_UP);
    m_pDown = WithControlId(new QRadioButton(Caption("602"), this), IDC_DOWN);
    m_pDown->setChecked(true);
    m_pFindNext = AddButton(IDC_FIND_NEXT, "605");
    connect(m_pFindNext, &QPushButton::clicked, this, &CFindPage::OnFindNext);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label(this, 2389, Caption("598")), 0, 0);
    // The fields begin in row 0 and the check boxes in row 2; row 1 is left free for the
    // replacement text that the derived page adds.
    grid->addWidget(m_pFind, 0, 1, 1, 2);
    auto* direction = new QHBoxLayout;
    direction->addWidget(m_pUp);
    direction->addWidget(m_pDown);
    direction->addStretch();
    grid->addWidget(m_pMatchCase, 2, 0);
    grid->addWidget(m_pWholeWord, 3, 0);
    grid->addLayout(direction, 2, 1);
    grid->addWidget(Label(this, 2388, Caption("597")), 4, 0);
    grid->addWidget(AddScopeList(), 4, 1, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_pFindNext);
    // Inside this class IDD is the find page's own id. The replace page passes a different role
    // through its own IDD and is meant to get its replace buttons here instead.
    if (dialogId == IDD) {
        QPushButton* all = AddButton(IDC_FIND_ALL, "606");
        connect(all, &QPushButton::clicked, this, &CFindPage::OnFindAll);
        buttons->addWidget(all);
    }
    buttons->addStretch();
    // The button column must stay at row 0, column 3, where the replace page looks it up. It spans
    // rows 0 to 5 and leaves row 6 to the close button.
    grid->addLayout(buttons, 0, 3, 6, 1);
    QPushButton* close = AddButton(IDC_CLOSE, "63");
    connect(close, &QPushButton::clicked, sheet, &QWidget::close);
    grid->addWidget(close, 6, 3);
    grid->setRowStretch(5, 1);
}

QString CFindPage::FindText() const {
    return m_pFind->text();
}

void CFindPage::SetFindText(const QString& text) {
    m_pFind->setText(text);
}

bool CFindPage::IsMatchCase() const {
    return m_pMatchCase->isChecked();
}

bool CFindPage::IsWholeWord() const {
    return m_pWholeWord->isChecked();
}

bool CFindPage::IsSearchDown() const {
    return m_pDown->isChecked();
}

void CFindPage::SetOptions(bool matchCase, bool wholeWord) {
    m_pMatchCase->setChecked(matchCase);
    m_pWholeWord->setChecked(wholeWord);
}

void CFindPage::OnFindNext() {
    // Focus moves to the button first; if the text is refused, Refuse moves it on to the text
    // field.
    m_pFindNext->setFocus();
    // The find page searches without surrounding blanks, the replace page as typed: a blank-only text is
    // nothing to find on either.
    if (FindText().trimmed().isEmpty()) {
        Refuse("210243", m_pFind);
        return;
    }
    m_pSheet->ExecuteRequest(FindSheetRequest::FIND_NEXT);
    // Cleared after the request, which therefore still runs with the earlier state of the flag.
    m_pSheet->SetContinuedSearch(false);
}

void CFindPage::OnFindAll() {
    if (FindText().trimmed().isEmpty()) {
        Refuse("210243", m_pFind);
        return;
    }
    m_pSheet->ExecuteRequest(FindSheetRequest::FIND_ALL);
    m_pSheet->SetContinuedSearch(false);
}

// The base constructor has already made the layout and the find controls, so this one only adds to
// them.
CReplacePage::CReplacePage(CFindReplaceDlg* sheet) : CFindPage(sheet, IDD) {
    m_pReplaceText = WithControlId(new QLineEdit(this), IDC_REPLACE_TEXT);
    m_pReplace = AddButton(IDC_REPLACE, "607");
    m_pReplaceAll = AddButton(IDC_REPLACE_ALL, "609");
    auto* grid = static_cast<QGridLayout*>(layout());
    grid->addWidget(Label(this, 2390, Caption("608")), 1, 0);
    grid->addWidget(m_pReplaceText, 1, 1, 1, 2);
    // The cell lookup and both casts rely on the base page's arrangement; moving its button column
    // would break them. Positions 1 and 2 put the new buttons right behind the find button at 0
    // and ahead of the stretch.
    auto* buttons = static_cast<QVBoxLayout*>(grid->itemAtPosition(0, 3)->layout());
    buttons->insertWidget(1, m_pReplace);
    buttons->insertWidget(2, m_pReplaceAll);
    connect(m_pReplace, &QPushButton::clicked, this, [this] {
        if (!CanReplace())
            return;
        m_pSheet->ExecuteRequest(FindSheetRequest::REPLACE);
        m_pSheet->SetContinuedSearch(false);
    });
    connect(m_pReplaceAll, &QPushButton::clicked, this, [this] {
        if (CanReplace())
            m_pSheet->ExecuteRequest(FindSheetRequest::REPLACE_ALL);
    });
}

// Both replace buttons pass through here. The checks run in order and the first that fails shows
// its message, so the user sees one refusal at a time.
bool CReplacePage::CanReplace() {
    if (FindText().trimmed().isEmpty()) {
        Refuse("210243", m_pFind);
        return false;
    }
    // Only a truly empty replacement is refused; blanks are accepted, unlike in the search text.
    if (ReplaceText().isEmpty()) {
        Refuse("210244", m_pReplaceText);
        return false;
    }
    // The comparison is exact and case-sensitive: "x1" to "X1" is a valid replacement, "X1" to
    // "X1" is not.
    if (FindText() == ReplaceText()) {
        Refuse("210301");
        return false;
    }
    return true;
}

QString CReplacePage::ReplaceText() const {
    return m_pReplaceText->text();
}

void CReplacePage::SetReplaceText(const QString& text) {
    m_pReplaceText->setText(text);
}

void CReplacePage::EnableReplace(bool allowed) {
    m_pReplace->setEnabled(allowed);
    m_pReplaceAll->setEnabled(allowed);
}

CGotoPage::CGotoPage(CFindReplaceDlg* sheet) : CSheetPage(sheet, IDD) {
    m_pNumber = WithControlId(new QLineEdit(this), IDC_FIND_TEXT);
    // Signs, blanks and letters cannot be typed. The pattern also accepts an empty field, which is
    // why OnGoto tests for it.
    m_pNumber->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    m_pLine = WithControlId(new QRadioButton(g_StrTrimBracket(Caption("200156")), this), IDC_GOTO_LINE);
    m_pLine->setChecked(true);
    auto* step = WithControlId(new QRadioButton(Caption("1065"), this), IDC_GOTO_STEP);
    m_pGoto = AddButton(IDC_FIND_NEXT, "610");
    connect(m_pGoto, &QPushButton::clicked, this, &CGotoPage::OnGoto);
    QPushButton* close = AddButton(IDC_CLOSE, "63");
    connect(close, &QPushButton::clicked, sheet, &QWidget::close);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pNumber, 0, 0, 1, 2);
    grid->addWidget(m_pLine, 1, 0);
    grid->addWidget(step, 1, 1);
    grid->addWidget(m_pGoto, 0, 2);
    grid->addWidget(close, 3, 2);
    grid->setRowStretch(2, 1);
}

QString CGotoPage::Text() const {
    return m_pNumber->text();
}

void CGotoPage::OnGoto() {
    if (Text().isEmpty()) {
        Refuse("210245", m_pNumber);
        return;
    }
    // The line request carries no number, while a step is converted here. QString::toInt() gives 0
    // for digits that exceed the int range.
    if (m_pLine->isChecked())
        m_pSheet->ExecuteRequest(FindSheetRequest::GOTO_LINE);
    else
        theApp.GotoProgramStep(Text().toInt());
}

CReplaceBatchPage::CReplaceBatchPage(CFindReplaceDlg* sheet) : CSheetPage(sheet, IDD) {
    m_strMove = Caption("211100");
    m_strLeave = Caption("211101");
    // Row 0 holds the headers and column 0 the row numbers; batch row n is grid row n + 1.
    m_pGrid = WithControlId(new CVSFlexGrid(this), IDC_BATCH_GRID);
    QStringList headers;
    // A leading '<' or '^' is a mark and not part of the header, so it is cut: "^No" becomes "No".
    // Only one character is removed.
    for (const QString& caption : Caption("211099").split(u'|'))
        headers << caption.mid(caption.startsWith(u'<') || caption.startsWith(u'^') ? 1 : 0);
    // Surplus captions are dropped, so the text cannot bring in more than the five columns the
    // page addresses.
    m_pGrid->SetColumnHeaders(headers.mid(0, COL_COUNT_ALL).join(u'|'));
    m_pGrid->SetRows(kBatchRows + 1);
    m_pGrid->SetFixedRows(1);
    m_pGrid->SetFixedCols(1);
    m_pGrid->verticalHeader()->setDefaultSectionSize(m_pGrid->fontMetrics().height() + 6);
    m_pGrid->SetEditable(CVSFlexGrid::EditKbdMouse);
    // The '|' separates the entries of the list. The same two texts are later compared to tell the
    // choices apart, so the cells must hold them unchanged.
    m_pGrid->SetColComboList(COL_COMMENT, m_strMove + u'|' + m_strLeave);
    connect(m_pGrid, &CVSFlexGrid::ValidateEdit, this, &CReplaceBatchPage::OnValidateEdit);
    m_pToggle = AddButton(IDC_BATCH_TOGGLE, "211103");
    QPushButton* clear = AddButton(IDC_BATCH_CLEAR, "442");
    m_pReplace = AddButton(IDC_BATCH_REPLACE, "607");
    QPushButton* close = AddButton(IDC_CLOSE, "63");
    connect(m_pToggle, &QPushButton::clicked, this, &CReplaceBatchPage::OnToggle);
    connect(clear, &QPushButton::clicked, this, &CReplaceBatchPage::OnClear);
    connect(m_pReplace, &QPushButton::clicked, this, &CReplaceBatchPage::OnReplace);
    connect(close, &QPushButton::clicked, sheet, &QWidget::close);

    auto* scope = new QHBoxLayout;
    scope->addWidget(Label(this, 2388, Caption("597")));
    scope->addWidget(AddScopeList(), 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_pToggle, clear, m_pReplace, close})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(scope);
    layout->addWidget(m_pGrid, 1);
    layout->addLayout(buttons);
    // Comes last because it writes to the grid and, through SetMoveComments, to the toggle button.
    OnClear();
}

// Takes a batch row counted from 0. The number column is left out, so the values are source,
// destination, count and comment at index 0 to 3, each one below its grid column.
BatchRow CReplaceBatchPage::Row(int row) const {
    BatchRow values;
    for (int column = COL_SOURCE; column <= COL_COMMENT; ++column)
        values[column - 1] = m_pGrid->TextMatrix(row + 1, column);
    return values;
}

// The counterpart of Row, with the same shift of one in row and column.
void CReplaceBatchPage::SetRow(int row, const BatchRow& values) {
    for (int column = COL_SOURCE; column <= COL_COMMENT; ++column)
        m_pGrid->SetTextMatrix(row + 1, column, values[column - 1]);
}

// The row comes as a grid row, so batch row = row - 1: grid row 3 is batch row 2. The column must
// not be 0 here, since values[column - 1] is read.
void CReplaceBatchPage::OnValidateEdit(int row, int column, bool& cancel) {
    if (column == COL_COMMENT)
        return;
    // The page writes the checked text itself, in its normal form, and the count that goes with it.
    cancel = true;
    const QString text = m_pGrid->EditText();
    const BatchRow values = Row(row - 1);
    // The check gets the whole row as it was before the edit, together with the new and the old
    // text of the cell.
    const BatchEdit check = CheckBatchEdit(values, column, text, values[column - 1]);
    if (!check.accepted) {
        platform::MessageBoxByKey(check.messageKey, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    m_pGrid->SetTextMatrix(row, column, NormalizeBatchCell(column, text));
    // An empty count means that the edit does not affect it, and the cell keeps its value.
    if (!check.count.isEmpty())
        m_pGrid->SetTextMatrix(row, COL_COUNT, check.count);
}

void CReplaceBatchPage::EnableReplace(bool allowed) {
    m_pReplace->setEnabled(allowed);
}

// Sets every row, overwriting choices made in single rows, and changes the button's caption to
// match the new state.
void CReplaceBatchPage::SetMoveComments(bool move) {
    m_bMoveComments = move;
    for (int row = 1; row <= kBatchRows; ++row)
        m_pGrid->SetTextMatrix(row, COL_COMMENT, move ? m_strMove : m_strLeave);
    m_pToggle->setText(Caption(move ? "211103" : "211102"));
}

void CReplaceBatchPage::OnToggle() {
    SetMoveComments(!m_bMoveComments);
}

// Each row gets its number, empty addresses and a count of 1. The final call also resets
// m_bMoveComments and the button, which writing the rows alone would leave behind.
void CReplaceBatchPage::OnClear() {
    for (int row = 0; row < kBatchRows; ++row) {
        m_pGrid->SetTextMatrix(row + 1, COL_NUMBER, QString::number(row + 1));
        SetRow(row, {QString(), QString(), QStringLiteral("1"), m_strMove});
    }
    SetMoveComments(true);
}

void CReplaceBatchPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int width = m_pGrid->viewport()->width();
    // The shares add up to 23/24 of the width, so the columns fit without horizontal scrolling:
    // 480 pixels give 60, 120, 120, 80 and 80, together 460.
    const int widths[COL_COUNT_ALL] = {width / 8, width / 4, width / 4, width / 6, width / 6};
    for (int column = 0; column < COL_COUNT_ALL; ++column)
        m_pGrid->SetColWidth(column, m_pGrid->PixelsToTwips(widths[column]));
}

void CReplaceBatchPage::OnReplace() {
    ScopedWaitCursor wait;
    CDataManageCenter* hub = theApp.GetDataCenter();
    CMainFrame* frame = theApp.GetMainFrame();
    // The table's file is dealt with before the batch changes any comments, because the same path
    // is written again at the end.
    const QString tablePath = theApp.GetFilePathByType(FILE_TYPE_GVT);
    if (std::uint32_t fileId = 0; frame && theApp.FindFileIdByPath(tablePath, fileId))
        frame->SaveFileIfOpen(int(fileId));
    CGVTList* table = hub ? hub->GetGVTList() : nullptr;
    bool used = false;
    for (int row = 0; row < kBatchRows; ++row) {
        const BatchRow values = Row(row);
        // A row needs both addresses; half-filled rows are skipped without a message.
        if (values[0].isEmpty() || values[1].isEmpty())
            continue;
        const QList<BatchPair> pairs = ExpandBatchRow(values[0], values[1], values[2].toInt());
        // Stays true once any row has yielded a pair, whatever the later rows give.
        used = used || !pairs.isEmpty();
        const bool move = values[3] == m_strMove;
        for (const BatchPair& pair : pairs) {
            // The pair must be in place before the request, which names only the action.
            m_current = pair;
            m_pSheet->ExecuteRequest(FindSheetRequest::REPLACE_ALL);
            QString comment;
            // A missing or empty source comment moves nothing, so the destination's own comment is
            // not wiped.
            if (move && table && table->GetCommFromAddr(pair.source, comment) && !comment.isEmpty()) {
                // The source is cleared before the destination is written. In the reverse order a
                // pair with equal addresses would lose its comment.
                table->SetCommByAddr(pair.source, QString());
                table->SetCommByAddr(pair.destination, comment);
            }
        }
    }
    // Without a single pair nothing was replaced, so there is neither a save nor a closing
    // message. Otherwise the table is written once, after all rows.
    if (!used)
        return;
    if (hub)
        hub->SaveGVTTable(tablePath);
    platform::MessageBoxByKey(QStringLiteral("211105"), platform::MB_OK | platform::MB_ICONINFORMATION);
}
