// The ladder view's typed instruction input with its completion list and instruction help, and the
// placement of instructions from the palette and the view's instruction commands.
#include "ladrion/ladder/ldview.h"

#include "baslet/widgets/ldfindelemdlg.h"
#include "ladrion/ladder/ldcalldlg.h"
#include "ladrion/ladder/ldcheckreport.h"
#include "ladrion/ladder/ldcompletion.h"
#include "ladrion/ladder/ldeditcommentdlg.h"
#include "ladrion/ladder/ldinsinfodlg.h"
#include "ladrion/ladder/ldmanualinputdlg.h"
#include "ladrion/ladder/ldtypedinput.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/unitservices.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/lvtlist.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/varitem.h"
#include "compiler/compilerinterfaces.h"
#include "platform/messagebox.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>

namespace {

// Both the query for the groups and the query for the instructions of a group use this path, so
// the two must stay the same.
const QString kInstructionGroups = QStringLiteral("//INSTRUCTION_DESC/INSTRUCTTYPE/instruct");
// Stands for "no kind found". It must stay different from the real element kinds, because the
// placement code compares against it to refuse a name.
constexpr int kUnknownKind = 9999;

// Holds the one geometry function shared by all views. As a local static it is built at first use,
// and the returned reference lets SetScreenGeometry replace it. The default gives the screen area
// left free by the system's bars, or a fixed rectangle when the widget has no screen.
CLDView::ScreenGeometry& ScreenGeometryFunction() {
    static CLDView::ScreenGeometry geometry = [](const QWidget* widget) {
        const QScreen* screen = widget->screen();
        return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    };
    return geometry;
}

// An empty text is returned as it is, without a lookup.
QString ModelText(const QString& text) {
    return text.isEmpty() ? text : g_language.GetString(text, 1);
}

// Without a main frame the answer is false, which means placement without overwriting.
bool FrameOverwrites() {
    const CMainFrame* frame = theApp.GetMainFrame();
    return frame && frame->IsOverwriteMode();
}

// The kinds whose typed text is only the operand.
bool IsSimpleContactKind(int kind) {
    switch (kind) {
    case CLDElement::ContactOn:
    case CLDElement::ContactOff:
    case CLDElement::Step:
    case CLDElement::Coil:
    case CLDElement::ContactOnP:
    case CLDElement::ContactOnF:
        return true;
    // All other kinds, ContactUp and ContactDown among them, keep their full text in the input.
    default:
        return false;
    }
}

// The command that opens the dialog of an element kind; 0 for the instruction and compare kinds.
int CommandOfKind(int kind) {
    switch (kind) {
    case CLDElement::ContactOn:
        return CLDView::ID_LD;
    case CLDElement::ContactOff:
        return CLDView::ID_LDI;
    case CLDElement::ContactOnP:
        return CLDView::ID_LDP;
    case CLDElement::ContactOnF:
        return CLDView::ID_LDF;
    case CLDElement::Step:
        return CLDView::ID_STL;
    case CLDElement::ContactUp:
        return CLDView::ID_EU;
    case CLDElement::ContactDown:
        return CLDView::ID_ED;
    case CLDElement::Coil:
        return CLDView::ID_OUT;
    case CLDElement::HLine:
        return CLDView::ID_HLINE;
    case CLDElement::VLine:
        return CLDView::ID_VLINE;
    case CLDElement::Reverse:
        return CLDView::ID_INV;
    // PlaceInstruction relies on this 0 to go on to the compare, CALL and general instruction
    // dialogs.
    default:
        return 0;
    }
}

// The operands of a called unit: a function block's or function's variables, else the parameters of the
// local table.
void AppendCallParameters(const CLVTList& table, LDOperandInfo& info) {
    if (table.HasVarSet()) {
        const CCustomVarData* vars = table.GetVarData();
        // A missing variable set ends the loop at once and leaves the operand lists empty.
        for (int i = 0; vars && i < vars->GetCount(); ++i) {
            const CVarItem* var = vars->GetAt(i);
            // Temporary variables are internal to the unit and take no operand from the caller.
            if (var->m_nIoType == PARAM_IO_TEMP)
                continue;
            info.names << var->m_strName;
            info.descriptions << (var->GetRemark().isEmpty() ? var->m_strName : var->GetRemark());
            info.dataTypes << quint32(var->GetZQMDataType());
            info.typeNames << var->GetDataTypeName();
            // The mask adds no information here, but it must be appended: the lists are parallel,
            // and one operand has the same index in all of them.
            info.masks << 0;
        }
        return;
    }
    for (int i = 0; i < table.GetSize(); ++i) {
        const CLVTItem* item = table.GetAt(i);
        // Besides temporaries, rows with a check result other than 0 and rows without a name are
        // left out, so an operand's index can be lower than its row in the table.
        if (item->GetIOType() == PARAM_IO_TEMP || item->GetCheckResult() != 0 ||
            item->GetValueName().isEmpty())
            continue;
        info.names << item->GetValueName();
        info.descriptions << (item->GetComment().isEmpty() ? item->GetValueName() : item->GetComment());
        info.dataTypes << quint32(item->GetDataType());
        info.typeNames << item->GetDataTypeStr();
        info.masks << 0;
    }
}

} // namespace

