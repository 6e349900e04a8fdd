// The command table of the ladder view: its accelerators, handlers and update rules, the operand wizard's
// commands and the context menu.
#include "ladrion/ladder/ldview.h"

#include "ladrion/ladder/ldblockcommdlg.h"
#include "ladrion/ladder/lddocfactory.h"
#include "ladrion/ladder/ldinsdlg.h"
#include "ladrion/ladder/ldoperandqualify.h"
#include "ladrion/ladder/ldsimplewizarddlg.h"
#include "ladrion/ladder/querydlg.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/monitortables.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/ladder/drawsettings.h"
#include "baslet/ladder/ldgridmetrics.h"
#include "platform/messagebox.h"
#include "platform/widgets/accelerators.h"
#include "platform/widgets/commandmanager.h"
#include "platform/widgets/mdichildframe.h"
#include "platform/widgets/widgetdialogs.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>

#include <QApplication>

#include <array>
#include <map>
#include <vector>

namespace {

// Table 130 of the ladder menu, with the four extra mappings of the view.
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
const std::vector<Accelerator> kAccelerators{
    {Qt::Key_1, kCtrl, CLDView::ID_LD},
    {Qt::Key_2, kCtrl, CLDView::ID_LDI},
    {Qt::Key_3, kCtrl, CLDView::ID_LDP},
    {Qt::Key_4, kCtrl, CLDView::ID_LDF},
    {Qt::Key_5, kCtrl, CLDView::ID_STL},
    {Qt::Key_6, kCtrl, CLDView::ID_COMPARE_INS},
    {Qt::Key_7, kCtrl, CLDView::ID_OUT},
    {Qt::Key_8, kCtrl, CLDView::ID_INSTRUCTION},
    {Qt::Key_9, kCtrl, CLDView::ID_CALL},
    {Qt::Key_E, kCtrl, CLDView::ID_EDIT_COMMENT},
    {Qt::Key_B, kCtrl, CLDView::ID_BLOCK_COMMENT},
    {Qt::Key_Right, kCtrl, CLDView::ID_HLINE},
    {Qt::Key_Down, kCtrl, CLDView::ID_VLINE},
    {Qt::Key_Down, kCtrl | kShift, CLDView::ID_DEL_VLINE},
    {Qt::Key_R, kCtrl, CLDView::ID_TOGGLE},
    {Qt::Key_Insert, kShift, CLDView::ID_INSERT_ROWS},
    {Qt::Key_I, kCtrl, CLDView::ID_INSERT_ROWS},
    {Qt::Key_Delete, kShift, CLDView::ID_DELETE_ROWS},
    {Qt::Key_L, kCtrl, CLDView::ID_DELETE_ROWS},
    {Qt::Key_Insert, kCtrl, CLDView::ID_INSERT_CELL},
    {Qt::Key_I, kCtrl | kShift, CLDView::ID_INSERT_CELL},
    {Qt::Key_Delete, kCtrl, CLDView::ID_DELETE_CELLS},
    {Qt::Key_L, kCtrl | kShift, CLDView::ID_DELETE_CELLS},
    {Qt::Key_Delete, {}, CLDView::ID_EDIT_CLEAR},
    {Qt::Key_C, kCtrl, CLDView::ID_EDIT_COPY},
    {Qt::Key_X, kCtrl, CLDView::ID_EDIT_CUT},
    {Qt::Key_V, kCtrl, CLDView::ID_EDIT_PASTE},
    {Qt::Key_Z, kCtrl, CLDView::ID_EDIT_UNDO},
    {Qt::Key_Y, kCtrl, CLDView::ID_EDIT_REDO},
    {Qt::Key_A, kCtrl, CLDView::ID_EDIT_SELECT_ALL},
};

// One row drives both the registration and the dialog. The caption is a key into the language
// texts, not text to show, and OpenOperandWizard resolves it when the dialog opens.
struct WizardCommand {
    int command;
    const char* mnemonic;
    int kind;
    const char* caption;
};
const std::array<WizardCommand, 6> kWizardCommands{{
    {CLDView::ID_LD, "LD", CLDElement::ContactOn, "210582"},
    {CLDView::ID_LDI, "LDI", CLDElement::ContactOff, "210583"},
    {CLDView::ID_LDP, "LDP", CLDElement::ContactOnP, "210898"},
    {CLDView::ID_LDF, "LDF", CLDElement::ContactOnF, "210899"},
    {CLDView::ID_STL, "STL", CLDElement::Step, "210584"},
    {CLDView::ID_OUT, "OUT", CLDElement::Coil, "210585"},
}};

// Kinds a line command places, with the mnemonic of the kinds that have one.
struct SimpleCommand {
    // PlaceSimpleElement finds the mnemonic by kind, so each kind may stand in the table once. The
    // mnemonic of VLine is not read, because that kind goes through InsertVLine.
    int command;
    int kind;
    const char* mnemonic;
};
const std::array<SimpleCommand, 5> kSimpleCommands{{
    {CLDView::ID_HLINE, CLDElement::HLine, ""},
    {CLDView::ID_VLINE, CLDElement::VLine, ""},
    {CLDView::ID_INV, CLDElement::Reverse, "INV"},
    {CLDView::ID_EU, CLDElement::ContactUp, "EU"},
    {CLDView::ID_ED, CLDElement::ContactDown, "ED"},
}};

// An empty cell gives false. SET and RST have no case of their own, so they are told by their
// instruction name, compared in upper case.
bool IsToggleable(const CLDElementPtr& elem) {
    if (!elem)
        return false;
    switch (elem->GetType()) {
    case CLDElement::ContactOn:
    case CLDElement::ContactOff:
    case CLDElement::ContactOnP:
    case CLDElement::ContactOnF:
    case CLDElement::ContactUp:
    case CLDElement::ContactDown:
    case CLDElement::Coil:
        return true;
    default: {
        const QString name = elem->GetInstructionName().toUpper();
        return name == u"SET" || name == u"RST";
    }
    }
}

} // namespace

