/*
 * Edits instruction-list text one line at a time: each line is coloured, validated and formatted
 * by the shared IL line functions, which ask a word context about names in the open project. The
 * context, the instruction set and the lock are looked up when needed, so a view without a
 * document still answers, mostly as unlocked and without locals. Compiled step numbers travel
 * inside the text as values of a hidden indicator on the mnemonics, so they depend on the line
 * having been styled first. Menu commands arrive through handlers bound in the constructor, and
 * monitor and help commands work on the caret line.
 */
#include "ladrion/editors/ilview.h"
#include "ladrion/editors/textprintjob.h"

#include "ladrion/editors/ildoc.h"
#include "ladrion/editors/illine.h"
#include "ladrion/editors/textmenus.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/shell/helpfile.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/monitortables.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/ildata.h"
#include "baslet/core/lvtlist.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/projectrecords.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/gvtlist.h"
#include "platform/formatter.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QSet>
#include <QShortcut>

#include <algorithm>
#include <memory>

namespace {

constexpr QRgb kGrey = qRgb(128, 128, 128);
constexpr QRgb kPurple = qRgb(128, 0, 128);

struct StyleRow {
    int style;
    QRgb colour;
};
// These rows are applied after the default style has been spread over every style number, so a
// style without a row keeps the default black on white.
const StyleRow kStyles[] = {
    {IL_STYLE_DEFAULT, qRgb(0, 0, 0)},
    {IL_STYLE_COMMENT, qRgb(0, 128, 0)},
    {IL_STYLE_BINARY, kGrey},
    {IL_STYLE_OCTAL, kGrey},
    {IL_STYLE_DECIMAL, kGrey},
    {IL_STYLE_HEX, kGrey},
    {IL_STYLE_ADDRESS, qRgb(0, 0, 127)},
    {IL_STYLE_LOCAL, kPurple},
    {IL_STYLE_GLOBAL, kPurple},
    {IL_STYLE_INSTRUCTION, qRgb(0, 0, 255)},
    {IL_STYLE_ERROR, qRgb(255, 0, 0)},
    {IL_STYLE_UNIT, qRgb(0, 0, 0)},
};

} // namespace

// Tests a word without regard to case against the upper-case names. The set is static and thus
// shared by all callers, not held per view.
bool IsModelILInstruction(const QString& word) {
    // Loaded once per model description: a new project may bring another model at the same address.
    static IInstructionDobrin* loadedFor = nullptr;
    static QString loadedModel;
    static QSet<QString> names;
    IInstructionDobrin* dobrin = theApp.GetInstructionDobrin();
    QString model;
    theApp.GetProjectModel(model);
    // A change of either the interface pointer or the model name refills the set. With no
    // interface the set stays empty and every word is refused until one appears.
    if (dobrin != loadedFor || model != loadedModel) {
        loadedFor = dobrin;
        loadedModel = model;
        names.clear();
        QStringList list;
        if (dobrin)
            dobrin->GetAllILOperand(list);
        for (const QString& name : list)
            names.insert(name.toUpper());
    }
    if (names.isEmpty())
        return false;
    // Instructions are mostly typed in capitals: such words are looked up without an upper-cased copy.
    const bool upper = std::all_of(word.begin(), word.end(), [](QChar c) {
        // Only ASCII text without a to z skips the copy. "LD" is looked up as it stands and "ld"
        // becomes "LD" first; a character from 128 up also takes the upper-casing path, since its
        // case is not tested here.
        return c.unicode() < 128 && !(c.unicode() >= u'a' && c.unicode() <= u'z');
    });
    return names.contains(upper ? word : word.toUpper());
}