// Takes effect for every view, because the function is shared and not kept per view.
void CLDView::SetScreenGeometry(ScreenGeometry geometry) {
    ScreenGeometryFunction() = std::move(geometry);
}

// Typed input ------------------------------------------------------------------------------------------

void CLDView::ShowManualInput(bool show, const QString& text, int kind, int operandIndex, bool atRect,
                              const QRect& rect) {
    // Closing first keeps a second input from being opened beside the old one. With show false
    // this is all that happens.
    CloseManualInput();
    if (!show)
        return;
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    // A call is recognised once a blank follows the word: "CALL SBR0" counts, "CALL" alone does
    // not.
    const bool isCall = text.contains(u' ') && words.value(0).compare(u"CALL", Qt::CaseInsensitive) == 0;
    QString field = text;
    bool operandSelection = false;
    if (IsSimpleContactKind(kind)) {
        // These kinds are edited by operand, so "LD X0" puts "X0" into the field. A text without a
        // blank is taken whole.
        const int blank = text.indexOf(u' ');
        field = blank < 0 ? text : text.mid(blank + 1);
    } else {
        operandSelection = true;
    }
    auto* input = new CLDManualInputDlg(this, this);
    input->setAttribute(Qt::WA_DeleteOnClose);
    m_pInput = input;
    input->SetText(field);
    input->SetElementKind(kind, operandIndex);
    // The index counts the words of the text. In a CALL word 1 is the unit's name, so the index is
    // lowered by one: in "CALL SBR0 D0", D0 has index 2 and counts as operand 1, while SBR0 gives
    // 0 and does not switch on operand editing.
    input->SetOperandEditMode(operandSelection && operandIndex - (isCall ? 1 : 0) > 0);
    input->show();
    // The size must be final before it is read, since the placement below depends on it.
    input->adjustSize();
    const QSize size = input->size();

    QPoint at;
    if (atRect) {
        // The rectangle is unzoomed: at 150 percent a left edge of 100 becomes 150, from which the
        // scroll position is then taken. An invalid rectangle falls back to the mouse pointer. The
        // input is centred vertically on the point.
        const int zoomedLeft = int(rect.left() * m_nZoom / 100.0);
        const QPoint centre = rect.isValid()
                                  ? mapToGlobal(QPoint(zoomedLeft, int(rect.center().y() * m_nZoom / 100.0)) -
                                                GetScrollPosition())
                                  : QCursor::pos();
        at = QPoint(centre.x(), centre.y() - size.height() / 2);
    } else {
        CLDDoc* doc = GetLDDoc();
        const double f = m_nZoom / 100.0;
        const CLDElementPtr elem = doc->GetElemByCoor(m_cursor.nRow, m_cursor.nCol);
        const int cellHeight = int(CLDElement::m_nGridHeight);
        int y = doc->GetRowTop(m_cursor.nRow) + cellHeight;
        // An element with operands that spans several rows gets its own offset from the row top
        // instead of the bottom of the first cell.
        if (elem && elem->m_bHasParam && elem->m_nRowSpan > 1)
            y = doc->GetRowTop(m_cursor.nRow) + int(4.5 * CLDElement::m_nGridGraph) +
                int(CLDElement::m_nGridText) + 25;
        const int x = m_cursor.nCol * int(CLDElement::m_nGridWidth) + doc->GetLeftMargin();
        at = mapToGlobal(QPoint(int(x * f), int(y * f)) - GetScrollPosition());
        const QRect screen = ScreenGeometryFunction()(this);
        // An input that would leave the screen at the bottom goes above the cell instead. With y
        // 1000, height 40, a cell of 60 at 100 percent and a screen bottom of 1030, it moves up by
        // 102 to 898 and ends 2 pixels above the cell top at 940.
        if (at.y() + size.height() > screen.bottom())
            at.ry() -= size.height() + m_nZoom * cellHeight / 100 + 2;
        else
            at.ry() += 1;
        const QRect window(mapToGlobal(QPoint(0, 0)), this->size());
        // Sideways the limit is the view and not the screen. The left edge is applied last, so it
        // wins when the input is wider than the view.
        if (at.x() + size.width() > window.right())
            at.rx() = window.right() - size.width();
        at.rx() = std::max(at.x(), window.left());
    }
    input->move(at);
    input->raise();
    input->activateWindow();
    input->PlaceCaret();
    input->SelectAllIfOperandEdit();
    if (operandSelection && operandIndex - (isCall ? 1 : 0) > 0) {
        const InfoTarget target = GetInfoTarget(text);
        // The index is passed unshifted, because ShowInstructionInfo makes the correction for CALL
        // itself.
        ShowInstructionInfo(target.name, operandIndex, isCall);
    }
}

