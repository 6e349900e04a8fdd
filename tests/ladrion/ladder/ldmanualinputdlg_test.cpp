// The typed instruction input and its pop-ups in the ladder view of the offscreen IDE.
#include "ldviewfixture.h"

#include "baslet/widgets/ldfindelemdlg.h"
#include "ladrion/ladder/ldcompletion.h"
#include "ladrion/ladder/ldeditcommentdlg.h"
#include "ladrion/ladder/ldmanualinputdlg.h"
#include "ladrion/ladder/ldoperandtext.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/ladder/drawsettings.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace {

// Drives the typed input with real key and mouse events and reads the outcome from the document's
// lines. Input() and Field() ask the view anew on each call because the input goes away when it
// closes. Input() is null then, so Field() may be used only while an input is open.
class ManualInputTest : public LadderViewFixture {
protected:
    CLDManualInputDlg* Input() const { return view->GetManualInput(); }
    QLineEdit* Field() const { return Input()->GetEdit(); }
    // Opens a fresh input at the cell and types the text into it.
    void TypeAt(int row, int col, const QString& text) {
        ClickCell(row, col);
        // Empty text with -1 for both the element kind and the operand opens the input for a whole
        // new instruction. The assertion below leaves just this helper when it fails; the calling
        // test runs on.
        view->ShowManualInput(true, {}, -1, -1, false);
        ASSERT_NE(Input(), nullptr);
        QTest::keyClicks(Field(), text);
    }
    QStringList ListEntries() const {
        QStringList entries;
        // A missing list and a hidden one both give an empty result, so tests need not tell them
        // apart.
        CLDFindElemDlg* list = view->GetCompletionList();
        if (!list || !list->isVisible())
            return entries;
        for (int i = 0; i < list->GetList()->count(); ++i)
            entries << list->GetList()->item(i)->text();
        return entries;
    }
    // Places a line through the input; true when it was placed.
    bool Place(int row, int col, const QString& line) {
        TypeAt(row, col, line);
        // With the list open, Return would pick an entry instead of placing the line, so the list
        // is closed first.
        view->CloseCompletionList();
        QTest::keyClick(Field(), Qt::Key_Return);
        return Input() == nullptr;
    }
    // The cell of the first element whose instruction starts with the mnemonic.
    tagCoordinate CellOf(const QString& mnemonic) const {
        // A key is row * 100 + column, so 102 is row 1, column 2. The text is compared by its
        // start alone: "LD" would also match a line with LDI. No match gives {-1, -1}.
        for (const auto& [key, elem] : doc->GetLDData()->GetElemMap())
            if (elem->GetWholeInstruction().startsWith(mnemonic))
                return {int(key) / 100, int(key) % 100};
        return {-1, -1};
    }
    void AddLocal(const QString& name, const QString& address, const QString& comment = {}) {
        doc->GetLVTList()->Add(std::make_unique<CLVTItem>(name, PARAM_IO_TEMP, 1, address, comment));
        doc->GetLVTList()->RefreshMap();
    }
};

// The answer to each message box is queued before the key press that raises it. A box is
// recognised by the key of its text, which does not depend on the language.
TEST_F(ManualInputTest, RefusedLinesKeepTheInputOpen) {
    // An empty line.
    Dialogs().ExpectBox(platform::IDOK);
    TypeAt(1, 0, {});
    QTest::keyClick(Field(), Qt::Key_Return);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210579"_qs});
    ASSERT_NE(Input(), nullptr);

    // A line the checker refuses: its message, the text stays.
    Dialogs().ExpectBox(platform::IDOK);
    QTest::keyClicks(Field(), u"LD Q9"_qs);
    view->CloseCompletionList();
    QTest::keyClick(Field(), Qt::Key_Return);
    // The count covers the whole test: one box for the empty line and one for this refused line.
    EXPECT_EQ(Dialogs().Boxes().size(), 2u);
    ASSERT_NE(Input(), nullptr);
    EXPECT_EQ(Field()->text(), u"LD Q9"_qs);
    EXPECT_TRUE(Lines().join(u'/').isEmpty() || !Lines().join(u'/').contains(u"Q9"));

    // Escape closes it without placing anything.
    QTest::keyClick(Field(), Qt::Key_Escape);
    EXPECT_EQ(Input(), nullptr);
}

TEST_F(ManualInputTest, BlockCommentRowTakesNoInstruction) {
    doc->SetCursor(1, 0);
    ASSERT_TRUE(doc->InsertBlockComment(u"Note"_qs));
    view->SetFocusCell(tagCoordinate(1, 0), true);
    ASSERT_FALSE(view->CanPlaceInRow());
    // Typing a letter is silent in such a row. Placing by name below is refused with a message,
    // and the single key in the list shows that the letter raised none.
    Key(Qt::Key_A);
    EXPECT_EQ(Input(), nullptr);
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_FALSE(view->PlaceInstruction(u"MOV"_qs, {}, true));
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210242"_qs});
}

