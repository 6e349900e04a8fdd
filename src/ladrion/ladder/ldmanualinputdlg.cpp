/*
 * A one-line input that turns typed text into a checked ladder instruction and has the document
 * place it. Edits and caret moves work out the word under the caret, from which the view is asked
 * for the completion list and the instruction help. OK and Enter end in ApplyLine, where each
 * refusal leaves the input open with its text. In operand mode the field holds a single operand
 * and the rest of the line is kept aside. The element kind and the text must be set before that
 * mode is switched on, since the split uses both.
 */
#include "ladrion/ladder/ldmanualinputdlg.h"

#include "ladrion/ladder/ldcheckreport.h"
#include "ladrion/ladder/lddoc.h"
#include "ladrion/ladder/ldeditcommentdlg.h"
#include "ladrion/ladder/ldinputicons.h"
#include "ladrion/ladder/ldtypedinput.h"
#include "ladrion/ladder/ldview.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/operandcheck.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/ladder/drawsettings.h"
#include "baslet/widgets/dialogfont.h"
#include "compiler/compilerinterfaces.h"
#include "platform/messagebox.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <array>

namespace {

const QString kNoteSetting = QStringLiteral("LdInputNote");

// One row of the selector. The image number is not the row's position: the sixth row uses image 6.
struct SelectorEntry {
    int image;
    int kind; // -1: any other kind
    const char* mnemonic;
};
// The order is that of the combo box, whose current index is used directly as an index into this
// table. Rows of kind -1 have no mnemonic of their own.
constexpr std::array<SelectorEntry, CLDManualInputDlg::kEntryCount> kEntries{{
    {0, CLDElement::ContactOn, "LD"},
    {1, CLDElement::ContactOff, "LDI"},
    {2, CLDElement::ContactOnP, "LDP"},
    {3, CLDElement::ContactOnF, "LDF"},
    {4, CLDElement::Step, "STL"},
    {6, CLDElement::Coil, "OUT"},
    {7, -1, ""},
    {8, -1, ""},
}};

// The dialog's width and height in dialog units.
constexpr int kWidthDu = 332;
constexpr int kHeightDu = 14;

} // namespace

CLDManualInputDlg::CLDManualInputDlg(CLDView* view, QWidget* parent)
    : CScrollDialog(IDD, parent), m_pView(view) {
    m_bScroll = false;
    // Set before the font metrics below are taken, which depend on it.
    m_nFontInc = 1;
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    QWidget* client = GetClient();
    m_pNote = new QToolButton(client);
    m_pNote->setObjectName(QString::number(IDC_NOTE));
    m_pNote->setAutoRaise(true);
    // The note button, the selector and both push buttons refuse the focus, so a click on them
    // leaves the caret in the edit field.
    m_pNote->setFocusPolicy(Qt::NoFocus);
    m_pKind = new QComboBox(client);
    m_pKind->setObjectName(QString::number(IDC_KIND));
    m_pKind->setFocusPolicy(Qt::NoFocus);
    m_pEdit = new QLineEdit(client);
    m_pEdit->setObjectName(QString::number(IDC_EDIT));
    // The filter sees the keys before the edit field does, which lets it take over Enter and the
    // arrow keys.
    m_pEdit->installEventFilter(this);
    auto* ok = new QPushButton(client);
    ok->setObjectName(QString::number(IDOK));
    auto* cancel = new QPushButton(client);
    cancel->setObjectName(QString::number(IDCANCEL));
    for (QPushButton* button : {ok, cancel}) {
        // Otherwise Enter in the field could be taken as a click on one of the buttons.
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
    }
    auto* row = new QHBoxLayout(client);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_pNote);
    row->addWidget(m_pKind);
    row->addWidget(m_pEdit, 1);
    row->addWidget(ok);
    row->addWidget(cancel);
    const QFontMetrics metrics(CDialogFont(m_nFontInc).normal);
    // Dialog units: a quarter of the average character width, an eighth of the line height.
    client->resize(kWidthDu * metrics.averageCharWidth() / 4, std::max(kHeightDu * metrics.height() / 8, 22));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_pNote, &QToolButton::clicked, this, [this] { UpdateNoteButton(true); });
    // activated is sent only for a choice by the user, so setCurrentIndex in the code does not run
    // OnKindSelChange.
    connect(m_pKind, &QComboBox::activated, this, [this] { OnKindSelChange(); });
    connect(m_pEdit, &QLineEdit::textChanged, this, [this] { OnEditChange(); });
    InitKindSelector();
}

