// Editing a chart in its view as a person does: keys and commands insert elements, branches and lines,
// rows go, the clipboard carries blocks inside the chart's limits, elements are edited in their dialogs,
// the find sheet's requests are answered, and the monitor commands hand steps to the set-element dialog.
#include "sfctestsupport.h"

#include "ladrion/editors/sfcclipboard.h"
#include "ladrion/editors/sfcinputdlg.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/menus.h"

#include "baslet/core/clipboardhelper.h"
#include "baslet/core/projectrecords.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/elements/gvtitem.h"
#include "baslet/sfc/sfcelemkinds.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using namespace sfctest;

// "T" for a transition, else the line's joints (up, down, left, right, parallel) as digits.
QString Describe(const CSFCElemPtr& elem) {
    // The null case must come first, as everything after it dereferences the element. For lines,
    // "11010" means joined above, below and to the right, without the parallel flag. Other
    // elements give their type number, so a wrong element shows in the failure text.
    if (!elem)
        return u"-"_qs;
    if (elem->GetType() == CSFCElemBase::SFC_TRAN)
        return u"T"_qs;
    const auto* line = dynamic_cast<const CSFCLine*>(elem.get());
    if (!line)
        return QString::number(elem->GetType());
    return QStringLiteral("%1%2%3%4%5")
        .arg(int(line->IsUpConnect()))
        .arg(int(line->IsDownConnect()))
        .arg(int(line->IsLeftConnect()))
        .arg(int(line->IsRightConnect()))
        .arg(int(line->IsParallel()));
}

// The joints come in the order Describe prints them, so MakeLine(1, 0, 1, 0, 0, 1, 1) reads back
// as "10011".
CSFCElemPtr MakeLine(int row, int col, int up, int down, int left, int right, int parallel) {
    return CSFCElemPtr(new CSFCLine(tagCoordinate(row, col), up, down, left, right, parallel));
}

class SFCViewEditTest : public SFCViewFixture {
protected:
    // The dialog setting and the registry are shared state, so changes are undone here, which also
    // happens when a test stops at an ASSERT. Registering an empty handler drops the one from the
    // monitor test, which captures locals by reference that are gone by now. The base class closes
    // down last.
    void TearDown() override {
        CResourceCenter::m_pSimpleDatas->SetValue(u"bShowRetJumpDlg"_qs, true);
        RegisterDialog(dialogkey::kDebug, {});
        SFCViewFixture::TearDown();
    }
    // The four cells right and below the cursor (r, c) .. (r + 1, c + 1).
    QStringList Square(int row, int col) const {
        return {Describe(At(row, col)), Describe(At(row, col + 1)), Describe(At(row + 1, col)),
                Describe(At(row + 1, col + 1))};
    }
};

TEST_F(SFCViewEditTest, BranchStructuresPlaceTheirCellsAsOneStep) {
    struct Case {
        int key;
        QStringList square; // (r, c), (r, c + 1), (r + 1, c), (r + 1, c + 1)
    };
    // Keys 7 and 8 build branches without the parallel flag, so each of the two branches has its
    // own transition. Keys 9 and 0 set the flag and place one transition for both. For key 7, (2,
    // 3) is joined up, down and right and (2, 4) down and left, with a transition below each.
    const Case cases[] = {
        {Qt::Key_7, {u"11010"_qs, u"01100"_qs, u"T"_qs, u"T"_qs}},
        {Qt::Key_8, {u"T"_qs, u"T"_qs, u"11010"_qs, u"10100"_qs}},
        {Qt::Key_9, {u"T"_qs, u"-"_qs, u"11011"_qs, u"01101"_qs}},
        {Qt::Key_0, {u"11011"_qs, u"10101"_qs, u"T"_qs, u"-"_qs}},
    };
    for (const Case& c : cases) {
        Click(2, 3);
        Key(c.key, Qt::ControlModifier);
        EXPECT_EQ(Square(2, 3), c.square) << c.key;
        EXPECT_EQ(view->GetCursor().nRow, 4) << c.key;
        EXPECT_EQ(view->GetCursor().nCol, 3) << c.key;
        ASSERT_TRUE(At(3, 3) || At(2, 3));
        // The transition lies in the upper row for keys 8 and 9 and in the lower row for 7 and 0.
        const CSFCElemPtr trans = At(2, 3)->GetType() == CSFCElemBase::SFC_TRAN ? At(2, 3) : At(3, 3);
        EXPECT_TRUE(trans->GetLDData()->HasValidElem()) << "a transition starts with its condition";
        // A single undo has to remove all the cells. It also empties the chart for the next case,
        // which starts at the same cell.
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(doc->GetSFCMap()->GetCount(), 0) << "one undo step: " << c.key;
    }
}