TEST_F(ManualInputTest, OperandModeEditsOneOperand) {
    ASSERT_TRUE(Place(1, 0, u"MOV D0 D1"_qs)) << Dialogs().Keys().join(u',').toStdString();
    const tagCoordinate mov = CellOf(u"MOV"_qs);
    ASSERT_GE(mov.nRow, 0);
    view->SetFocusCell(mov, true);
    // Operands count from 1, so 2 selects D1 of "MOV D0 D1". The field then holds that operand
    // alone, and the kind box and the note button are hidden.
    view->ShowManualInput(true, u"MOV D0 D1"_qs, CLDElement::Inst, 2, false);
    ASSERT_NE(Input(), nullptr);
    EXPECT_TRUE(Input()->IsOperandMode());
    EXPECT_EQ(Field()->text(), u"D1"_qs);
    EXPECT_FALSE(Input()->GetKindBox()->isVisible());
    EXPECT_FALSE(Input()->GetNoteButton()->isVisible());
    // A space would start another operand, so the field ignores it in this mode.
    QTest::keyClick(Field(), Qt::Key_Space);
    EXPECT_EQ(Field()->text(), u"D1"_qs);
    // Selecting everything makes the typed text replace D1 instead of being added to it.
    Field()->selectAll();
    QTest::keyClicks(Field(), u"D7"_qs);
    view->CloseCompletionList();
    QTest::keyClick(Field(), Qt::Key_Return);
    EXPECT_EQ(Input(), nullptr);
    // The new operand is put back into the whole line, with the mnemonic and the first operand
    // unchanged.
    EXPECT_TRUE(Lines().contains(u"MOV D0 D7"_qs)) << Lines().join(u'/').toStdString();
}

// Covers both sources of the list: local variables after "#" and instruction names for a plain
// word.
TEST_F(ManualInputTest, CompletionOffersNamesThenOperands) {
    AddLocal(u"cnt"_qs, u"LM3"_qs, u"count"_qs);
    AddLocal(u"Abc"_qs, u"V0"_qs);
    AddLocal(u"noAddress"_qs, {});
    TypeAt(1, 0, u"LD #"_qs);
    // Entries are sorted by name, so Abc comes first although it was added second. A local without
    // an address is left out. The comment follows the bracketed address directly.
    EXPECT_EQ(ListEntries(), (QStringList{u"#Abc [V0]"_qs, u"#cnt [LM3]count"_qs}));

    // A picked symbol replaces the word being typed.
    QTest::keyClick(Field(), Qt::Key_Return);
    // Only the "#" being typed is replaced. "LD " stays, and the address and comment shown in the
    // entry do not reach the field.
    EXPECT_EQ(Field()->text(), u"LD #Abc"_qs);
    view->CloseManualInput();

    TypeAt(1, 0, u"LD"_qs);
    const QStringList names = ListEntries();
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(PickOfEntry(names.first()), u"LD"_qs);
    // The names starting with "LD" come before those holding it further on.
    qsizetype lastStart = 0;
    // Starting at the size means no inner match was seen, so the comparison also holds when every
    // name starts with "LD". For LD, LDI, ALD the last start is 1 and the first inner match 2. A
    // starting name after an inner one would turn the order round.
    qsizetype firstInner = names.size();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].startsWith(u"LD"))
            lastStart = i;
        else if (firstInner == names.size())
            firstInner = i;
    }
    EXPECT_LT(lastStart, firstInner);
}