CLDManualInputDlg* CLDView::GetManualInput() const {
    return m_pInput;
}

// Takes the completion list and the instruction help down with the input, as both serve it alone.
// Calling it without an open input does no harm.
void CLDView::CloseManualInput() {
    CloseCompletionList();
    CloseInstructionInfo();
    if (CLDManualInputDlg* input = m_pInput) {
        // The pointer is cleared before hide(), which can deliver events at once; a nested call
        // then finds no input and does not close it twice.
        m_pInput = nullptr;
        input->hide();
        // Deletion waits for the event loop, so the input may itself be the one that led to this
        // call.
        input->deleteLater();
    }
}

// The input is closed before the modal dialog opens. An empty text takes the route of the CALL
// command; a given text goes straight to the dialog, which does not ask for edit rights, so they
// are checked here.
void CLDView::OpenCallFromInput(const QString& text) {
    CloseManualInput();
    if (text.isEmpty())
        RunCommand(ID_CALL);
    else if (CanEdit())
        OpenCallDialog(text);
}

// The view takes over the cursor that the document holds after the placement. The scroll sizes
// come before the redraw, since the ladder may have grown.
void CLDView::AfterInputPlaced() {
    SetFocusCell(GetLDDoc()->GetCursor(), false);
    UpdateScrollSizes();
    Refresh(true, true, false);
}

// Opens the input with the first typed letter as its text. Digits, signs, Ctrl or Alt
// combinations, a locked ladder and an input already open give false, which leaves the key to the
// caller.
bool CLDView::TypeIntoInput(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.size() != 1 || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const char16_t c = text.at(0).unicode();
    const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    if (!letter || !CanEdit() || !CanPlaceInRow() || m_pInput)
        return false;
    // Kind -1 is no simple contact and index -1 is no operand, so the field keeps the letter and
    // no operand help appears.
    ShowManualInput(true, text, -1, -1, false);
    return true;
}

// Keys typed quickly after the first letter arrive here before the window system has given the input the
// focus; the view's own keys and the frame's shortcuts stand back until the input is closed.
bool CLDView::ForwardKeyToInput(QEvent* event) {
    if (!m_pInput || !m_pInput->isVisible())
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Accepting the override makes Qt deliver the key as a normal key press instead of running
        // a shortcut; that press then comes back here and goes to the edit field.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        QCoreApplication::sendEvent(m_pInput->GetEdit(), event);
        return true;
    default:
        return false;
    }
}