TEST_F(SFCViewEditTest, StepsTakeTheFirstFreeNumberWithinTheControllersRange) {
    Click(1, 1);
    Key(Qt::Key_2, Qt::ControlModifier);
    Key(Qt::Key_3, Qt::ControlModifier);
    ASSERT_TRUE(At(1, 1) && At(2, 1));
    EXPECT_EQ(At(1, 1)->GetType(), CSFCElemBase::SFC_INIT_STEP);
    EXPECT_EQ(At(1, 1)->GetSoftAddr(false, nullptr), u"S0"_qs);
    EXPECT_EQ(At(2, 1)->GetSoftAddr(false, nullptr), u"S20"_qs);
    EXPECT_EQ(view->GetCursor().nRow, 3) << "the cursor moves on below";

    Reopen([](CSFCData& chart) {
        // Twenty initial steps use up S0 to S19, the whole range for that kind. In row 0 the map
        // key equals the column, so n serves as key, column and number.
        for (int n = 0; n < 20; ++n)
            chart.GetSFCMap()->SetAt(uint32_t(n),
                                     MakeElem(CSFCElemBase::SFC_INIT_STEP, 0, n, u"S%1"_qs.arg(n)));
    });
    Click(3, 0);
    // The answer is queued before the key, since the box comes up while the key is being handled.
    Dialogs().ExpectBox(platform::IDOK);
    Key(Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(Dialogs().Keys(), QStringList{u"210328"_qs});
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(g_language.GetString(u"61077"_qs, 1)));
    EXPECT_EQ(doc->GetSFCMap()->GetCount(), 20);
}

TEST_F(SFCViewEditTest, JumpWithoutItsDialogGoesToS0) {
    CResourceCenter::m_pSimpleDatas->SetValue(u"bShowRetJumpDlg"_qs, false);
    Click(0, 0);
    Key(Qt::Key_5, Qt::ControlModifier);
    ASSERT_TRUE(At(0, 0));
    EXPECT_EQ(At(0, 0)->GetType(), CSFCElemBase::SFC_JUMP);
    EXPECT_EQ(At(0, 0)->GetSoftAddr(false, nullptr), u"S0"_qs);

    CResourceCenter::m_pSimpleDatas->SetValue(u"bShowRetJumpDlg"_qs, true);
    // The answer is armed first, because the dialog runs while Key is still at work.
    AnswerNextModal([](QWidget* shown) {
        QTest::mouseClick(Control<QPushButton>(shown, CSFCInputDlg::IDCANCEL), Qt::LeftButton);
    });
    Key(Qt::Key_6, Qt::ControlModifier);
    EXPECT_FALSE(At(1, 0)) << "a cancelled reset dialog inserts nothing";
}

