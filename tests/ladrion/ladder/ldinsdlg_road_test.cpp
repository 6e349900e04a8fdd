// The instruction dialogs in the IDE, driven as a person does: Ctrl+8 places MOV with one operand typed and
// one taken from the completion list, and Ctrl+B writes a block comment.
#include "ldviewfixture.h"

#include "ladrion/ladder/ldblockcommdlg.h"
#include "ladrion/ladder/lddocfactory.h"
#include "ladrion/ladder/ldinsdlg.h"
#include "ladrion/ladder/ldview.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/flexgridmodel.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

using InstructionDialogRoadTest = LadderViewFixture;

// A value cell of the operand grid opened with a double click and typed into.
void TypeIntoValue(CVSFlexGrid* grid, int row, const QString& text) {
    // The cell's rectangle is in viewport coordinates, so the click goes to the viewport and not
    // to the grid widget.
    const QPoint cell = grid->visualRect(grid->GetModel()->index(row, CLDInsDlg::ColValue)).center();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_TRUE(grid->IsEditing());
    // The editor stays open, so the caller can look at the completion list before it ends the cell
    // with Return.
    QTest::keyClicks(grid->GetEditor(), text);
}

TEST_F(InstructionDialogRoadTest, CtrlEightPlacesMovWithAnOperandFromTheCompletionList) {
    // Gives the completion list an entry that "Lev" can find, and the name an address behind it.
    theApp.GetDataCenter()->GetGVTList()->Add(std::make_unique<CGVTItem>(u"Level"_qs, u"D1"_qs));
    ClickCell(1, 0);
    bool listed = false;
    // Has to be set up before the shortcut is sent: the dialog is modal, so the key press at the
    // end does not return until this function has closed it. The captured flag carries the result
    // out of the dialog.
    AnswerNextModal([&listed](QWidget* shown) {
        auto* dialog = static_cast<CLDInsDlg*>(shown);
        QComboBox* names = dialog->GetNameBox();
        QTest::keyClicks(names->lineEdit(), u"mo"_qs);
        QAbstractItemView* list = names->view();
        ASSERT_TRUE(list->isVisible());
        const int mov = names->findText(u"MOV"_qs, Qt::MatchFixedString);
        ASSERT_GE(mov, 0);
        // Runs up to and including mov, because the first Down moves onto row 0. With MOV in row 2
        // of the filtered list that makes three presses.
        for (int i = 0; i <= mov; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        // Lets work posted by the pick run before the current name is read.
        QCoreApplication::processEvents();
        ASSERT_EQ(dialog->GetCurrentName(), u"MOV"_qs);

        CVSFlexGrid* grid = dialog->GetGrid();
        // Row 0 is the header, so row 1 is the first operand and row 2 the second.
        TypeIntoValue(grid, 1, u"D0"_qs);
        QTest::keyClick(grid->GetEditor(), Qt::Key_Return);
        QCoreApplication::processEvents();
        TypeIntoValue(grid, 2, u"Lev"_qs);
        // Read before Return, because taking an entry closes the list.
        listed = dialog->GetCompletion()->isVisible();
        QTest::keyClick(grid->GetEditor(), Qt::Key_Return); // takes the list's entry
        QTest::keyClick(grid->GetEditor(), Qt::Key_Return); // ends the cell
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->TextMatrix(2, CLDInsDlg::ColValue), u"Level"_qs);
        // scripts/screenshot asks for a picture of the filled dialog.
        if (const QString picture = qEnvironmentVariable("LADRION_INSDLG_PICTURE"); !picture.isEmpty()) {
            EXPECT_TRUE(dialog->grab().save(picture));
        }
        // OK ends the modal dialog, and with it the key press that opened it.
        QTest::mouseClick(Control<QPushButton>(dialog, CScrollDialog::IDOK), Qt::LeftButton);
    });
    QTest::keyClick(view, Qt::Key_8, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(listed);
    // The box holds the symbol's name and not its address D1.
    EXPECT_TRUE(Lines().contains(u"MOV D0 Level"_qs)) << Lines().join(u'/').toStdString();

    // One undo step takes the box away, and redo brings it back.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(Lines().join(u'/').contains(u"MOV"));
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(Lines().contains(u"MOV D0 Level"_qs));
}

TEST_F(InstructionDialogRoadTest, CtrlBInsertsABlockComment) {
    ClickCell(1, 0);
    // Typed as two lines with blanks at the end. The stored text joins them with a carriage return
    // and a line feed and drops the trailing blanks.
    AnswerNextModal([](QWidget* dialog) {
        auto* edit = Control<QPlainTextEdit>(dialog, CLDBlockCommDlg::IDC_COMMENT);
        QTest::keyClicks(edit, u"Mixing"_qs);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, u"step one  "_qs);
        QTest::mouseClick(Control<QPushButton>(dialog, CScrollDialog::IDOK), Qt::LeftButton);
    });
    QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // The comment is looked for in the row of the cursor and in column 0, where a block comment
    // sits.
    const CLDElementPtr comment = doc->GetElemByCoor(view->GetCursor().nRow, 0);
    ASSERT_TRUE(comment);
    EXPECT_EQ(comment->GetType(), CLDElement::BlockComm);
    EXPECT_EQ(comment->m_strText, u"Mixing\r\nstep one"_qs);
}

