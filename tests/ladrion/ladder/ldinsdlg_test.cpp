// The instruction insert dialog on the real model library and IL verifier: presets, groups, the name
// filter, the operand grid, completion and OK.
#include "ldmodelfixture.h"

#include "dialogrecorder.h"
#include "widgetdriver.h"

#include "baslet/widgets/ldfindelemdlg.h"
#include "ladrion/ladder/ldelemselectdlg.h"
#include "ladrion/ladder/ldinsdlg.h"

#include "baslet/core/lvtlist.h"
#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/flexgridmodel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

using namespace ldtest;

class LDInsDlgTest : public LadderModelFixture {
protected:
    // The dialog holds a plain pointer to the document, so it is destroyed before the base class
    // takes the document down.
    void TearDown() override {
        dialog.reset();
        LadderModelFixture::TearDown();
    }

    // Shows the dialog without running it modally, so a test can press OK and still examine it
    // afterwards. The wait for exposure matters because the tests send real keys and clicks and
    // check visibility. A second call replaces the earlier dialog.
    CLDInsDlg& Open(const QString& line, int mode = 0) {
        dialog = std::make_unique<CLDInsDlg>(doc.get(), theApp.GetInstructionDobrin(), mode, line);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }
    CVSFlexGrid& Grid() { return *dialog->GetGrid(); }
    // Row 0 is the header and is skipped, so the first text belongs to the first operand. Without
    // an instruction the list is empty.
    QStringList Column(int col) {
        QStringList texts;
        for (int row = 1; row < Grid().Rows(); ++row)
            texts << Grid().TextMatrix(row, col);
        return texts;
    }
    // Gives what the box holds at the moment, which is the filtered list while a name is being
    // typed.
    QStringList Names() {
        QStringList names;
        for (int i = 0; i < dialog->GetNameBox()->count(); ++i)
            names << dialog->GetNameBox()->itemText(i);
        return names;
    }
    // Adds a symbol to the document's local table, which takes over the item. The comment is
    // optional and ends up behind the address in the completion list.
    void Local(const QString& name, const QString& address, const QString& comment = {}) {
        auto item = std::make_unique<CLVTItem>();
        item->SetValueName(name);
        item->SetAddress(address);
        item->SetComment(comment);
        doc->GetLVTList()->Add(std::move(item));
    }
    // The cell editor open on a value row.
    void EditValue(int row) {
        // EditCell opens the current cell, so row and column are set first.
        Grid().SetRow(row);
        Grid().SetCol(CLDInsDlg::ColValue);
        Grid().EditCell();
        ASSERT_TRUE(Grid().IsEditing());
    }
    QStringList ListEntries() {
        QStringList entries;
        const QListWidget* list = dialog->GetCompletion()->GetList();
        for (int i = 0; i < list->count(); ++i)
            entries << list->item(i)->text();
        return entries;
    }
    void PressOk() {
        QTest::mouseClick(Control<QPushButton>(dialog.get(), CScrollDialog::IDOK), Qt::LeftButton);
    }

    std::unique_ptr<CLDInsDlg> dialog;
};

TEST_F(LDInsDlgTest, InitialLineSelectsTheInstructionOfTheFirstGroupAndPresetsItsValues) {
    const struct {
        const char* line;
        const char* current;
        QStringList values;
    } cases[] = {
        {"MOV D0 D1", "MOV", {"D0", "D1"}},
        {"mov - ??", "MOV", {"", ""}},
        {"MOV", "MOV", {"", ""}},
        {"LD X0", "", {}}, // not in the first group: nothing selected, no rows
        {"", "", {}},
    };
    for (const auto& c : cases) {
        Open(QString::fromLatin1(c.line));
        EXPECT_EQ(dialog->GetCurrentName(), QString::fromLatin1(c.current)) << c.line;
        EXPECT_EQ(Column(CLDInsDlg::ColValue), c.values) << c.line;
    }
}