TEST_F(SFCViewEditTest, PastedBlocksStayInsideTheChart) {
    Reopen([](CSFCData& chart) {
        chart.GetSFCMap()->SetAt(0, MakeElem(CSFCElemBase::SFC_INIT_STEP, 0, 0, u"S0"_qs));
        chart.GetSFCMap()->SetAt(100, MakeElem(CSFCElemBase::SFC_TRAN, 1, 0));
        chart.GetSFCMap()->SetAt(201, MakeElem(CSFCElemBase::SFC_JUMP, 2, 1, u"S0"_qs));
        // This element and the next also stretch the grid, to 700 rows and 100 columns. Without
        // them SetCursorCell would ignore the cells (698, 5) and (10, 99) used below.
        chart.GetSFCMap()->SetAt(69805, MakeElem(CSFCElemBase::SFC_TRAN, 698, 5));
        chart.GetSFCMap()->SetAt(599, MakeElem(CSFCElemBase::SFC_TRAN, 5, 99));
    });
    Click(0, 0);
    Click(2, 1, Qt::ShiftModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(CSFCView::ClipboardHasChart());
    const QByteArray copied =
        QGuiApplication::clipboard()->mimeData()->data(g_ClipboardMimeType(u"CF LR_SFC"_qs));

    // The copied block is three rows high and two columns wide, so from row 698 it would need row
    // 700, one past the last. The paste is refused as a whole, and the old selection is dropped.
    view->SetCursorCell(698, 5);
    ASSERT_TRUE(At(698, 5)->IsSelected());
    Dialogs().ExpectBox(platform::IDOK);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210360"_qs});
    EXPECT_EQ(doc->GetSFCMap()->GetCount(), 5);
    EXPECT_TRUE(view->GetSelection().empty());
    EXPECT_FALSE(At(698, 5)->IsSelected()) << "nothing stays drawn as selected";

    // From row 697 the block just fits: its jump at offset (2, 1) lands on (699, 1). The pasted
    // elements become the selection.
    view->SetCursorCell(697, 0);
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(At(697, 0) && At(698, 0) && At(699, 1));
    EXPECT_EQ(At(699, 1)->GetType(), CSFCElemBase::SFC_JUMP);
    EXPECT_EQ(view->GetSelection().size(), 3u);
    EXPECT_TRUE(At(697, 0)->IsSelected());
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(g_ClipboardMimeType(u"CF LR_SFC"_qs)), copied);

    // Here the block's second column would be 100, one past the last, and the width is refused
    // with a message of its own.
    view->SetCursorCell(10, 99);
    Dialogs().ExpectBox(platform::IDOK);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Dialogs().Keys().back(), u"210361"_qs);
}

TEST_F(SFCViewEditTest, DamagedClipboardBlocksAreRefusedWhole) {
    CSFCElemList block{MakeElem(CSFCElemBase::SFC_STEP, 0, 0, u"S20"_qs),
                       MakeElem(CSFCElemBase::SFC_TRAN, 1, 0)};
    const QByteArray sound = WriteSFCClipBlock(block);
    // The undamaged bytes must be readable, or the refusals below would prove nothing.
    ASSERT_TRUE(ReadSFCClipBlock(sound));

    QByteArray huge = sound;
    huge[0] = '\x7f';
    QByteArray farCell = WriteSFCClipBlock(CSFCElemList{MakeElem(CSFCElemBase::SFC_TRAN, 0, 0)});
    CSFCElemList outside{MakeElem(CSFCElemBase::SFC_TRAN, 0, 0)};
    outside.front()->SetCoordinate(800, 0);
    QByteArray badKind = sound;
    badKind[4] = '\x09';
    // Each entry is spoiled in its own way: a changed first byte, three bytes missing at the end,
    // an element in row 800 where 699 is the last, a changed byte 4, and a block of a single byte.
    for (const QByteArray& damaged :
         {huge, sound.left(sound.size() - 3), WriteSFCClipBlock(outside), badKind, QByteArray("\x01")})
        EXPECT_FALSE(ReadSFCClipBlock(damaged)) << damaged.toHex().left(40).toStdString();

    auto* mime = new QMimeData;
    mime->setData(g_ClipboardMimeType(u"CF LR_SFC"_qs), sound.left(sound.size() - 3));
    // The clipboard takes ownership of the mime object, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(doc->GetSFCMap()->GetCount(), 0) << "nothing of a broken block is pasted";
    EXPECT_TRUE(Dialogs().Keys().isEmpty());
}