// Returns true for the two messages handled here; other events and messages get false and stay
// with the caller.
bool CLDView::HandleInputMessage(QEvent* event) {
    const platform::CPostedMessage* message = platform::CPostedMessage::From(event);
    if (!message)
        return false;
    switch (message->Message()) {
    case WM_LD_OPEN_CALL:
        OpenCallFromInput();
        return true;
    case WM_POPUP_ACTIVATE: {
        // The input stays while it asks to be kept open or while its completion list or help
        // window is active; a click into one of these would otherwise close the input it belongs
        // to.
        const bool keep = (m_pInput && m_pInput->IsKeptOpen()) ||
                          (m_pFindElem && m_pFindElem->isVisible() && m_pFindElem->IsActive()) ||
                          (m_pInsInfo && m_pInsInfo->isVisible() && m_pInsInfo->IsActive());
        if (!keep)
            CloseManualInput();
        return true;
    }
    default:
        return false;
    }
}

// Completion list ---------------------------------------------------------------------------------------

void CLDView::UpdateCompletionList(const QString& text, bool isMnemonic) {
    if (!m_pInput)
        return;
    // Hiding the old list first means that an empty text or a search without entries leaves no
    // outdated list on the screen.
    CloseCompletionList();
    if (text.isEmpty())
        return;
    QStringList entries;
    if (isMnemonic) {
        IInstructionDobrin* model = theApp.GetInstructionDobrin();
        QStringList types, captions;
        // Without a model the group list stays empty, so the loop below does not run and does not
        // touch the null pointer.
        if (model)
            model->GetGroups(kInstructionGroups, types, captions);
        QStringList names, descriptions;
        for (const QString& type : std::as_const(types)) {
            QStringList stored;
            QList<int> images;
            model->GetGroupInstructions(kInstructionGroups, type, stored, 0, images, 0);
            for (const QString& name : std::as_const(stored)) {
                const QString shown = g_fConvertString(name, 1);
                // An instruction may stand in several groups; the first one counts. The skip comes
                // before both lists grow, so names and descriptions keep matching by index.
                if (names.contains(shown))
                    continue;
                QString description;
                // The model is asked with its stored name, not with the converted one shown to the
                // user.
                model->GetDescription(name, description, 0);
                names << shown;
                descriptions << ModelText(description);
            }
        }
        entries = OrderMnemonicCompletions(names, descriptions, text);
    } else {
        entries = CollectOperandCompletions(GetLDDoc()->GetLVTList(), text);
    }
    if (entries.isEmpty())
        return;
    // The list window is created once and reused. The signal is connected here for the same
    // reason: connecting it at each update would insert a picked symbol several times.
    if (!m_pFindElem) {
        m_pFindElem = new CLDFindElemDlg(this);
        connect(m_pFindElem, &CLDFindElemDlg::SymbolPicked, this,
                [this](const QString& s) { OnSymbolPicked(s); });
    }
    QLineEdit* edit = m_pInput->GetEdit();
    // The list opens at the lower edge of the edit field and gets the field's width.
    ShowCompletionAt(*m_pFindElem, entries, !isMnemonic, edit->mapToGlobal(QPoint(0, edit->height())),
                     edit->width());
}

void CLDView::CloseCompletionList() {
    if (m_pFindElem)
        m_pFindElem->hide();
}

// Returns true whenever a list was visible, so the caller can tell whether the key was used up by
// the list or still has its usual meaning.
bool CLDView::SendCompletionSelection() {
    if (!m_pFindElem || !m_pFindElem->isVisible())
        return false;
    m_pFindElem->SendSelection();
    CloseCompletionList();
    return true;
}

void CLDView::MoveCompletionSelection(bool up) {
    if (m_pFindElem && m_pFindElem->isVisible())
        m_pFindElem->MoveSelection(up);
}

void CLDView::OnSymbolPicked(const QString& symbol) {
    // A pick may arrive when the input is already gone; it is then dropped.
    if (!m_pInput)
        return;
    m_pInput->InsertPickedSymbol(symbol);
    m_pInput->PlaceCaret();
}

// Instruction help -------------------------------------------------------------------------------------