TEST_F(LDInsDlgTest, OperandRowsDescribeEachOperand) {
    Open(QStringLiteral("MOV"));
    EXPECT_EQ(Grid().Cols(), int(CLDInsDlg::kColumns));
    EXPECT_EQ(Grid().FixedRows(), 1);
    EXPECT_EQ(Column(CLDInsDlg::ColDirection), (QStringList{"IN", "OUT"}));
    EXPECT_EQ(Column(CLDInsDlg::ColRequired), (QStringList{"*", "*"}));
    // The bars around the letter make sure that the kind D itself is listed and not just a longer
    // kind that contains a D.
    EXPECT_TRUE(Column(CLDInsDlg::ColKinds).first().contains(u"|D|"))
        << Column(CLDInsDlg::ColKinds).first().toStdString();
    // The name cell carries the button colour, while the value cell has no colour of its own,
    // which marks it as the one to type into.
    EXPECT_EQ(Grid().CellBackColor(1, CLDInsDlg::ColName), dialog->palette().color(QPalette::Button));
    EXPECT_FALSE(Grid().CellBackColor(1, CLDInsDlg::ColValue).isValid());

    // Only the value column edits; Delete empties a value.
    Grid().SetRow(1);
    // Editing is tried on another column first, where EditCell must have no effect.
    Grid().SetCol(CLDInsDlg::ColType);
    Grid().EditCell();
    EXPECT_FALSE(Grid().IsEditing());
    Grid().SetTextMatrix(1, CLDInsDlg::ColValue, QStringLiteral("D5"));
    Grid().SetCol(CLDInsDlg::ColValue);
    // The key goes to the grid and not to a cell editor, because Delete empties the value without
    // opening the cell.
    QTest::keyClick(&Grid(), Qt::Key_Delete);
    EXPECT_EQ(Grid().TextMatrix(1, CLDInsDlg::ColValue), QString());

    // ASC: the string and the target.
    Open(QStringLiteral("ASC"));
    // The header and two operand rows.
    EXPECT_EQ(Grid().Rows(), 3);
    EXPECT_EQ(Grid().TextMatrix(1, CLDInsDlg::ColType), QStringLiteral("STRING"));
}

TEST_F(LDInsDlgTest, CompareModeOffersOneDisabledGroup) {
    Open({}, 1);
    auto* groups = Control<QComboBox>(dialog.get(), CLDInsDlg::IDC_GROUP);
    EXPECT_EQ(groups->count(), 1);
    EXPECT_FALSE(groups->isEnabled());
    // Without this check an empty list would pass the loop below without testing anything.
    EXPECT_FALSE(Names().isEmpty());
    for (const QString& name : Names())
        EXPECT_FALSE(name.contains(u"MOV")) << name.toStdString();
}

TEST_F(LDInsDlgTest, TypingFiltersTheNamesAndClosingLoadsTheFirstMatch) {
    Open({});
    const QStringList all = Names();
    // Both MOV and DMOV have to remain, so the filter looks for the text anywhere in the name and
    // ignores case.
    QTest::keyClicks(dialog->GetNameBox()->lineEdit(), QStringLiteral("mo"));
    const QStringList matching = Names();
    EXPECT_TRUE(matching.contains(u"MOV"_qs));
    EXPECT_TRUE(matching.contains(u"DMOV"_qs));
    for (const QString& name : matching)
        EXPECT_TRUE(name.contains(u"MO", Qt::CaseInsensitive)) << name.toStdString();
    // Refilling the list must not overwrite what the user has typed so far.
    EXPECT_EQ(dialog->GetNameBox()->currentText(), QStringLiteral("mo"));

    dialog->GetNameBox()->hidePopup();
    // The first match is loaded through the event loop after the list has closed, so pending
    // events run before the checks. Then the box shows that match and offers the full list again.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->GetCurrentName(), matching.first().toUpper());
    EXPECT_EQ(Names(), all);
    EXPECT_EQ(dialog->GetNameBox()->currentText(), matching.first());
    EXPECT_GT(Grid().Rows(), 1);
}

TEST_F(LDInsDlgTest, OkPlacesTheCheckedLineAtTheCursor) {
    doc->SetCursor(0, 0);
    Open(QStringLiteral("MOV D0"));
    // The blanks around D1 must be gone in the placed line, which reads "MOV D0 D1".
    Grid().SetTextMatrix(2, CLDInsDlg::ColValue, QStringLiteral(" D1 "));
    PressOk();
    EXPECT_EQ(dialog->result(), CScrollDialog::IDOK);
    QStringList placed;
    // Goes through the whole grid instead of asking for one cell, so the test does not depend on
    // where the box lands.
    for (const auto& [key, elem] : doc->GetLDData()->GetElemMap())
        placed << elem->GetWholeInstruction();
    EXPECT_TRUE(placed.contains(u"MOV D0 D1"_qs)) << placed.join(u'/').toStdString();
    EXPECT_TRUE(doc->CanUndo());
    EXPECT_TRUE(Dialogs().Boxes().empty());
}