TEST_F(SFCViewEditTest, PaletteEntriesLandAtTheCursorOrTheDrop) {
    Click(1, 1);
    view->InsertElementByKind(CSFCElemBase::SFC_TRAN);
    ASSERT_TRUE(At(1, 1));
    EXPECT_EQ(At(1, 1)->GetType(), CSFCElemBase::SFC_TRAN);
    view->DropElementAt(view->mapToGlobal(CellPoint(4, 2)), CSFCElemBase::SFC_STEP);
    ASSERT_TRUE(At(4, 2));
    EXPECT_EQ(At(4, 2)->GetSoftAddr(false, nullptr), u"S20"_qs);
    view->DropElementAt(view->mapToGlobal(QPoint(-40, -40)), CSFCElemBase::SFC_STEP);
    EXPECT_EQ(doc->GetSFCMap()->GetCount(), 2) << "a drop outside the window places nothing";

    ASSERT_TRUE(view->RunCommand(CSFCView::ID_EDIT_SELECT_ALL));
    EXPECT_EQ(view->GetSelection().size(), 2u);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(doc->GetSFCMap()->GetCount(), 0);
    Click(0, 0);
    // The cut elements were at (1, 1) and (4, 2). The second keeps its offset of three rows and
    // one column, which puts it at (3, 1).
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(At(0, 0) && At(3, 1)) << "the block's first cell lands at the cursor";
}

TEST_F(SFCViewEditTest, ContextMenuRunsTheChosenCommand) {
    Reopen([](CSFCData& chart) {
        chart.GetSFCMap()->SetAt(0, MakeElem(CSFCElemBase::SFC_STEP, 0, 0, u"S20"_qs));
    });
    RegisterEditorContextMenus();
    Click(0, 0);
    QList<int> offered;
    // The replacement returns an action straight away, where a real menu would wait for the user.
    // It refers to locals of this test, so the previous one is put back as soon as the event has
    // been handled.
    const ContextMenuShower previous = SetContextMenuShower([&](QMenu& menu, const QPoint&, QWidget*) {
        QAction* chosen = nullptr;
        for (QAction* action : menu.actions()) {
            offered << action->data().toInt();
            if (action->data().toInt() == CSFCView::ID_EDIT_CLEAR)
                chosen = action;
        }
        return chosen;
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, CellPoint(0, 0), view->mapToGlobal(CellPoint(0, 0)));
    QCoreApplication::sendEvent(view, &event);
    SetContextMenuShower(previous);
    EXPECT_TRUE(offered.contains(CSFCView::ID_OPEN_BLOCK));
    EXPECT_TRUE(offered.contains(CSFCView::ID_EDIT_ELEMENT_MENU));
    EXPECT_FALSE(At(0, 0)) << "delete was chosen";
}

TEST_F(SFCViewEditTest, DeleteRowsTakesEveryRowOfTheSelection) {
    Reopen([](CSFCData& chart) {
        for (int row = 3; row <= 8; ++row)
            chart.GetSFCMap()->SetAt(uint32_t(row * 100), MakeElem(CSFCElemBase::SFC_TRAN, row, 0));
        chart.GetSFCMap()->SetAt(801, MakeElem(CSFCElemBase::SFC_JUMP, 8, 1, u"S0"_qs));
    });
    Click(4, 0);
    Click(6, 1, Qt::ShiftModifier);
    // Rows 4 to 6 go entirely, although the selection reaches only to column 1. Three of the seven
    // elements disappear; row 7 moves to row 4 and row 8 to row 5.
    Key(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_TRUE(At(3, 0) && At(4, 0) && At(5, 0) && At(5, 1));
    EXPECT_EQ(At(5, 1)->GetType(), CSFCElemBase::SFC_JUMP) << "row 8 moved up by three";
    EXPECT_EQ(doc->GetSFCMap()->GetCount(), 4);
}

TEST_F(SFCViewEditTest, LinesJoinTheirNeighbours) {
    Reopen([](CSFCData& chart) {
        chart.GetSFCMap()->SetAt(100, MakeLine(1, 0, 1, 0, 0, 1, 1));
        chart.GetSFCMap()->SetAt(303, MakeElem(CSFCElemBase::SFC_STEP, 3, 3, u"S20"_qs));
    });
    Click(1, 1);
    // The line at (1, 0) already has its right joint, so it reads the same afterwards. The new
    // line gets only a left joint and the parallel flag.
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Describe(At(1, 0)), u"10011"_qs);
    EXPECT_EQ(Describe(At(1, 1)), u"00101"_qs) << "a new line with the neighbour's parallel flag";
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(At(1, 1));
    EXPECT_TRUE(doc->CanUndo()) << "the neighbour's joint is a step of its own";

    Click(5, 5);
    EXPECT_FALSE(view->IsCommandEnabled(CSFCView::ID_VLINE)) << "nothing above to join";
    Click(4, 3);
    ASSERT_TRUE(view->IsCommandEnabled(CSFCView::ID_VLINE));
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Describe(At(4, 3)), u"10000"_qs);

    Click(1, 0);
    // The corner goes one column right of the cursor. It is joined down and left and takes over
    // the parallel flag of the line at (1, 0).
    view->RunCommand(CSFCView::ID_CORNER_DOWN);
    EXPECT_EQ(Describe(At(1, 1)), u"01101"_qs) << "a corner right of the selected line";
    EXPECT_EQ(view->GetCursor().nRow, 2);
}