TEST_F(ManualInputTest, ListWidthAndHeightFollowTheEntries) {
    CLDFindElemDlg list(view);
    const QString longest = u"#AVeryLongLocalName [V10]"_qs;
    // The longest entry is in both lists, so a difference in width can come only from the number
    // of entries.
    QStringList six{longest};
    for (int i = 0; i < 5; ++i)
        six << QStringLiteral("#s%1 [V%1]").arg(i);
    const QStringList seven = six + QStringList{u"#t [V9]"_qs};
    int charWidth = 0, lineHeight = 0;
    CLDFindElemDlg::GetCharSize(list.GetList(), charWidth, lineHeight);
    const QSize sixSize = CompletionListSize(list, six, 0);
    EXPECT_EQ(list.GetList()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const QSize sevenSize = CompletionListSize(list, seven, 0);
    // Six rows are the most the list shows. A seventh entry makes it 10 pixels wider and no
    // taller: with lines of 15 pixels both are 6 * 15 + 1 = 91 high.
    EXPECT_EQ(sevenSize.width(), sixSize.width() + 10);
    EXPECT_EQ(sixSize.height(), 6 * lineHeight + 1);
    EXPECT_EQ(sevenSize.height(), sixSize.height());
    // The last argument is a least width, which wins over a short entry.
    EXPECT_EQ(CompletionListSize(list, {u"#a"_qs}, 300).width(), 300);
}

TEST_F(ManualInputTest, NearTheScreensBottomTheInputOpensAboveTheCell) {
    ClickCell(1, 0);
    const QPoint cellTop = view->mapToGlobal(CellPoint(1, 0));
    view->ShowManualInput(true, u"X"_qs, -1, -1, false);
    ASSERT_NE(Input(), nullptr);
    EXPECT_GT(Input()->pos().y(), cellTop.y());
    // The screen now ends 30 pixels below the cell point, too little for the input to fit
    // underneath. It has to be shown again, since its place is chosen on opening.
    CLDView::SetScreenGeometry([cellTop](const QWidget*) { return QRect(0, 0, 2000, cellTop.y() + 30); });
    view->ShowManualInput(true, u"X"_qs, -1, -1, false);
    EXPECT_LT(Input()->pos().y(), cellTop.y());
    // The geometry source is static and would outlast this test, so one that asks the widget's
    // real screen is put back.
    CLDView::SetScreenGeometry([](const QWidget* widget) { return widget->screen()->availableGeometry(); });
}

TEST_F(ManualInputTest, CommentPromptOpensTheCommentDialogAndIsKept) {
    // Starts from a known state, because the setting is shared and the click below switches
    // whatever it finds.
    CResourceCenter::m_pSimpleDatas->SetValue(u"LdInputNote"_qs, 0);
    TypeAt(1, 0, {});
    const QIcon off = Input()->GetNoteButton()->icon();
    QTest::mouseClick(Input()->GetNoteButton(), Qt::LeftButton);
    EXPECT_EQ(g_SettingInt(u"LdInputNote"_qs, 0), 1);
    // Icons have no comparison of their own; the cache key tells whether another one was set.
    EXPECT_NE(Input()->GetNoteButton()->icon().cacheKey(), off.cacheKey());

    QStringList entries;
    // The answer is prepared before Return is pressed, because the modal dialog keeps that call
    // from coming back until it closes. The entries are copied out while the dialog still exists.
    AnswerNextModal([&entries](QWidget* shown) {
        auto* dialog = qobject_cast<CLDEditCommentDlg*>(shown);
        ASSERT_NE(dialog, nullptr);
        entries = dialog->GetEntries();
        dialog->reject();
    });
    QTest::keyClicks(Field(), u"LD X0"_qs);
    view->CloseCompletionList();
    QTest::keyClick(Field(), Qt::Key_Return);
    EXPECT_EQ(entries, QStringList{u"X0"_qs});
    // Rejecting the comment dialog does not bring the input back.
    EXPECT_EQ(Input(), nullptr);

    // The choice is kept in the settings and read back.
    ASSERT_EQ(CResourceCenter::SaveToReg(), 1);
    // The value in memory is cleared between saving and loading, so the 1 read afterwards can come
    // only from the stored settings.
    CResourceCenter::m_pSimpleDatas->SetValue(u"LdInputNote"_qs, 0);
    CResourceCenter::LoadFromReg();
    EXPECT_EQ(g_SettingInt(u"LdInputNote"_qs, 0), 1);
    CResourceCenter::m_pSimpleDatas->SetValue(u"LdInputNote"_qs, 0);
}

TEST_F(ManualInputTest, PaletteDropOnAWideBoxIsRefused) {
    ASSERT_TRUE(Place(1, 0, u"MOV D0 D1"_qs));
    const tagCoordinate at = CellOf(u"MOV"_qs);
    const CLDElementPtr box = doc->GetElemByCoor(at.nRow, at.nCol);
    ASSERT_TRUE(box);
    // The width comes from the model. A box one cell wide has no second cell to drop on.
    if (box->m_nWidth < 2)
        GTEST_SKIP() << "the model draws MOV one cell wide";
    // The drop aims at the box's second cell. It is refused, and the cursor goes to the column
    // where the box starts.
    EXPECT_FALSE(view->DragOverInstruction(u"LD"_qs, view->mapToGlobal(CellPoint(at.nRow, at.nCol + 1))));
    // The cursor snapped to the box.
    EXPECT_EQ(view->GetCursor().nCol, at.nCol);
    // Three rows lower the same instruction is accepted, so the refusal above depends on the cell
    // and not on the name.
    EXPECT_TRUE(view->DragOverInstruction(u"LD"_qs, view->mapToGlobal(CellPoint(at.nRow + 3, 0))));
    // Outside the client area or over the margin nothing is placed.
    EXPECT_FALSE(view->DragOverInstruction(u"LD"_qs, view->mapToGlobal(QPoint(2, 20))));
}

} // namespace