TEST_F(LDInsDlgTest, RefusalsKeepTheDialogOpen) {
    // A name no entry begins with.
    Open(QStringLiteral("MOV D0 D1"));
    // Set as text, without a pick from the list, so OK has to match the typed name itself.
    dialog->GetNameBox()->setEditText(QStringLiteral("QQQ"));
    Dialogs().ExpectBox(platform::IDOK);
    PressOk();
    EXPECT_EQ(Dialogs().Keys().last(), QStringLiteral("210176"));
    EXPECT_TRUE(dialog->isVisible());

    // An empty required operand goes as "??", which the verifier refuses with its own message.
    Open(QStringLiteral("MOV D0"));
    EXPECT_EQ(dialog->BuildOperandText(), QStringLiteral("D0 ??"));
    Dialogs().ExpectBox(platform::IDOK);
    PressOk();
    EXPECT_TRUE(dialog->isVisible());
    // The boxes are counted over the whole test: one for the unknown name and one for the missing
    // operand. The key differs from the first, which shows that the line got as far as the
    // verifier.
    ASSERT_EQ(Dialogs().Boxes().size(), 2u);
    EXPECT_NE(Dialogs().Keys().last(), QStringLiteral("210176"));
    // Neither refusal may have touched the ladder.
    EXPECT_FALSE(doc->CanUndo());

    // No verifier without a project's data hub.
    Open(QStringLiteral("MOV D0 D1"));
    // The hub is taken away after the dialog has opened, so that OK is what meets the absent
    // verifier. It is put back before the checks, because the rest of the fixture relies on it.
    theApp.SetDataCenter(nullptr);
    Dialogs().ExpectBox(platform::IDOK);
    PressOk();
    theApp.SetDataCenter(&hub);
    EXPECT_EQ(Dialogs().Keys().last(), QStringLiteral("210176"));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(LDInsDlgTest, OrbDrawsAVerticalLinkWithoutACheck) {
    Draw(*doc->GetLDData(), {QStringLiteral("C:X0 C:X1"), QStringLiteral("C:X2")});
    const GridSnapshot before = Snapshot(*doc->GetLDData());
    // The cursor stands on X1, behind X0, with X2 in the row below, so there is something for the
    // vertical link to join.
    doc->SetCursor(0, 1);
    Open({});
    auto* groups = Control<QComboBox>(dialog.get(), CLDInsDlg::IDC_GROUP);
    // The group is found by the number stored with it and not by its position. The handler is then
    // called directly to load the group's names.
    groups->setCurrentIndex(groups->findData(2)); // basic instructions
    dialog->OnGroupSelChange();
    ASSERT_TRUE(Names().contains(u"ORB"_qs));
    // Lower case on purpose: OK accepts the name in either case. ORB takes no operands, so what is
    // compared is the grid before and after.
    dialog->GetNameBox()->setEditText(QStringLiteral("orb"));
    PressOk();
    EXPECT_EQ(dialog->result(), CScrollDialog::IDOK);
    EXPECT_NE(Snapshot(*doc->GetLDData()), before);
    EXPECT_TRUE(doc->CanUndo());
    EXPECT_TRUE(Dialogs().Boxes().empty());
}

TEST_F(LDInsDlgTest, KindsCellOpensTheElementSelection) {
    Open(QStringLiteral("MOV"));
    // Queued before the double click, because the selection dialog is modal and runs inside that
    // click.
    AnswerNextModal([](QWidget* select) {
        auto* types = Control<QComboBox>(select, CLDElemSelectDlg::IDC_TYPE);
        types->setCurrentIndex(types->findText(QStringLiteral("D")));
        auto* value = Control<QLineEdit>(select, CLDElemSelectDlg::IDC_VALUE);
        value->setText(QStringLiteral("12"));
        QTest::mouseClick(Control<QPushButton>(select, CScrollDialog::IDOK), Qt::LeftButton);
    });
    QTest::mouseDClick(Grid().viewport(), Qt::LeftButton, {},
                       Grid().visualRect(Grid().GetModel()->index(2, CLDInsDlg::ColKinds)).center());
    // The type D and the value 12 are joined to D12 and written to the value cell of the row whose
    // kinds were clicked.
    EXPECT_EQ(Grid().TextMatrix(2, CLDInsDlg::ColValue), QStringLiteral("D12"));
}

TEST_F(LDInsDlgTest, CompletionOffersLocalSymbolsAndTakesThePick) {
    // The order and the case of the names matter. Speed is added first and its capital would sort
    // before a small letter, yet abcFlag is expected on top, so the list is sorted without regard
    // to case.
    Local(QStringLiteral("Speed"), QStringLiteral("V0"), QStringLiteral("fan"));
    Local(QStringLiteral("abcFlag"), QStringLiteral("LM0"));
    Local(QStringLiteral("xAbC"), QStringLiteral("V1"));
    Open(QStringLiteral("MOV"));
    EditValue(1);

    dialog->ShowCompletion(QStringLiteral("#"));
    EXPECT_TRUE(dialog->GetCompletion()->isVisible());
    // An entry is the name with "#", the address in brackets and then the comment, if there is
    // one.
    EXPECT_EQ(ListEntries(), (QStringList{"#abcFlag [LM0]", "#Speed [V0]fan", "#xAbC [V1]"}));
    dialog->ShowCompletion(QStringLiteral("#abc"));
    // The text after "#" may stand anywhere in the name and in either case, so xAbC is a match for
    // "#abc".
    EXPECT_EQ(ListEntries(), (QStringList{"#abcFlag [LM0]", "#xAbC [V1]"}));
    // Inside an index and right after it there is no name to complete, so the list is hidden.
    for (const char* text : {"#rec[", "#rec[2]"}) {
        dialog->ShowCompletion(QString::fromLatin1(text));
        EXPECT_FALSE(dialog->GetCompletion()->isVisible()) << text;
    }

    // Typing in the cell follows the list; a pick replaces what follows the last ".".
    Grid().SetEditText(QStringLiteral("#rec.sp"));
    // The pick arrives without "#". It replaces "sp", and "#rec." in front of it stays.
    dialog->OnSymbolPicked(QStringLiteral("Speed"));
    EXPECT_EQ(Grid().EditText(), QStringLiteral("#rec.Speed"));

    // Keys move through the list and Enter takes the entry.
    Grid().SetEditText(QStringLiteral("#"));
    // Changing the text of the cell is enough to bring the list up, without a call to
    // ShowCompletion.
    ASSERT_TRUE(dialog->GetCompletion()->isVisible());
    QTest::keyClick(Grid().GetEditor(), Qt::Key_Up); // wraps to the last entry
    EXPECT_EQ(Grid().EditText(), QStringLiteral("#xAbC"));
    // Down from the last entry wraps to the first, so Enter takes abcFlag. The cell receives the
    // name alone, without address or comment.
    QTest::keyClick(Grid().GetEditor(), Qt::Key_Down);
    QTest::keyClick(Grid().GetEditor(), Qt::Key_Return);
    EXPECT_EQ(Grid().EditText(), QStringLiteral("#abcFlag"));
    EXPECT_FALSE(dialog->GetCompletion()->isVisible());
}

TEST_F(LDInsDlgTest, LongListsAreSixLinesHighAndTenPixelsWider) {
    // Seven symbols, one more than the list shows at once. Their names and addresses have the same
    // number of characters, so the width of the entries does not blur the comparison below.
    for (int i = 0; i < 7; ++i)
        Local(QStringLiteral("VeryLongLocalName%1").arg(i), QStringLiteral("V%1").arg(i));
    Open(QStringLiteral("MOV"));
    EditValue(1);
    dialog->ShowCompletion(QStringLiteral("#VeryLongLocalName"));
    const QSize seven = dialog->GetCompletion()->size();
    // The added digit leaves a single match, whose list serves as the measure for the long one.
    dialog->ShowCompletion(QStringLiteral("#VeryLongLocalName1"));
    const QSize one = dialog->GetCompletion()->size();
    int charWidth = 0, charHeight = 0;
    // Measured on the list itself, so the expected heights follow its font. With a line height of
    // 16 the long list would be 97 high and the short one 17.
    CLDFindElemDlg::GetCharSize(dialog->GetCompletion()->GetList(), charWidth, charHeight);
    EXPECT_EQ(seven.height(), 6 * charHeight + 1);
    EXPECT_EQ(one.height(), charHeight + 1);
    EXPECT_EQ(seven.width(), one.width() + 10);
}

} // namespace