// keyPressEvent takes 0 to mean that no accelerator fits and goes on to its own keys.
int CLDView::AcceleratorCommand(int key, Qt::KeyboardModifiers modifiers) {
    return FindAccelerator(kAccelerators, key, modifiers);
}

// Qt sends a ShortcutOverride before it lets a shortcut act on a key. Once the override is
// accepted, the key arrives as a normal key press, where keyPressEvent looks it up in the same
// table.
bool CLDView::TakeShortcutOverride(QEvent* event) {
    return TakeAcceleratorOverride(event, kAccelerators);
}

void CLDView::RegisterCommands() {
    RegisterOnlineCommands();
    // These rules are copied into each registration but ask for the state whenever they run, so a
    // lock or a compare that starts later still greys the commands.
    const auto editable = [this](CCmdUI& ui) { ui.Enable(CanEdit()); };
    const auto withElements = [this](CCmdUI& ui) { ui.Enable(CanEdit() && SelectionHasElements()); };
    const auto inCompare = [this](CCmdUI& ui) { ui.Enable(m_bCompare); };
    OnCommandUpdate(ID_CLOSE_COMPARE, inCompare);
    RegisterInputCommands();
    // Both ids share one handler, which gets the id that was run and derives the direction from
    // it.
    for (const int id : {ID_PREV_DIFF, ID_NEXT_DIFF})
        OnCommand(
            id, [this](int which) { StepToDifference(which == ID_NEXT_DIFF); }, inCompare);

    // The handler passes on only the id, and OpenOperandWizard finds the table row again from it.
    // A command missing from kWizardCommands would open nothing.
    for (const WizardCommand& w : kWizardCommands)
        OnCommand(
            w.command, [this](int id) { OpenOperandWizard(id); }, editable);
    // The kind is copied into the handler, so unlike the wizard commands this one needs no lookup
    // by id when it runs.
    for (const SimpleCommand& s : kSimpleCommands)
        OnCommand(
            s.command, [this, kind = s.kind](int) { PlaceSimpleElement(kind); }, editable);
    OnCommand(
        ID_INSTRUCTION, [this](int) { OpenInstructionDialog(0, {}); }, editable);
    OnCommand(
        ID_COMPARE_INS, [this](int) { OpenInstructionDialog(1, {}); }, editable);
    OnCommand(
        ID_BLOCK_COMMENT, [this](int) { OpenBlockCommentDialog(); }, editable);
    OnCommand(
        ID_DEL_VLINE,
        [this](int) {
            if (GetLDDoc()->DeleteVLine(m_cursor.nRow, m_cursor.nCol))
                Refresh(true, false, false);
        },
        editable);
    OnCommand(
        ID_TOGGLE,
        [this](int) {
            // The document may refuse the toggle, and then the view is left as it is. Passing the
            // unchanged cursor with refresh set redraws the cell in its new form.
            if (GetLDDoc()->ToggleElement(m_cursor.nRow, m_cursor.nCol))
                SetFocusCell(m_cursor, true);
        },
        [this](CCmdUI& ui) {
            ui.Enable(CanEdit() && IsToggleable(GetLDDoc()->GetElemByCoor(m_cursor.nRow, m_cursor.nCol)));
        });
    OnCommand(
        ID_ALIGN_OUTPUTS,
        [this](int) {
            CLDDoc* doc = GetLDDoc();
            long column = g_SettingLong(QStringLiteral("LDAlignCol"), 1);
            // A setting of 0 means that the column follows the width of the window. With 1000
            // visible, a margin of 40 and a grid width of 80, 960 / 80 gives 12 cells and so
            // column 11, if that lies within the limits. The inner maxima keep a narrow window
            // from giving a negative width and a grid width of 0 from being a divisor.
            if (column == 0) {
                const int cells = std::max(GetVisibleRect().width() - doc->GetLeftMargin(), 0) /
                                  std::max(static_cast<int>(CLDElement::m_nGridWidth), 1);
                column = std::clamp(cells - 1, CLDData::nMinCol + 1, CLDData::nMaxCol + 1);
            }
            doc->AlignOutputs(static_cast<int>(column));
            RefreshView(true);
            // Mode 0 stores the notes only if they differ from the list held by the project.
            UpdateNoteList(0, 0);
        },
        editable);
    for (const int id : {ID_COMMENT_LINES_0, ID_COMMENT_LINES_TOGGLE, ID_COMMENT_LINES_4}) {
        OnCommand(
            id, [this](int which) { SetCommentLines(which); },
            [this, id](CCmdUI& ui) {
                // At 4 lines both the 4 item and the toggle item are checked, since the toggle
                // stands for any count other than 0. At 2 lines only the toggle is checked.
                const long lines = g_SettingLong(QStringLiteral("nElemCommentLine"), 0);
                ui.Enable(!IsUnitLocked());
                ui.SetCheck(id == ID_COMMENT_LINES_0   ? lines == 0
                            : id == ID_COMMENT_LINES_4 ? lines == 4
                                                       : lines != 0);
            });
    }
    for (const int id : {ID_TO_SYMBOLS, ID_TO_ADDRESSES}) {
        OnCommand(
            id, [this](int which) { GetLDDoc()->SetAddressingWay(which == ID_TO_SYMBOLS ? 1 : 0); },
            [this](CCmdUI& ui) {
                // A unit may have no local variable table, hence the null test. While that table
                // holds variables, neither way of addressing can be chosen.
                const CLVTList* locals = GetLDDoc()->GetLVTList();
                ui.Enable(CanEdit() && !(locals && locals->HasVarSet()));
            });
    }
    OnCommand(
        ID_INSERT_ROWS, [this](int) { InsertRows(); }, editable);
    OnCommand(
        ID_DELETE_ROWS, [this](int) { DeleteRows(); }, editable);
    // The insert flag makes this link push in as a new cell even in overwrite mode, whereas
    // ID_HLINE follows the mode.
    OnCommand(
        ID_INSERT_CELL, [this](int) { PlaceSimpleElement(CLDElement::HLine, true); }, editable);
    for (const int id : {ID_DELETE_CELLS, ID_EDIT_CLEAR})
        OnCommand(
            id, [this](int) { DeleteSelection(); }, withElements);
    // Copying changes nothing in the unit, so it asks only for an unlocked unit and a selection
    // with elements, while cut needs CanEdit as well.
    OnCommand(
        ID_EDIT_COPY, [this](int) { Copy(); },
        [this](CCmdUI& ui) { ui.Enable(!IsUnitLocked() && SelectionHasElements()); });
    OnCommand(
        ID_EDIT_CUT, [this](int) { Cut(); }, withElements);
    OnCommand(
        ID_EDIT_PASTE, [this](int) { Paste(); },
        [this](CCmdUI& ui) { ui.Enable(CanEdit() && ClipboardHasLadder()); });
    OnCommand(
        ID_EDIT_SELECT_ALL, [this](int) { SelectAll(); },
        [this](CCmdUI& ui) { ui.Enable(!IsUnitLocked() && !m_bCompare); });
    OnCommand(
        ID_EDIT_UNDO, [this](int) { UndoRedo(false); },
        [this](CCmdUI& ui) { ui.Enable(CanEdit() && GetLDDoc()->CanUndo()); });
    OnCommand(
        ID_EDIT_REDO, [this](int) { UndoRedo(true); },
        [this](CCmdUI& ui) { ui.Enable(CanEdit() && GetLDDoc()->CanRedo()); });
    OnCommand(
        ID_BACK_TO_CHART,
        [this](int) {
            if (ILDDocOwner* owner = GetLDDoc()->GetOwner())
                owner->ShowElement(GetParentFrame());
        },
        [this](CCmdUI& ui) {
            // The owner is tested here and again in the handler, because the rule only governs how
            // the command is shown.
            ui.Enable(!IsUnitLocked() && GetLDDoc()->GetMode() != CLDDoc::ModeStandAlone &&
                      GetLDDoc()->GetOwner());
        });
    OnCommand(
        ID_FOLD_ALL, [this](int) { FoldAll(false); }, editable);
    OnCommand(
        ID_UNFOLD_ALL, [this](int) { FoldAll(true); }, editable);
    OnCommand(
        ID_COPY_OPERAND,
        [this](int) {
            const CLDElementPtr elem = GetLDDoc()->GetElemByCoor(m_cursor.nRow, m_cursor.nCol);
            // The selected parameter indexes the words of the instruction text. With "MOV D0 D10"
            // and m_nSelParam 2 the clipboard gets "D10". The update rule asks only for an
            // element, so an index outside the words is caught here and leaves the clipboard
            // untouched.
            const QStringList words =
                elem ? elem->GetWholeInstruction().split(u' ', Qt::SkipEmptyParts) : QStringList();
            if (elem && elem->m_nSelParam >= 0 && elem->m_nSelParam < words.size())
                QGuiApplication::clipboard()->setText(words[elem->m_nSelParam]);
        },
        [this](CCmdUI& ui) {
            ui.Enable(!IsUnitLocked() && GetLDDoc()->GetElemByCoor(m_cursor.nRow, m_cursor.nCol));
        });
    OnCommand(
        ID_SWITCH_COMMENT,
        [this](int) {
            // A block comment sits in the first column of its row, so it is found from any column
            // of the cursor. In other rows the command stays enabled but does nothing.
            if (const CLDElementPtr comment = GetLDDoc()->GetElemByCoor(m_cursor.nRow, CLDData::nMinCol);
                comment && comment->GetType() == CLDElement::BlockComm) {
                comment->ChangeComment();
                GetLDDoc()->MarkAllChanged(true);
                update();
            }
        },
        editable);
    // Printing is off while the unit is monitored or compared, but a read-only unit can still be
    // printed.
    const auto printable = [this](CCmdUI& ui) {
        ui.Enable(!IsUnitLocked() && m_nMonitorState == 0 && !m_bCompare);
    };
    OnCommand(
        ID_FILE_PRINT, [this](int) { Print(); }, printable);
    OnCommand(
        ID_FILE_PRINT_DIRECT, [this](int) { Print(); }, printable);
    OnCommand(
        ID_FILE_PRINT_PREVIEW, [this](int) { PrintPreview(); }, printable);
    OnCommandUpdate(ID_FILE_PRINT_SETUP, [this](CCmdUI& ui) { ui.Enable(m_nMonitorState == 0); });
    // Find in programs starts from the word at the cursor.
    OnCommand(ID_FIND_IN_PROGRAMS, [this](int) {
        DialogArgs args{theApp.GetMainFrame(), 0, {{QStringLiteral("findText"), GetInitialFindText()}}};
        OpenRegisteredDialog(dialogkey::kFindInPrograms, args);
    });
    // Find and replace open the same window and differ in the first argument, 0 or 1. Only replace
    // is tied to an editable unit.
    OnCommand(ID_EDIT_FIND, [this](int) {
        if (CMainFrame* frame = theApp.GetMainFrame())
            frame->ShowFindReplace(0, GetInitialFindText());
    });
    OnCommand(
        ID_EDIT_REPLACE,
        [this](int) {
            if (CMainFrame* frame = theApp.GetMainFrame())
                frame->ShowFindReplace(1, GetInitialFindText());
        },
        editable);
}