// Binds the commands to this view. Each handler comes with an update handler that enables its menu
// item, except the monitor table range, which has none.
CILView::CILView() {
    CResourceCenter::GetData(u"bShowSymbol"_qs, m_nAddressMode);
    // Any nonzero stored setting counts as 1, so the mode is 0 or 1 from here on.
    m_nAddressMode = m_nAddressMode ? 1 : 0;
    auto notLocked = [this](CCmdUI& ui) { ui.Enable(!IsEditLocked()); };
    OnCommand(
        ID_COMMENT, [this](int) { CommentLines(true); }, notLocked);
    OnCommand(
        ID_UNCOMMENT, [this](int) { CommentLines(false); }, notLocked);
    // SetAddressingWay itself tests only the document's lock, so for function and function block
    // units it is this state that holds the conversion back.
    auto convertible = [this](CCmdUI& ui) { ui.Enable(!IsEditLocked() && !IsUnitFunction()); };
    OnCommand(
        ID_TO_SYMBOLS, [this](int) { SetAddressingWay(1); }, convertible);
    OnCommand(
        ID_TO_ADDRESSES, [this](int) { SetAddressingWay(0); }, convertible);
    // The upper end of the range is inclusive, hence the minus one. The handler receives the id
    // because it selects the table.
    OnCommandRange(kFirstMonitorTableCommand, kFirstMonitorTableCommand + kMonitorTableSlots - 1,
                   [this](int id) { AddLineElementsToMonitorTable(id); });
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), GetCtrl());
    // With this context F1 fires only while the text control itself has the focus, not for other
    // widgets of the window.
    help->setContext(Qt::WidgetShortcut);
    connect(help, &QShortcut::activated, this, &CILView::ShowHelp);
}

// Defined here because the header only declares ILWordContext, and the unique_ptr needs the
// complete type to delete it.
CILView::~CILView() = default;

// Null both when there is no document and when it is of another class; callers have to test it.
CILDoc* CILView::GetILDoc() const {
    return qobject_cast<CILDoc*>(GetDocument());
}

bool CILView::IsLocked() const {
    const CILDoc* doc = GetILDoc();
    return doc && doc->IsLocked();
}

bool CILView::IsUnitFunction() const {
    const CILDoc* doc = GetILDoc();
    if (!doc)
        return false;
    const int kind = doc->GetILData()->m_LVTList.m_nPOUType;
    return kind == CLVTList::POU_FB || kind == CLVTList::POU_FC;
}

// The order matters: the default style is set first, STYLECLEARALL copies it to all styles, and
// only then do the single colours follow. Clearing later would wipe them out.
void CILView::SetupStyles() {
    CZQMTextCtrl* ctrl = GetCtrl();
    SetStyle(QsciScintillaBase::STYLE_DEFAULT, Qt::black, Qt::white, 9, g_language.GetString(u"Font"_qs));
    ctrl->Send(QsciScintillaBase::SCI_STYLECLEARALL);
    for (const StyleRow& row : kStyles)
        SetStyle(row.style, QColor(row.colour), Qt::white);
    // Indicator 0 is used as storage, not decoration: SetLineStepIndicators keeps step numbers in
    // it, and the hidden style keeps them out of sight.
    ctrl->Send(QsciScintillaBase::SCI_INDICSETSTYLE, 0, QsciScintillaBase::INDIC_HIDDEN);
}

// Builds the context on first use, through a mutable member so that const callers can do it too.
// Some of the questions capture this view, which is sound because the view owns the context.
const ILWordContext& CILView::WordContext() const {
    if (m_pWordContext)
        return *m_pWordContext;
    m_pWordContext = std::make_unique<ILWordContext>();
    ILWordContext& context = *m_pWordContext;
    context.isUnit = [](const QString& name) {
        const CProjCenter* centre = theApp.GetProjCenter();
        return centre && centre->FindFileByLabel(name);
    };
    context.isInstruction = [this](const QString& word) { return IsILInstruction(word); };
    context.isLocal = [this](const QString& name) {
        const CILDoc* doc = GetILDoc();
        if (!doc)
            return false;
        const CLVTList* locals = &doc->GetILData()->m_LVTList;
        // When a variable set exists it alone decides; the rows of the list below are not
        // consulted, even if the name is missing from the set.
        if (locals->HasVarSet())
            return locals->GetVarData() && locals->GetVarData()->FindVarByName(name) != nullptr;
        for (int i = 0; i < locals->GetSize(); ++i) {
            if (locals->GetAt(i)->GetValueName() == name)
                return true;
        }
        return false;
    };
    context.isGlobal = [](const QString& name) {
        CDataManageCenter* hub = theApp.GetDataCenter();
        if (!hub)
            return false;
        QString address;
        QString symbol;
        // The name must survive the way to its address and back. If "Start" leads to an address
        // whose symbol is "Run", the table does not count it and the custom variables are asked
        // instead.
        if (const CGVTList* globals = hub->GetGVTList();
            globals && globals->FindAddressByName(name, address) &&
            globals->FindNameByAddress(address, symbol) && symbol == name)
            return true;
        return CCustomVarData::CheckIsCustomVar(name, hub->GetVarVerifierData(), nullptr) != 0;
    };
    return context;
}

// The word context asks through this virtual method, so an override in a derived class also
// changes the colouring.
bool CILView::IsILInstruction(const QString& word) const {
    return IsModelILInstruction(word);
}