void CLDView::ShowInstructionInfo(const QString& name, int operandIndex, bool isCall) {
    if (!m_pInput)
        return;
    const int index = isCall ? operandIndex - 1 : operandIndex;
    // When the visible window can switch to the operand by itself, nothing is loaded or laid out
    // again.
    if (m_pInsInfo && m_pInsInfo->isVisible() && m_pInsInfo->SelectOperand(name, index))
        return;
    CloseInstructionInfo();
    LDOperandInfo info;
    if (index <= 0 || name.isEmpty() || !GetOperandInfo(name, isCall, info))
        return;
    // For ASC, lists with more than two entries shrink to their first and last one: a, b, c
    // becomes a, c. All five lists are cut alike to stay parallel, and an index above 2 then ends
    // at the check below.
    if (name.compare(u"ASC", Qt::CaseInsensitive) == 0 && info.dataTypes.size() > 2) {
        for (auto* list : {&info.names, &info.descriptions, &info.typeNames}) {
            if (list->size() > 2)
                *list = QStringList{list->first(), list->last()};
        }
        for (auto* list : {&info.masks, &info.dataTypes}) {
            if (list->size() > 2)
                *list = QList<quint32>{list->first(), list->last()};
        }
    }
    // The index starts at 1, so it may equal the number of operands but not exceed it.
    if (info.dataTypes.size() < index)
        return;
    if (!m_pInsInfo)
        m_pInsInfo = new CLDInsInfoDlg(this, this);
    m_pInsInfo->SetData(name, info.title, info.masks, info.dataTypes, info.descriptions, index, info.names,
                        info.typeNames);
    int width = 0, height = 0;
    // The size follows from the texts, so SetData has to come first. The height is then taken from
    // the input's top edge to let the window end just above it.
    m_pInsInfo->LayoutTexts(width, height);
    const QRect input = m_pInput->frameGeometry();
    m_pInsInfo->setGeometry(QRect(QPoint(input.left(), input.top() - height), QSize(width, height)));
    m_pInsInfo->show();
    // Set again after show(), so that a position changed while the window was being shown is put
    // back.
    m_pInsInfo->setGeometry(QRect(QPoint(input.left(), input.top() - height), QSize(width, height)));
    // The focus returns to the field so that typing goes on without a click.
    m_pInput->GetEdit()->setFocus();
}

void CLDView::CloseInstructionInfo() {
    if (m_pInsInfo)
        m_pInsInfo->hide();
}

// Fills the info from the project's units for a CALL and from the instruction model otherwise. On
// false the info is not to be used.
bool CLDView::GetOperandInfo(const QString& name, bool isCall, LDOperandInfo& info) const {
    if (isCall) {
        const QList<tagFileProp>* files = theApp.GetProjectFiles();
        if (!files)
            return false;
        const auto entry = std::find_if(files->cbegin(), files->cend(), [&](const tagFileProp& file) {
            // Removed files stay in the list and are passed over; case does not matter in the
            // name.
            return !file.bRemoved && file.strName.compare(name, Qt::CaseInsensitive) == 0;
        });
        CLVTList table;
        // The test for the end comes first, because the entry may not be dereferenced when no file
        // matched.
        if (entry == files->cend() || !GetUnitLVTList(*entry, table))
            return false;
        info.title = entry->strName;
        info.description = entry->strDescription;
        AppendCallParameters(table, info);
    } else {
        IInstructionDobrin* model = theApp.GetInstructionDobrin();
        if (!model)
            return false;
        // The model is queried with the stored form of the upper-case name; the conversion with 1
        // below gives the form to show.
        const QString stored = g_fConvertString(name.toUpper(), 0);
        const QString path = InstructionOperandPath(stored);
        QList<quint32> directions, indexMasks;
        // The operand types alone decide about success. The results of the later queries are not
        // checked, so masks, texts and counts may be missing.
        if (!model->GetOperandTypes(path, info.dataTypes, directions))
            return false;
        model->GetOperandInputTypes(path, info.masks, indexMasks);
        model->GetOperandTexts(path, info.descriptions, info.names);
        model->GetOperandCount(path, info.nMin, info.nMax);
        for (QString& text : info.descriptions)
            text = ModelText(text);
        for (QString& text : info.names)
            text = ModelText(text);
        info.title = g_fConvertString(stored, 1);
        model->GetDescription(stored, info.description, 0);
        info.description = ModelText(info.description);
    }
    if (info.description.isEmpty())
        info.description = info.title;
    return true;
}