// The row is checked before the dialog opens, so nobody fills in an instruction that cannot be
// placed. An id without a table row ends the loop with no effect.
void CLDView::OpenOperandWizard(int commandId) {
    if (!CanPlaceInRow()) {
        platform::MessageBoxByKey(QStringLiteral("210242"), platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    for (const WizardCommand& w : kWizardCommands) {
        if (w.command != commandId)
            continue;
        CLDSimpleWizardDlg dialog(QString::fromLatin1(w.mnemonic), w.kind, GetLDDoc(),
                                  theApp.GetInstructionDobrin(), this);
        dialog.SetCaption(g_language.GetString(QString::fromLatin1(w.caption), 1));
        if (dialog.DoModal() == CScrollDialog::IDOK) {
            // The document holds the position after the input, so the view takes its cursor from
            // there. The scroll sizes come before Refresh, which scrolls to the focus and may have
            // to reach a row that was just added.
            SetFocusCell(GetLDDoc()->GetCursor(), false);
            UpdateScrollSizes();
            Refresh(true, true, false);
        }
        return;
    }
}

// An empty line starts a new instruction, while EditCell passes the text of an existing one. The
// result is true only if the dialog was confirmed; a refused row and a cancel both give false.
bool CLDView::OpenInstructionDialog(int mode, const QString& line) {
    if (!CanPlaceInRow()) {
        platform::MessageBoxByKey(QStringLiteral("210242"), platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    CLDDoc* doc = GetLDDoc();
    // The dialog gets the document but no cell, so the document's cursor must be that of the view
    // before it opens.
    doc->SetCursor(m_cursor.nRow, m_cursor.nCol);
    CLDInsDlg dialog(doc, theApp.GetInstructionDobrin(), mode, line, this);
    dialog.SetCaption(g_language.GetString(QString::fromLatin1(mode == 0 ? "210581" : "210586"), 1));
    if (dialog.DoModal() != CScrollDialog::IDOK)
        return false;
    SetFocusCell(doc->GetCursor(), false);
    UpdateScrollSizes();
    Refresh(true, true, false);
    return true;
}

// Without a comment a new one is inserted, otherwise the given one is replaced. The element
// supplies only the old text and the place comes from m_cursor, so a caller must pass the comment
// that stands at the cursor.
bool CLDView::OpenBlockCommentDialog(const CLDElementPtr& comment) {
    CLDDoc* doc = GetLDDoc();
    CLDBlockCommDlg dialog(this);
    if (comment)
        dialog.m_strComment = comment->m_strText;
    if (dialog.DoModal() != CScrollDialog::IDOK)
        return false;
    doc->SetCursor(m_cursor.nRow, m_cursor.nCol);
    bool placed = false;
    if (comment) {
        // The new text takes the same path as a typed line, with the kind given outright.
        tagCheckResult result;
        result.wCheckKind = CLDElement::BlockComm;
        result.nInsertMode = 3;
        result.strInstruction = dialog.m_strComment;
        placed = doc->ApplyInput(result, false, true);
    } else {
        placed = doc->InsertBlockComment(dialog.m_strComment);
    }
    if (!placed)
        return false;
    // The fold state is marked stale before the focus and the scroll sizes are worked out, because
    // both depend on the row heights that folding changes.
    doc->SetFoldStale();
    SetFocusCell(doc->GetCursor(), false);
    UpdateScrollSizes();
    Refresh(true, true, false);
    UpdateNoteList(1, 0);
    return true;
}

// Returns true only if the document took the element. The view's cursor, scroll sizes and focus
// change in that case alone.
bool CLDView::PlaceSimpleElement(int kind, bool insert) {
    CLDDoc* doc = GetLDDoc();
    if (!CanPlaceInRow()) {
        platform::MessageBoxByKey(QStringLiteral("210242"), platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    doc->SetCursor(m_cursor.nRow, m_cursor.nCol);
    bool placed = false;
    // A vertical link has its own document method, so neither the insert flag nor overwrite mode
    // has any effect on it.
    if (kind == CLDElement::VLine) {
        placed = doc->InsertVLine();
    } else {
        tagCheckResult result;
        result.wCheckKind = static_cast<uint16_t>(kind);
        // A kind that is not in the table leaves the instruction text empty, as HLine does.
        for (const SimpleCommand& s : kSimpleCommands) {
            if (s.kind == kind)
                result.strInstruction = QString::fromLatin1(s.mnemonic);
        }
        result.nInsertMode = 3;
        CMainFrame* frame = theApp.GetMainFrame();
        // An element is overwritten only if the caller did not ask for insertion, there is a main
        // frame and that frame is in overwrite mode. Without a frame it is always inserted.
        placed = doc->InsertElement(result, !insert && frame && frame->IsOverwriteMode());
    }
    if (placed) {
        SetFocusCell(doc->GetCursor(), false);
        UpdateScrollSizes();
        Refresh(true, true, false);
    }
    return placed;
}

void CLDView::SetCommentLines(int command) {
    const QString key = QStringLiteral("nElemCommentLine");
    const long lines = g_SettingLong(key, 0);
    // The toggle goes from 0 to 2 lines and from any other count back to 0, so after 4 lines it
    // takes two steps to reach 2.
    long wanted = 4;
    if (command == ID_COMMENT_LINES_0)
        wanted = 0;
    else if (command == ID_COMMENT_LINES_TOGGLE)
        wanted = lines != 0 ? 0 : 2;
    if (wanted == lines)
        return;
    CResourceCenter::m_pSimpleDatas->SetValue(key, wanted);
    // The stored count has to be in place before the metrics are worked out, and the metrics
    // before the scroll sizes. With a main frame the rebuilding is left to it; otherwise only this
    // view's document is rebuilt.
    CalcLDGridMetrics(this);
    UpdateScrollSizes();
    if (CMainFrame* frame = theApp.GetMainFrame())
        frame->UpdateLadderCommentLines();
    else
        GetLDDoc()->RebuildView();
}

// A compare view shows no menu. A monitored one gets the debug menu, with a flag telling whether
// the element at the cursor has a record that can be monitored; an empty cell gives false.
void CLDView::contextMenuEvent(QContextMenuEvent* event) {
    if (m_bCompare)
        return;
    if (m_nMonitorState == 1) {
        const CLDElementPtr elem = GetCursorElement();
        ShowContextMenu(IDR_LD_DEBUG_MENU, event->globalPos(), this,
                        elem && HasMonitorableRecord(elem->GetAddrList().GetAddrList()));
        return;
    }
    if (QMenu* menu = GetEditorContextMenu(IDR_LD_CONTEXT_MENU))
        TrackContextMenu(*menu, event->globalPos(), this);
}

// Has to run before a view is created by its class name, and before the ladder document asks its
// first question through the query dialog.
void RegisterLadderView() {
    RegisterLadderContextMenu();
    RegisterLadderDebugMenu();
    RegisterLadderMenuBar();
    RegisterViewClass(QString::fromLatin1(kLadderViewClass), [] { return new CLDView; });
    // The paste question of the ladder document.
    platform::SetQueryDialog([](const platform::PromptRequest& request) {
        CQueryDlg dialog(request.title, request.label, QApplication::activeWindow());
        dialog.DoModal();
        platform::PromptAnswer answer;
        // Every answer but AnswerNo counts as accepted. The number in the text tells the others
        // apart, so whoever asks must read it as well as the flag.
        answer.accepted = dialog.GetResult() != CQueryDlg::AnswerNo;
        answer.text = QString::number(dialog.GetResult());
        return answer;
    });
}