CLDManualInputDlg::~CLDManualInputDlg() = default;

// Stops short of the instruction entry, so the rows of kind -1 are never compared; a kind not
// found, -1 included, falls to that entry.
int CLDManualInputDlg::EntryOfKind(int kind) {
    for (int i = 0; i < kEntryInstruction; ++i)
        if (kEntries[size_t(i)].kind == kind)
            return i;
    return kEntryInstruction;
}

QString CLDManualInputDlg::MnemonicOfEntry(int entry) {
    return entry >= 0 && entry < kEntryCount ? QString::fromLatin1(kEntries[size_t(entry)].mnemonic)
                                             : QString();
}

void CLDManualInputDlg::SetElementKind(int kind, int operandIndex) {
    m_nElementKind = kind;
    m_nOperandIndex = operandIndex;
    // -1 stands for no known position; PlaceCaret then uses the end of the operand's word.
    m_nCaret = -1;
    m_nEntry = EntryOfKind(kind);
    m_pKind->setCurrentIndex(m_nEntry);
}

// Takes the current text apart at m_nOperandIndex and shows only that operand. ApplyLine puts the
// prefix and suffix back around whatever was typed. Switching the mode off does not restore the
// text.
void CLDManualInputDlg::SetOperandEditMode(bool on) {
    m_bOperandMode = on;
    if (!on)
        return;
    const OperandSplit split = SplitOperand(m_pEdit->text(), m_nOperandIndex);
    m_strPrefix = split.prefix;
    m_strSuffix = split.suffix;
    const QSignalBlocker blocker(m_pEdit);
    m_pEdit->setText(split.field);
}

void CLDManualInputDlg::SetText(const QString& text) {
    // Without the blocker textChanged would run OnEditChange, and text set by the code would
    // update the completion list as if typed.
    const QSignalBlocker blocker(m_pEdit);
    m_pEdit->setText(text);
}

QString CLDManualInputDlg::GetText() const {
    return m_pEdit->text();
}

int CLDManualInputDlg::GetSelectorEntry() const {
    return m_pKind->currentIndex();
}

void CLDManualInputDlg::InitKindSelector() {
    m_pKind->setIconSize(QSize(16, 16));
    for (const SelectorEntry& entry : kEntries)
        m_pKind->addItem(KindSelectorIcon(entry.image), QString());
    m_pKind->setCurrentIndex(m_nEntry);
}

bool CLDManualInputDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(g_language.GetString(QStringLiteral("62"), 1));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(g_language.GetString(QStringLiteral("63"), 1));
    UpdateNoteButton(false);
    m_pKind->setCurrentIndex(m_nEntry);
    if (m_bOperandMode) {
        // The field takes the whole row left of the buttons.
        for (QWidget* hidden : {static_cast<QWidget*>(m_pKind), static_cast<QWidget*>(m_pNote)}) {
            hidden->hide();
            hidden->setEnabled(false);
        }
    }
    // Until this is set OnEditChange ignores changes, so filling the field beforehand asks the
    // view for nothing.
    m_bInitialised = true;
    return true;
}

// Uses the remembered position if there is one, else the end of the operand's word. If that is not
// found either, the cursor stays where it is.
void CLDManualInputDlg::PlaceCaret() {
    m_pEdit->setFocus();
    if (m_nCaret < 0)
        m_nCaret = GetWordEnd(m_pEdit->text(), m_nOperandIndex);
    m_pEdit->deselect();
    if (m_nCaret >= 0)
        m_pEdit->setCursorPosition(m_nCaret);
}