TEST_F(SFCViewEditTest, StepCommentsGoToTheGlobalVariableTable) {
    Reopen([](CSFCData& chart) {
        chart.GetSFCMap()->SetAt(0, MakeElem(CSFCElemBase::SFC_STEP, 0, 0, u"S20"_qs));
        chart.GetSFCMap()->SetAt(100, MakeElem(CSFCElemBase::SFC_STEP, 1, 0, u"S21"_qs));
    });
    const QString table = theApp.GetFilePathByType(FILE_TYPE_GVT);
    // Each call arms the answer for one dialog, so it has to come before the Return key that opens
    // it. The comment is captured by value because the answer runs after this lambda has returned.
    const auto answer = [](const QString& comment) {
        AnswerNextModal([comment](QWidget* shown) {
            auto* field = Control<QPlainTextEdit>(shown, CSFCInputDlg::IDC_COMMENT);
            field->setPlainText(comment);
            QTest::mouseClick(Control<QPushButton>(shown, CSFCInputDlg::IDOK), Qt::LeftButton);
        });
    };
    Click(0, 0);
    answer(u"Fill the tank"_qs);
    Key(Qt::Key_Return);
    QString comment;
    ASSERT_TRUE(Globals()->GetCommFromAddr(u"S20"_qs, comment));
    EXPECT_EQ(comment, u"Fill the tank"_qs);
    EXPECT_TRUE(QFileInfo::exists(table));
    EXPECT_EQ(At(0, 0)->GetComment(), u"Fill the tank"_qs);
    EXPECT_TRUE(doc->CanUndo());

    // S21 has no entry in the table, and an empty comment must not add one. The size is taken
    // after the first edit, which may have added an item itself.
    const int items = Globals()->GetSize();
    Click(1, 0);
    answer(QString());
    Key(Qt::Key_Return);
    EXPECT_EQ(Globals()->GetSize(), items) << "an empty comment for an address without one writes nothing";
}