int CILView::GetWordStyle(const QString& word, int kind) {
    return ILWordStyle(word, kind, WordContext());
}

// Returns one style per character. A locked program is shown entirely in the comment colour,
// whatever its text.
QList<int> CILView::StyleLine(const QString& text, int state) {
    if (IsLocked())
        return QList<int>(text.size(), IL_STYLE_COMMENT);
    return StyleILLine(text, state, WordContext());
}

// Two checks in sequence: the verifier judges the line's syntax, then the document judges the
// result. A locked program passes at once and leaves message and result as the caller gave them.
bool CILView::ValidateLine(const QString& text, QString& message, tagCheckResult& result) {
    if (IsLocked())
        return true;
    if (!ValidateILLine(text, theApp.GetILVerifier(), message, result))
        return false;
    // A line that yields no instruction has nothing for the document to judge, so it is valid
    // already.
    if (result.strInstruction.isEmpty())
        return true;
    const CILDoc* doc = GetILDoc();
    return !doc || doc->ReportCheckResult(&result, false, 3, message);
}

bool CILView::FormatLine(QString& text, const tagCheckResult& result) {
    text = FormatILLine(text, result);
    return true;
}

// Without a document or a file record no header is added, and the lines already gathered stay as
// they are.
void CILView::PrepareHeaderLines() {
    const CILDoc* doc = GetILDoc();
    tagFileProp record;
    if (!doc || !theApp.GetFileProp(std::uint32_t(doc->GetFileId()), record))
        return;
    QStringList table;
    doc->GetILData()->m_LVTList.GetPrintStrArray(table);
    m_headerLines << CTextPrintJob::ProgramHeader(doc->GetFileId(), table, record.dwType == FILE_TYPE_IL);
}

void CILView::CommentLines(bool comment) {
    if (IsEditLocked())
        return;
    CZQMTextCtrl* ctrl = GetCtrl();
    const int first = ctrl->LineOf(int(ctrl->Send(QsciScintillaBase::SCI_GETSELECTIONSTART)));
    // A selection that ends at the very start of a line still includes that line.
    const int last = ctrl->LineOf(int(ctrl->Send(QsciScintillaBase::SCI_GETSELECTIONEND)));
    // Groups the edits of all lines so that a single undo takes them back together.
    ctrl->Send(QsciScintillaBase::SCI_BEGINUNDOACTION);
    {
        // Modification events are masked during the edits, which is why the lines are restyled
        // explicitly afterwards. The edits stay within their lines, so first and last remain
        // valid.
        ModEventMaskScope quiet(ctrl, 0);
        for (int line = first; line <= last; ++line) {
            // Read anew for each line, because every edit above has moved the following lines by
            // two characters.
            const int start = ctrl->LineStart(line);
            // Commenting adds a pair even to a comment: "//LD" becomes "////LD", and uncommenting
            // removes one pair again. Slashes after leading blanks are not removed, as only the
            // line start is tested.
            if (comment)
                ctrl->ReplaceRange(start, start, u"//"_qs);
            else if (GetLineText(line).startsWith(u"//"))
                ctrl->ReplaceRange(start, start + 2, {});
        }
    }
    ctrl->Send(QsciScintillaBase::SCI_ENDUNDOACTION);
    for (int line = first; line <= last; ++line)
        RestyleLine(line, line == ctrl->CaretLine() ? LINE_STATE_CARET : -1);
}

void CILView::InsertInstructionText(const QString& text) {
    CZQMTextCtrl* ctrl = GetCtrl();
    const QByteArray bytes = CZQMTextCtrl::ToComponent(text + u' ');
    const int caret = ctrl->CaretPosition();
    ctrl->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, uintptr_t(caret), bytes.constData());
    // The insertion leaves the caret in front of the new text, so it is moved explicitly.
    // Positions count bytes of the component's encoding, not characters: "LD" plus the blank at
    // position 10 puts the caret at 13.
    ctrl->Send(QsciScintillaBase::SCI_GOTOPOS, caret + int(bytes.size()));
}

// Moves the caret even when the answer is false, so the drop position follows the pointer while
// dragging.
bool CILView::CanDropAt(const QPoint& globalPoint) {
    CZQMTextCtrl* ctrl = GetCtrl();
    const QPoint point = ctrl->viewport()->mapFromGlobal(globalPoint);
    // The x coordinate travels as an unsigned argument; a negative one would turn into a huge
    // value, so it is held at 0.
    const int position =
        int(ctrl->Send(QsciScintillaBase::SCI_POSITIONFROMPOINT, ulong(std::max(0, point.x())), point.y()));
    ctrl->Send(QsciScintillaBase::SCI_GOTOPOS, position);
    return rect().contains(mapFromGlobal(globalPoint));
}