// The dialog describes every instruction and names the directions of instruction operands: a timer's
// preset is read.
TEST_F(InstructionDialogRoadTest, DescriptionAndDirectionsAreReadable) {
    ClickCell(1, 0);
    QStringList descriptions;
    QStringList directions;
    // The texts are copied out while the dialog is open and checked after it has closed, when its
    // controls can no longer be read.
    AnswerNextModal([&](QWidget* shown) {
        auto* dialog = static_cast<CLDInsDlg*>(shown);
        QComboBox* names = dialog->GetNameBox();
        for (const char16_t* name : {u"TON", u"MOV", u"ZRST"}) {
            const int index = names->findText(QString::fromUtf16(name), Qt::MatchFixedString);
            ASSERT_GE(index, 0) << QString::fromUtf16(name).toStdString();
            names->setCurrentIndex(index);
            // Setting the index in code does not make a combo box emit activated, so the signal is
            // sent by hand to load the instruction as a user's pick would.
            emit names->activated(index); // as a pick from the list
            QCoreApplication::processEvents();
            descriptions << Control<QPlainTextEdit>(dialog, CLDInsDlg::IDC_DESCRIPTION)->toPlainText();
            // Starts at 1 to skip the header. The directions of the instructions follow one
            // another in a single list, in the order of the names above.
            for (int row = 1; row < dialog->GetGrid()->Rows(); ++row)
                directions << dialog->GetGrid()->TextMatrix(row, CLDInsDlg::ColDirection);
        }
        // Cancel, since this test only reads and should place nothing.
        QTest::mouseClick(Control<QPushButton>(dialog, CScrollDialog::IDCANCEL), Qt::LeftButton);
    });
    QTest::keyClick(view, Qt::Key_8, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // Shows that the loop in the dialog got through the three names, and guards the access to the
    // first entry below.
    ASSERT_EQ(descriptions.size(), 3);
    for (const QString& description : descriptions) {
        EXPECT_FALSE(description.trimmed().isEmpty());
        EXPECT_NE(description, u"--"_qs);
    }
    EXPECT_TRUE(descriptions[0].startsWith(u"TON"_qs)) << descriptions[0].toStdString();
    EXPECT_FALSE(directions.contains(u"TEMP"_qs)) << directions.join(u' ').toStdString();
    // TON is picked first, so the first two entries are its operands, the second being the preset.
    EXPECT_EQ(directions.mid(0, 2), QStringList({u"IN"_qs, u"IN"_qs}));
}

} // namespace