bool CLDView::GetCallParamKinds(const QString& unit, QList<uint32_t>& kinds) {
    LDOperandInfo info;
    // On failure, or for a unit without parameters, the caller's list keeps its old content.
    if (!GetOperandInfo(unit, true, info) || info.dataTypes.isEmpty())
        return false;
    // A whole array or structure is a variable operand with no value of its own to watch; any other
    // parameter takes what its operand is.
    kinds.clear();
    for (const quint32 type : info.dataTypes)
        kinds << (type == ZQM_DATA_ARRAY || type == ZQM_DATA_STRUCT ? type : 0u);
    return true;
}

// Placement -------------------------------------------------------------------------------------------

int CLDView::LookupInstructionKind(const QString& name) const {
    IInstructionDobrin* model = theApp.GetInstructionDobrin();
    int kind = kUnknownKind;
    if (!model || !model->GetElemType(g_fConvertString(name.toUpper(), 0), kind, 0))
        return kUnknownKind;
    return kind;
}

// Tells whether the instruction may be dropped at the point, and as a side effect moves the cursor
// and the selection there. PlaceInstruction depends on this move to place at the cursor.
bool CLDView::DragOverInstruction(const QString& name, const QPoint& screenPoint) {
    CLDDoc* doc = GetLDDoc();
    const QPoint local = mapFromGlobal(screenPoint);
    if (!doc || !GetClientRect().contains(local))
        return false;
    QPoint logical = ToLogical(local);
    // Columns begin after the left margin, so a point inside the margin belongs to no cell.
    logical.rx() -= doc->GetLeftMargin();
    if (logical.x() < 0)
        return false;
    const tagCoordinate cell = CellAt(logical);
    if (cell.nCol < CLDData::nMinCol || cell.nCol > CLDData::nMaxCol)
        return false;
    m_bRangeSel = true;
    // Drag moves arrive in quick succession; the redraw is left out while the pointer stays in the
    // same cell.
    if (cell.nRow != m_selStart.nRow || cell.nCol != m_selStart.nCol) {
        // The cursor snaps to the element that covers the cell.
        SetFocusCell(tagCoordinate(cell.nRow, doc->GetFirstCoveredCol(cell.nRow, cell.nCol)), false);
        UpdateFocusRect(false);
        // Keeps the cell under the pointer and not the snapped cursor; with the cursor's column, a
        // pointer resting on a wide element would look like a new cell at each move.
        m_selStart = cell;
        m_rcSelect = m_rcFocus;
        repaint();
    }
    // The tests come after the cursor has moved, so the focus follows the pointer also over cells
    // that refuse the instruction.
    const int kind = LookupInstructionKind(name);
    return CanPlaceInRow() && !doc->IsInsideWideElem(cell.nRow, cell.nCol) && kind != kUnknownKind &&
           doc->CanPlaceElement(kind, false, cell.nRow, cell.nCol, FrameOverwrites(), false) && !IsReadOnly();
}

// Places by drop or at the cursor, then opens the dialog that fits the kind. The name may carry
// operands: "call sbr0 d0" is reduced to the mnemonic "CALL" for the lookup, while the full text
// is kept for the CALL dialog.
bool CLDView::PlaceInstruction(const QString& name, const QPoint& screenPoint, bool atCursor) {
    QString mnemonic = name.trimmed().section(u' ', 0, 0).toUpper();
    if (mnemonic.startsWith(u"CALL"))
        mnemonic = QStringLiteral("CALL");
    mnemonic = g_fConvertString(mnemonic, 1);
    CLDDoc* doc = GetLDDoc();
    int kind = kUnknownKind;
    if (atCursor) {
        if (!CanPlaceInRow()) {
            platform::MessageBoxByKey(QStringLiteral("210242"), platform::MB_OK | platform::MB_ICONWARNING);
            return false;
        }
        kind = LookupInstructionKind(mnemonic);
        if (doc->IsInsideWideElem(m_cursor.nRow, m_cursor.nCol) || kind == kUnknownKind ||
            !doc->CanPlaceElement(kind, false, m_cursor.nRow, m_cursor.nCol, FrameOverwrites(), true))
            return false;
        Refresh(false, true, false);
    } else {
        // The drop has moved the cursor to its cell by now, so both ways go on from m_cursor.
        if (!DragOverInstruction(mnemonic, screenPoint))
            return false;
        kind = LookupInstructionKind(mnemonic);
        Refresh(true, false, false);
    }
    if (!CanEdit())
        return false;
    // The document has a cursor of its own, which must match the view's before a command or dialog
    // works with it.
    doc->SetCursor(m_cursor.nRow, m_cursor.nCol);
    // The order matters: kinds with their own command come first, then compare, then CALL, and the
    // general instruction dialog takes the rest.
    if (const int command = CommandOfKind(kind); command != 0)
        return RunCommand(command);
    if (kind == CLDElement::Compare)
        return OpenInstructionDialog(1, mnemonic);
    if (mnemonic == u"CALL")
        return OpenCallDialog(name.trimmed().contains(u' ') ? name.trimmed() : QString());
    return OpenInstructionDialog(0, mnemonic);
}