namespace {

TEST_F(ManualInputTest, AddressToggleTurnsATypedSymbolIntoItsAddress) {
    // Level and D1 are tied together in the global list, which lets the commands below translate
    // both ways. D0 has no symbol and stays as it is.
    theApp.GetDataCenter()->GetGVTList()->Add(std::make_unique<CGVTItem>(u"Level"_qs, u"D1"_qs));
    ASSERT_TRUE(Place(1, 0, u"MOV D0 Level"_qs)) << Dialogs().Keys().join(u',').toStdString();
    ASSERT_TRUE(Lines().contains(u"MOV D0 Level"_qs)) << Lines().join(u'/').toStdString();
    ASSERT_TRUE(view->RunCommand(CLDView::ID_TO_ADDRESSES));
    EXPECT_TRUE(Lines().contains(u"MOV D0 D1"_qs)) << Lines().join(u'/').toStdString();
    ASSERT_TRUE(view->RunCommand(CLDView::ID_TO_SYMBOLS));
    EXPECT_TRUE(Lines().contains(u"MOV D0 Level"_qs)) << Lines().join(u'/').toStdString();
}

} // namespace

namespace {

TEST_F(ManualInputTest, InputClosesWhenItLosesTheActivation) {
    TypeAt(1, 0, u"LD"_qs);
    // The input is activated first, so that the later notice is a real loss of activation. Events
    // are run after each notice, so a close that was only posted is done before the check.
    Input()->OnActivate(true);
    QCoreApplication::processEvents();
    ASSERT_NE(Input(), nullptr);
    Input()->OnActivate(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(Input(), nullptr);
    // The list must not stay on screen without the input it belongs to; both no list and a hidden
    // one are accepted.
    EXPECT_FALSE(view->GetCompletionList() && view->GetCompletionList()->isVisible());
}

} // namespace

namespace {

TEST_F(ManualInputTest, DoubleClickEditsTheElementInTheInput) {
    ASSERT_TRUE(Place(1, 0, u"LDI X3"_qs));
    const tagCoordinate at = CellOf(u"LDI"_qs);
    ASSERT_GE(at.nRow, 0);
    QTest::mouseDClick(view, Qt::LeftButton, {}, CellPoint(at.nRow, at.nCol));
    ASSERT_NE(Input(), nullptr);
    // A contact is split when it is edited: the mnemonic becomes an entry of the selector and the
    // field shows just the operand.
    EXPECT_EQ(Field()->text(), u"X3"_qs);
    EXPECT_EQ(Input()->GetSelectorEntry(), 1); // the negated contact
}

TEST_F(ManualInputTest, PaletteEntryOpensTheDialogOfItsKind) {
    ClickCell(1, 0);
    QString opened;
    AnswerNextModal([&opened](QWidget* dialog) {
        // The object name holds the dialog's number as text. The dialog is then rejected, because
        // the test would otherwise wait in it.
        opened = dialog->objectName();
        static_cast<QDialog*>(dialog)->reject();
    });
    view->InsertInstruction(u"MOV"_qs);
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, QString::number(573)); // the instruction dialog
    // An unknown name gives the kind 9999 instead of a failure, and placing such a name is
    // refused.
    EXPECT_EQ(view->LookupInstructionKind(u"NOSUCHNAME"_qs), 9999);
    EXPECT_FALSE(view->PlaceInstruction(u"NOSUCHNAME"_qs, {}, true));
}

} // namespace

namespace {

TEST_F(ManualInputTest, CallEntryClosesTheInputAndOpensTheCallDialog) {
    TypeAt(1, 0, {});
    QString opened;
    AnswerNextModal([&opened](QWidget* dialog) {
        opened = dialog->objectName();
        static_cast<QDialog*>(dialog)->reject();
    });
    QComboBox* kinds = Input()->GetKindBox();
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the signal is sent by hand.
    kinds->setCurrentIndex(CLDManualInputDlg::kEntryCall);
    emit kinds->activated(CLDManualInputDlg::kEntryCall);
    QCoreApplication::processEvents();
    EXPECT_EQ(Input(), nullptr);
    EXPECT_EQ(opened, QString::number(295));
}

} // namespace