// Takes no position of its own: the insertion goes to the caret that CanDropAt has just placed.
void CILView::DropTextAt(const QString& text, const QPoint& globalPoint) {
    if (CanDropAt(globalPoint))
        InsertInstructionText(text);
}

void CILView::SetAddressingWay(int mode) {
    // The mode is recorded before the document is tested, so it changes even when no text can be
    // converted.
    m_nAddressMode = mode ? 1 : 0;
    CILDoc* doc = GetILDoc();
    if (!doc || doc->IsLocked())
        return;
    CZQMTextCtrl* ctrl = GetCtrl();
    // Painting stays off until the end of the method; a return added in between would leave the
    // control frozen.
    ctrl->setUpdatesEnabled(false);
    const int line = ctrl->CaretLine();
    const int column = ctrl->CaretPosition() - ctrl->LineStart(line);
    doc->RefreshLVTView();
    // The conversion runs on a scratch copy, so the control is touched only if it succeeds. Only
    // locals that passed their check and have an address are copied in, since the others offer no
    // pair to translate.
    CILData scratch;
    const CLVTList& locals = doc->GetILData()->m_LVTList;
    for (int i = 0; i < locals.GetSize(); ++i) {
        const CLVTItem* item = locals.GetAt(i);
        if (item->GetCheckResult() == 0 && !item->GetAddress().isEmpty())
            scratch.m_LVTList.Add(std::make_unique<CLVTItem>(item->GetValueName(), item->GetIOType(),
                                                             item->GetDataType(), item->GetAddress(),
                                                             item->GetComment()));
    }
    scratch.SetText(ctrl->RangeText(0, ctrl->TextLength()));
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (scratch.SetAddressWay(m_nAddressMode, hub ? hub->GetGVTList() : nullptr, 1)) {
        const bool readOnly = ctrl->isReadOnly();
        // A read-only control refuses new text, so the flag is lifted for the replacement and then
        // restored.
        ctrl->setReadOnly(false);
        ctrl->SetTextQuiet(scratch.GetText());
        ctrl->setReadOnly(readOnly);
        // The history belongs to the old notation and is dropped. This also makes the component
        // report the text as unmodified, so the forced flag has to be set after it.
        ctrl->Send(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        ctrl->SetForcedModified(true);
        doc->UpdateTitle();
        SetCaretInLine(std::min(line, ctrl->LineCount() - 1), column);
    }
    ctrl->setUpdatesEnabled(true);
}

// Counts matches by repeating the search until it fails. Two matches in one line count twice and,
// with report set, give two messages.
int CILView::FindInProgram(const QString& find, bool down, bool matchCase, bool wholeWord,
                           const QString& file, bool report) {
    CZQMTextCtrl* ctrl = GetCtrl();
    if (!FindText(find, down, matchCase, wholeWord, true, true))
        return 0;
    // Each search step selects its match, so the selection is hidden during the loop. The early
    // return above comes before this and needs no restoring.
    ctrl->Send(QsciScintillaBase::SCI_HIDESELECTION, 1);
    int count = 0;
    do {
        ++count;
        if (report) {
            const int line = ctrl->LineOf(int(ctrl->Send(QsciScintillaBase::SCI_GETSELECTIONSTART)));
            CILData::AddMessageToFindPage(file, line, GetLineText(line));
        }
    } while (FindText(find, down, matchCase, wholeWord, false, true));
    ctrl->Send(QsciScintillaBase::SCI_HIDESELECTION, 0);
    return count;
}

void CILView::SetLineStepIndicators(QList<qint32>& steps, bool apply) {
    CZQMTextCtrl* ctrl = GetCtrl();
    ctrl->Send(QsciScintillaBase::SCI_SETINDICATORCURRENT, 0);
    // The first run of the mnemonic style in the line.
    auto mnemonic = [ctrl](int line, int& start, int& end) {
        start = ctrl->LineStart(line);
        const int lineEnd = ctrl->LineEnd(line);
        while (start < lineEnd &&
               ctrl->Send(QsciScintillaBase::SCI_GETSTYLEAT, start) != IL_STYLE_INSTRUCTION)
            ++start;
        end = start;
        while (end < lineEnd && ctrl->Send(QsciScintillaBase::SCI_GETSTYLEAT, end) == IL_STYLE_INSTRUCTION)
            ++end;
        // False for a line without a styled mnemonic; start and end then both lie at the line's
        // end.
        return end > start;
    };
    int start = 0;
    int end = 0;
    if (apply) {
        // Old values are cleared over the whole text first, otherwise lines that no longer have a
        // step would keep theirs.
        ctrl->Send(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0, ctrl->TextLength());
        for (int line = 0; line < std::min(int(steps.size()), ctrl->LineCount()); ++line) {
            // Zero means "no indicator" to the component, so steps of zero or less cannot be
            // stored and read back as -1.
            if (steps[line] <= 0 || !mnemonic(line, start, end))
                continue;
            // The fill uses the current value, so it must be set before each range.
            ctrl->Send(QsciScintillaBase::SCI_SETINDICATORVALUE, ulong(steps[line]));
            ctrl->Send(QsciScintillaBase::SCI_INDICATORFILLRANGE, ulong(start), end - start);
        }
        return;
    }
    steps.clear();
    for (int line = 0; line < ctrl->LineCount(); ++line) {
        qint32 step = -1;
        if (mnemonic(line, start, end)) {
            const int value = int(ctrl->Send(QsciScintillaBase::SCI_INDICATORVALUEAT, 0, start));
            // The run must cover the whole mnemonic. If it spans 20 to 22 but the mnemonic now
            // reaches 23, the end test fails and the line gets -1, because an edited instruction
            // no longer matches its compiled step.
            const bool whole = ctrl->Send(QsciScintillaBase::SCI_INDICATORSTART, 0, start) <= start &&
                               ctrl->Send(QsciScintillaBase::SCI_INDICATOREND, 0, start) >= end;
            if (value > 0 && whole)
                step = value;
        }
        steps.append(step);
    }
}

// Goes through the full ValidateLine, including the document's own check. The map may be null when
// only the count matters.
int CILView::CollectLineElements(const QString& text, QMap<QString, int>* elements) {
    QString message;
    tagCheckResult result;
    if (!ValidateLine(text, message, result))
        return -1;
    return CollectILElements(result, elements);
}

// Looks up the first word of the caret line, wherever in the line the caret stands.
void CILView::ShowHelp() {
    const QString word = FirstILWord(GetLineText(GetCtrl()->CaretLine()));
    if (word.isEmpty())
        ShowHelpContents();
    else
        ShowHelpIndex(word);
}

bool CILView::event(QEvent* event) {
    if (const platform::CPostedMessage* message = platform::CPostedMessage::From(event);
        message && message->Message() == WM_COMPILE_DONE) {
        if (CILDoc* doc = GetILDoc())
            doc->ReloadProgram();
        // The message counts as handled even when there is no document to reload.
        return true;
    }
    return CZQMTextView::event(event);
}

void CILView::contextMenuEvent(QContextMenuEvent* event) {
    CZQMTextCtrl* ctrl = GetCtrl();
    // Without a selection the caret follows the click, so caret-line commands act on the line
    // under the pointer. An existing selection is kept for the commands that work on it.
    if (!ctrl->hasSelectedText()) {
        const QPoint point = ctrl->viewport()->mapFromGlobal(event->globalPos());
        ctrl->Send(QsciScintillaBase::SCI_GOTOPOS, ctrl->Send(QsciScintillaBase::SCI_POSITIONFROMPOINT,
                                                              ulong(std::max(0, point.x())), point.y()));
    }
    const CMainFrame* frame = theApp.GetMainFrame();
    if (frame && frame->IsMonitoring()) {
        // Both an invalid line (-1) and one without elements (0) give false.
        const bool hasElements = CollectLineElements(GetLineText(ctrl->CaretLine()), nullptr) > 0;
        ShowContextMenu(kTextDebugContextMenu, event->globalPos(), this, hasElements);
    } else if (QMenu* menu = GetEditorContextMenu(kTextContextMenu)) {
        TrackContextMenu(*menu, event->globalPos(), this);
    }
}

void CILView::AddLineElementsToMonitorTable(int command) {
    QMap<QString, int> elements;
    if (CollectLineElements(GetLineText(GetCtrl()->CaretLine()), &elements) <= 0)
        return;
    for (auto it = elements.cbegin(); it != elements.cend(); ++it)
        AddElemsToMonitorTable(command, it.key(), it.value());
}