// Not a mere query: it moves the cursor and the selection along with the pointer.
bool CLDView::CanDropInstruction(const QString& instruction, int x, int y) {
    return DragOverInstruction(instruction, QPoint(x, y));
}

void CLDView::DropInstruction(const QString& instruction, int x, int y) {
    PlaceInstruction(instruction, QPoint(x, y), false);
}

void CLDView::InsertInstruction(const QString& instruction) {
    // The point is unused when placing at the cursor, so an empty one is enough.
    PlaceInstruction(instruction, {}, true);
}

// CALL and operand comments -----------------------------------------------------------------------------

bool CLDView::OpenCallDialog(const QString& text, const QStringList& paramNames) {
    // Checked before the dialog opens, so the user does not fill it in for a row that takes no
    // element.
    if (!CanPlaceInRow()) {
        platform::MessageBoxByKey(QStringLiteral("210242"), platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    CLDDoc* doc = GetLDDoc();
    doc->SetCursor(m_cursor.nRow, m_cursor.nCol);
    CLDCallDlg dialog(doc, theApp.GetProjectFiles(), text, this);
    dialog.SetOperands(paramNames);
    // After a cancel the view is not refreshed and its cursor stays where it was.
    if (dialog.DoModal() != CScrollDialog::IDOK)
        return false;
    AfterInputPlaced();
    return true;
}

// The operands come from checking the instruction text, so an instruction that fails the check
// gets the error report instead of the dialog. The return value tells that the dialog was shown,
// not that it was confirmed.
bool CLDView::OpenOperandCommentDialog() {
    CLDDoc* doc = GetLDDoc();
    const CLDElementPtr elem = doc->GetElemByCoor(m_cursor.nRow, m_cursor.nCol);
    // Lines and block comments carry no operands to comment.
    if (!elem || elem->IsLine() || elem->GetType() == CLDElement::BlockComm)
        return false;
    ICompileExecuter* verifier = GetILVerifier(true);
    if (!verifier)
        return false;
    tagCheckResult result;
    if (verifier->Check(elem->GetWholeInstruction(), &result, 0, 0, 0) == 0) {
        ReportCheckFailure(result);
        return false;
    }
    CLDEditCommentDlg dialog(doc, result.lstOperands, result.lstOperandPairs, result.lstOperandKinds,
                             elem->m_nSelParam - 1, this);
    dialog.DoModal();
    return true;
}

void CLDView::RegisterInputCommands() {
    const auto editable = [this](CCmdUI& ui) { ui.Enable(CanEdit()); };
    OnCommand(
        ID_CALL, [this](int) { OpenCallDialog({}); }, editable);
    OnCommand(
        ID_EDIT_COMMENT, [this](int) { OpenOperandCommentDialog(); },
        [this](CCmdUI& ui) {
            const CLDElementPtr elem = GetLDDoc()->GetElemByCoor(m_cursor.nRow, m_cursor.nCol);
            // Repeats the element conditions of OpenOperandCommentDialog, so the command is not
            // offered where the dialog would refuse; edit rights are checked here alone.
            ui.Enable(CanEdit() && elem && !elem->IsLine() && elem->GetType() != CLDElement::BlockComm);
        });
}