void CLDManualInputDlg::SelectAllIfOperandEdit() {
    if (m_bOperandMode)
        m_pEdit->selectAll();
}

// -1 while text is selected, since there is no single position then.
int CLDManualInputDlg::CaretPosition() const {
    return m_pEdit->hasSelectedText() ? -1 : m_pEdit->cursorPosition();
}

// Keeps two word indices, differing in the last argument of GetWordIndexAt: one for the
// completion, one for the help pop-up. In operand mode the index stays as set by SetElementKind,
// because the field no longer contains the words before it.
void CLDManualInputDlg::OnEditChange() {
    if (!m_bInitialised)
        return;
    m_nCaret = m_pEdit->hasSelectedText() ? m_pEdit->selectionStart() : m_pEdit->cursorPosition();
    if (!m_bOperandMode) {
        const QString text = m_pEdit->text();
        m_nOperandIndex = GetWordIndexAt(text, m_nCaret, false);
        m_nPopupIndex = GetWordIndexAt(text, m_nCaret, true);
        UpdateInstructionInfo();
    }
    UpdateCompletion(m_nOperandIndex, m_nCaret);
}

void CLDManualInputDlg::OnCaretMoved() {
    // The list belongs to the word the caret was in, so it is closed first. It is asked for again
    // below only when the caret has entered another word.
    if (m_pView)
        m_pView->CloseCompletionList();
    if (m_pEdit->hasSelectedText()) {
        // With a selection there is no current word; the index -1 also makes InsertPickedSymbol do
        // nothing.
        m_nCaret = -1;
        if (!m_bOperandMode)
            m_nOperandIndex = -1;
        return;
    }
    m_nCaret = m_pEdit->cursorPosition();
    if (m_bOperandMode)
        return;
    const QString text = m_pEdit->text();
    if (const int index = GetWordIndexAt(text, m_nCaret, false); index != m_nOperandIndex) {
        m_nOperandIndex = index;
        UpdateCompletion(m_nOperandIndex, m_nCaret);
    }
    if (const int popup = GetWordIndexAt(text, m_nCaret, true); popup != m_nPopupIndex) {
        m_nPopupIndex = popup;
        UpdateInstructionInfo();
    }
}

void CLDManualInputDlg::UpdateInstructionInfo() {
    if (!m_pView)
        return;
    const InfoTarget target = GetInfoTarget(m_pEdit->text());
    m_pView->ShowInstructionInfo(target.name, m_nPopupIndex, target.isCall);
}

void CLDManualInputDlg::UpdateCompletion(int index, int caret) {
    if (!m_pView)
        return;
    QString word;
    if (!CompletionWord(m_pEdit->text(), index, caret, word)) {
        m_pView->CloseCompletionList();
        return;
    }
    // The flag is true only for the first word under the instruction entry. The entries before it
    // bring their own mnemonic, so there the first word is not an instruction name.
    m_pView->UpdateCompletionList(word, GetSelectorEntry() == kEntryInstruction && index == 0);
}

void CLDManualInputDlg::InsertPickedSymbol(const QString& symbol) {
    if (m_nOperandIndex < 0)
        return;
    // The leading :: is needed to reach the free function, as the method of the same name hides
    // it.
    const PickedText picked = ::InsertPickedSymbol(m_pEdit->text(), m_nOperandIndex,
                                                   m_pEdit->cursorPosition(), m_bOperandMode, symbol);
    {
        // Blocked so that the inserted symbol does not count as typing and ask for the list again.
        const QSignalBlocker blocker(m_pEdit);
        m_pEdit->setText(picked.text);
    }
    // Without a caret from the helper the end of the word is used. In operand mode that is word 0,
    // the only one in the field; failing that, the end of the text.
    m_nCaret =
        picked.caret >= 0 ? picked.caret : GetWordEnd(picked.text, m_bOperandMode ? 0 : m_nOperandIndex);
    m_pEdit->setCursorPosition(m_nCaret >= 0 ? m_nCaret : int(picked.text.size()));
}