TEST_F(SFCViewEditTest, FindSheetRequests) {
    Reopen([](CSFCData& chart) {
        for (int row = 0; row < 5; ++row)
            chart.GetSFCMap()->SetAt(uint32_t(row * 100 + 1),
                                     MakeElem(CSFCElemBase::SFC_JUMP, row, 1, u"S0"_qs));
    });
    FindSheetRequest request;
    request.find = u"S7"_qs;
    request.replace = u"S1"_qs;
    request.reportCount = true;
    // REPLACE_ALL stays silent without a match even though reportCount is set, whereas FIND_NEXT
    // reports that nothing was found.
    view->OnFindReplaceRequest(FindSheetRequest::REPLACE_ALL, request);
    EXPECT_TRUE(Dialogs().Keys().isEmpty()) << "no match, no message";

    Dialogs().ExpectBox(platform::IDOK);
    view->OnFindReplaceRequest(FindSheetRequest::FIND_NEXT, request);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210247"_qs});

    request.find = u"S0"_qs;
    view->OnFindReplaceRequest(FindSheetRequest::FIND_NEXT, request);
    EXPECT_EQ(view->GetCursor().nCol, 1);

    Dialogs().ExpectBox(platform::IDOK);
    view->OnFindReplaceRequest(FindSheetRequest::REPLACE_ALL, request);
    ASSERT_EQ(Dialogs().Keys().back(), u"210248"_qs);
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u'5'));
    EXPECT_EQ(At(4, 1)->GetSoftAddr(false, nullptr), u"S1"_qs);

    // Row numbers are entered from one. The grid still has its 32 rows, so 0 and 33 fall just
    // outside either end, and x is no number; all three give the same message.
    for (const QString& row : {u"0"_qs, u"33"_qs, u"x"_qs}) {
        Dialogs().ExpectBox(platform::IDOK);
        request.find = row;
        view->OnFindReplaceRequest(FindSheetRequest::GOTO_LINE, request);
        EXPECT_EQ(Dialogs().Keys().back(), u"210246"_qs) << row.toStdString();
    }
    request.find = u"3"_qs;
    view->OnFindReplaceRequest(FindSheetRequest::GOTO_LINE, request);
    EXPECT_EQ(view->GetCursor().nRow, 2);
    EXPECT_EQ(view->GetCursor().nCol, 0);
}

TEST_F(SFCViewEditTest, MonitorCommandsHandStepsToTheSetElementDialog) {
    Reopen([](CSFCData& chart) {
        chart.GetSFCMap()->SetAt(0, MakeElem(CSFCElemBase::SFC_STEP, 0, 0, u"S20"_qs));
        chart.GetSFCMap()->SetAt(1, MakeElem(CSFCElemBase::SFC_TRAN, 0, 1));
        chart.GetSFCMap()->SetAt(2, MakeElem(CSFCElemBase::SFC_STEP, 0, 2, u"S21"_qs));
    });
    doc->SetMonitorMode(1);
    Click(0, 0);
    Click(0, 2, Qt::ShiftModifier);
    // The command depends on a handler being registered under dialogkey::kDebug, so it is off here
    // although two steps are selected.
    EXPECT_FALSE(view->IsCommandEnabled(CSFCView::ID_FORCE)) << "no item until the dialog is there";

    std::vector<std::pair<int, QStringList>> opened;
    RegisterDialog(dialogkey::kDebug, [&](DialogArgs& args) {
        // The dialog gets its elements as a map from a running number to their data. Transitions
        // are left out before numbering, so S21 is "1" although it is third in the selection.
        // QVariantMap iterates in key order, which fixes the order of the names.
        const QVariantMap elements = args.results.value(u"elements"_qs).toMap();
        QStringList names;
        for (auto it = elements.begin(); it != elements.end(); ++it)
            names << it.key() + u'=' + it.value().toMap().value(u"name"_qs).toString();
        opened.emplace_back(args.mode, names);
        return int(platform::IDOK);
    });
    ASSERT_TRUE(view->RunCommand(CSFCView::ID_FORCE));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, 1);
    EXPECT_EQ(opened[0].second, (QStringList{u"0=S20"_qs, u"1=S21"_qs}));

    EXPECT_FALSE(view->IsCommandEnabled(CSFCView::ID_UNFORCE)) << "no selected step is forced";
    // Mode 3 is handed only forced steps, and there are none, hence the empty list. The direct
    // call does not depend on the command being enabled.
    view->OpenSetElementDialog(3);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].first, 3);
    EXPECT_TRUE(opened[1].second.isEmpty()) << "unforce opens even when none is forced";
    doc->SetMonitorMode(0);
}

} // namespace