void CLDManualInputDlg::OpenCallDialog(const QString& text) {
    if (CLDView* view = m_pView)
        view->OpenCallFromInput(text);
}

// The line is applied at once if text and caret call for it. Otherwise the completion list gets
// the key first, and only when it has nothing to send is the line applied.
void CLDManualInputDlg::OnEnter() {
    if (EnterAppliesLine(m_pEdit->text(), CaretPosition())) {
        OnOK();
        return;
    }
    if (m_pView && m_pView->SendCompletionSelection())
        return;
    OnOK();
}

void CLDManualInputDlg::OnOK() {
    ApplyLine();
}

void CLDManualInputDlg::OnCancel() {
    if (m_pView)
        m_pView->CloseManualInput();
    else
        CScrollDialog::OnCancel();
}

bool CLDManualInputDlg::ApplyLine() {
    const bool note = !m_bOperandMode && g_SettingInt(kNoteSetting, 0) != 0;
    // While this is set OnActivate ignores the loss of activation, which message boxes and dialogs
    // opened from here would cause. It is cleared when the input becomes active again.
    m_bApplying = true;
    QString text = m_pEdit->text().trimmed();
    // An emptied operand becomes "-", so the operands behind it keep their places. It also means
    // the empty check below can only apply to a whole line.
    if (m_bOperandMode)
        text = m_strPrefix + (text.isEmpty() ? QStringLiteral("-") : text) + m_strSuffix;
    const auto refuse = [this] {
        m_pEdit->setFocus();
        return false;
    };
    if (text.isEmpty()) {
        platform::MessageBoxByKey(QStringLiteral("210579"), platform::MB_OK | platform::MB_ICONWARNING);
        return refuse();
    }
    const QString upper = text.toUpper();
    // A CALL without its arguments goes to the CALL panel, which lists the called unit's parameters; the
    // unit typed is chosen there. A CALL with arguments is a whole line and is placed as typed.
    const QStringList words = upper.split(u' ', Qt::SkipEmptyParts);
    if (!m_bOperandMode && ((words.first() == u"CALL" && words.size() <= 2) || upper == u"CALLP")) {
        // CALL with one word after it passes the text as typed, not in upper case; CALL or CALLP
        // alone passes an empty string. A CALL with further words goes on below.
        OpenCallDialog(words.size() == 2 ? text : QString());
        return false;
    }
    const int entry = GetSelectorEntry();
    // The entries before the instruction entry stand for a mnemonic, so X0 typed under the first
    // one is composed with LD. The selector's entry counts in operand mode too, although it is
    // hidden there.
    if (entry < kEntryInstruction)
        text = ComposeTypedLine(text, MnemonicOfEntry(entry));
    CLDDoc* doc = m_pView ? m_pView->GetLDDoc() : nullptr;
    if (!doc)
        return false;
    if (SupportsVariables()) {
        // Declaring variables can ask the user something. Meanwhile OnActivate ignores changes in
        // both directions, so the view is not told of them.
        m_bBusy = true;
        const int declared = DefineLineVariables(text, doc, 1);
        m_bBusy = false;
        // A declaration the user refused leaves the line unplaced.
        if (declared > 1)
            return refuse();
    }
    ICompileExecuter* verifier = GetILVerifier(true);
    if (!verifier) {
        platform::MessageBoxByKey(QStringLiteral("210580"), platform::MB_OK | platform::MB_ICONWARNING);
        return refuse();
    }
    tagCheckResult result;
    // Word 0 is the instruction, so the first operand has index 1 here but 0 in the check result.
    if (m_bOperandMode)
        result.nOperandIndex = m_nOperandIndex - 1;
    // Check reports failure with 0, and the result then carries the details for the message.
    if (verifier->Check(text, &result, 0, 0, 0) == 0) {
        ReportCheckFailure(result);
        return refuse();
    }
    // A kind of -1 sets no limit; any other must be accepted by the document for the checked line.
    if (m_nElementKind != -1 && !doc->CheckInputKind(result, m_nElementKind))
        return refuse();
    CMainFrame* frame = theApp.GetMainFrame();
    // Without a main frame the line is placed with overwrite off.
    if (!doc->ApplyInput(result, frame && frame->IsOverwriteMode(), m_bOperandMode))
        return refuse();
    // Not null here, as the document came from it. A local copy is used so that nothing reads a
    // member once CloseManualInput has closed this dialog.
    CLDView* view = m_pView;
    view->AfterInputPlaced();
    // The setting was read at the start, so this follows the state in which the line was applied.
    // It runs after placing and before the input closes.
    if (note && !result.lstOperands.isEmpty()) {
        CLDEditCommentDlg comments(doc, result.lstOperands, result.lstOperandPairs, result.lstOperandKinds, 0,
                                   nullptr);
        comments.DoModal();
    }
    view->CloseManualInput();
    return true;
}

// Without toggle only the icon is brought up to date. A toggle turns any value other than 0 into 0
// and stores it at once, so ApplyLine and later inputs read the new state.
void CLDManualInputDlg::UpdateNoteButton(bool toggle) {
    int value = g_SettingInt(kNoteSetting, 0);
    if (toggle) {
        value = value == 0 ? 1 : 0;
        CResourceCenter::m_pSimpleDatas->SetValue(kNoteSetting, value);
    }
    m_pNote->setIcon(NotePromptIcon(value != 0));
    m_pNote->setChecked(value != 0);
}

void CLDManualInputDlg::OnKindSelChange() {
    m_nEntry = m_pKind->currentIndex();
    // Posted rather than called, so the combo box finishes handling the choice before the view
    // opens the panel.
    if (m_nEntry == kEntryCall && m_pView)
        platform::PostMessage(m_pView, WM_LD_OPEN_CALL, 0, 0);
    m_pEdit->setFocus();
}

// Activation also ends the applying state, after which a later loss counts again. A loss is passed
// on only if the input was active before and is not applying a line.
void CLDManualInputDlg::OnActivate(bool active) {
    if (m_bBusy)
        return;
    if (active) {
        m_bActive = true;
        m_bEverActive = true;
        m_bApplying = false;
    } else {
        // A window system that never activated the input (no window manager) reports no loss either.
        if (m_bApplying || !m_bActive)
            return;
        m_bActive = false;
    }
    // The view gets this after the current event has been dealt with and can ask for the state
    // then.
    if (m_pView)
        platform::PostMessage(m_pView, WM_POPUP_ACTIVATE, 0, 0);
}

void CLDManualInputDlg::changeEvent(QEvent* event) {
    CScrollDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        OnActivate(isActiveWindow());
}

bool CLDManualInputDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_pEdit)
        return CScrollDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // A blank would split the single operand into two words and so add one to the line.
        if (key == Qt::Key_Space && m_bOperandMode)
            return true;
        // The press is swallowed so the edit field does not act on it; the release below moves the
        // selection in the completion list.
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            return true;
        // Without a view there is nothing to place the line in, and Enter takes its normal course.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_pView) {
            OnEnter();
            return true;
        }
        break;
    }
    case QEvent::KeyRelease: {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        // A held key sends releases while repeating; only the final one counts, so the lists are
        // not updated at each step.
        if (keyEvent->isAutoRepeat())
            break;
        // The blank after CALL opens nothing: the unit's name typed after it would go to a panel that opens
        // under the typist's hands. Enter opens the CALL panel with the name.
        switch (keyEvent->key()) {
        // Handled on release because the edit field has moved the caret by then; at the press it
        // would still be at the old place.
        case Qt::Key_Left:
        case Qt::Key_Right:
            OnCaretMoved();
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (m_pView)
                m_pView->MoveCompletionSelection(keyEvent->key() == Qt::Key_Up);
            break;
        default:
            break;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        OnCaretMoved();
        break;
    default:
        break;
    }
    return CScrollDialog::eventFilter(watched, event);
}
