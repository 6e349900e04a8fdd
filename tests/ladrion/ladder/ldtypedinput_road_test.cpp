// A rung typed into the ladder view as a person does: "X0" with the contact entry, "OUT Y0", and a CALL
// of a subroutine whose parameters are filled in the CALL dialog; saved and read back through Baslet.
#include "ldviewfixture.h"

#include "baslet/widgets/ldfindelemdlg.h"
#include "ladrion/ladder/ldcalldlg.h"
#include "ladrion/ladder/ldinsinfodlg.h"
#include "ladrion/ladder/ldmanualinputdlg.h"

#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/flexgridmodel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

class TypedInputRoadTest : public LadderViewFixture {
protected:
    CLDManualInputDlg* Input() const { return view->GetManualInput(); }
    QLineEdit* Field() const { return Input()->GetEdit(); }
    // Enter in the field; a completion list that is open takes the first Enter.
    void Enter() {
        if (view->GetCompletionList() && view->GetCompletionList()->isVisible())
            QTest::keyClick(Field(), Qt::Key_Return);
        QTest::keyClick(Field(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

TEST_F(TypedInputRoadTest, RungWithContactCoilAndCallIsTypedAndSaved) {
    CLVTList sub;
    sub.m_nPOUType = CLVTList::POU_SUB;
    sub.Add(std::make_unique<CLVTItem>(u"Speed"_qs, PARAM_IO_IN, 2, u"V0"_qs));
    sub.Add(std::make_unique<CLVTItem>(u"Done"_qs, PARAM_IO_OUT, 1, u"LM0"_qs));
    AddLadderUnit(FILE_CATEGORY_SUB, u"SUB2"_qs, sub);

    ClickCell(1, 0);
    QTest::keyClick(view, 'X');
    ASSERT_NE(Input(), nullptr);
    EXPECT_EQ(Field()->text(), u"X"_qs);
    QComboBox* kinds = Input()->GetKindBox();
    kinds->setCurrentIndex(0);
    emit kinds->activated(0);
    QTest::keyClicks(Field(), u"0"_qs);
    Enter();
    EXPECT_EQ(Input(), nullptr);
    EXPECT_TRUE(Lines().contains(u"LD X0"_qs)) << Lines().join(u'/').toStdString();

    QTest::keyClick(view, 'O');
    ASSERT_NE(Input(), nullptr);
    QTest::keyClicks(Field(), u"UT Y"_qs);
    // scripts/screenshot asks for a picture of the input with its completion list and help.
    if (const QString picture = qEnvironmentVariable("LADRION_TYPEDINPUT_PICTURE"); !picture.isEmpty()) {
        QCoreApplication::processEvents();
        // The window with its pop-ups painted where they stand.
        QWidget* window = view->window();
        QPixmap shot = window->grab();
        QPainter painter(&shot);
        for (QWidget* popup :
             {static_cast<QWidget*>(Input()), static_cast<QWidget*>(view->GetCompletionList()),
              static_cast<QWidget*>(view->GetInstructionInfo())}) {
            if (popup && popup->isVisible())
                painter.drawPixmap(window->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
        }
        painter.end();
        EXPECT_TRUE(shot.save(picture));
    }
    QTest::keyClicks(Field(), u"0"_qs);
    Enter();
    EXPECT_TRUE(Lines().contains(u"OUT Y0"_qs)) << Lines().join(u'/').toStdString();

    // The next row, first column.
    Key(Qt::Key_Down);
    Key(Qt::Key_Home);
    const int callRow = view->GetCursor().nRow;
    bool opened = false;
    AnswerNextModal([&opened](QWidget* shown) {
        auto* dialog = qobject_cast<CLDCallDlg*>(shown);
        ASSERT_NE(dialog, nullptr);
        opened = true;
        QComboBox* units = dialog->GetUnitBox();
        units->setCurrentIndex(units->findText(u"SUB2"_qs));
        CVSFlexGrid* grid = dialog->GetGrid();
        ASSERT_EQ(grid->Rows(), 3);
        EXPECT_EQ(grid->TextMatrix(1, CLDCallDlg::ColName), u"Speed"_qs);
        grid->SetTextMatrix(1, CLDCallDlg::ColValue, u"D0"_qs);
        grid->SetTextMatrix(2, CLDCallDlg::ColValue, u"M5"_qs);
        QTest::mouseClick(Control<QPushButton>(dialog, CScrollDialog::IDOK), Qt::LeftButton);
    });
    QTest::keyClick(view, 'C');
    QTest::keyClicks(Field(), u"ALL"_qs);
    QTest::keyClick(Field(), Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened);
    EXPECT_EQ(Input(), nullptr);
    EXPECT_TRUE(Lines().join(u'/').contains(u"CALL SUB2 D0 M5"_qs)) << Lines().join(u'/').toStdString();

    ASSERT_NE(doc->GetElemByCoor(callRow, 0), nullptr);
    ASSERT_TRUE(theApp.SaveAll());
    CLDData saved;
    ASSERT_TRUE(saved.OpenFile(doc->GetPathName()));
    QStringList lines;
    for (const auto& [key, elem] : saved.GetElemMap())
        lines << elem->GetWholeInstruction();
    const QString all = lines.join(u'/');
    EXPECT_TRUE(all.contains(u"LD X0"_qs)) << all.toStdString();
    EXPECT_TRUE(all.contains(u"OUT Y0"_qs)) << all.toStdString();
    EXPECT_TRUE(all.contains(u"CALL SUB2 D0 M5"_qs)) << all.toStdString();
}

// The help over the typed input names every operand and has no empty line, for contacts and coils too,
// whose operands the models leave without a name or description.
TEST_F(TypedInputRoadTest, InstructionHelpNamesEveryOperand) {
    for (const QString& typed : {u"LD "_qs, u"LDP "_qs, u"OUT "_qs, u"SET "_qs, u"MOV "_qs}) {
        ClickCell(1, 0);
        QTest::keyClick(view, typed[0].toLatin1());
        ASSERT_NE(Input(), nullptr) << typed.toStdString();
        QTest::keyClicks(Field(), typed.mid(1));
        QCoreApplication::processEvents();
        const CLDInsInfoDlg* help = view->GetInstructionInfo();
        ASSERT_TRUE(help && help->isVisible()) << typed.toStdString();
        for (const QString& line : help->GetLines()) {
            EXPECT_FALSE(line.trimmed().isEmpty()) << typed.toStdString();
            EXPECT_FALSE(line.contains(u"[]"_qs)) << line.toStdString();
        }
        QTest::keyClick(Field(), Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
}

// A fast typist's keys reach the view before the window system has given the input the focus: each line,
// typed on the view without a pause and ended with Enter there, is placed whole.
TEST_F(TypedInputRoadTest, LinesTypedWithoutPauseKeepEveryKey) {
    ClickCell(1, 0);
    const auto type = [this](const QString& line) {
        QTest::keyClicks(view, line);
        ASSERT_NE(Input(), nullptr) << line.toStdString();
        EXPECT_EQ(Field()->text(), line);
        if (view->GetCompletionList() && view->GetCompletionList()->isVisible())
            QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClick(view, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(Input(), nullptr) << line.toStdString();
    };
    type(u"LD X4"_qs);
    type(u"OUT Y4"_qs);
    Key(Qt::Key_Down);
    Key(Qt::Key_Home);
    type(u"LDI X5"_qs);
    type(u"MOV D0 D1"_qs);
    for (const QString& line : {u"LD X4"_qs, u"OUT Y4"_qs, u"LDI X5"_qs, u"MOV D0 D1"_qs})
        EXPECT_TRUE(Lines().contains(line)) << line.toStdString() << ": " << Lines().join(u'/').toStdString();
}

// After a contact the cursor moves on to the next cell; after an output, coil or box, it stays on it.
TEST_F(TypedInputRoadTest, TheCursorStaysOnAPlacedOutput) {
    ClickCell(1, 0);
    const auto place = [this](const QString& first, const QString& rest) {
        QTest::keyClick(view, first.at(0).toLatin1());
        ASSERT_NE(Input(), nullptr);
        QTest::keyClicks(Field(), rest);
        Enter();
        ASSERT_EQ(Input(), nullptr) << (first + rest).toStdString();
    };
    place(u"L"_qs, u"D X0"_qs);
    EXPECT_EQ(view->GetCursor().nCol, 1) << "the next cell of the row";
    place(u"O"_qs, u"UT Y0"_qs);
    const tagCoordinate onCoil = view->GetCursor();
    ASSERT_NE(doc->GetElemByCoor(onCoil.nRow, onCoil.nCol), nullptr);
    EXPECT_EQ(doc->GetElemByCoor(onCoil.nRow, onCoil.nCol)->GetWholeInstruction(), u"OUT Y0"_qs);
    EXPECT_EQ(doc->GetCursor().nCol, onCoil.nCol) << "document and view agree";

    Key(Qt::Key_Down);
    Key(Qt::Key_Home);
    place(u"L"_qs, u"D X1"_qs);
    place(u"M"_qs, u"OV D0 D1"_qs);
    const tagCoordinate onBox = view->GetCursor();
    ASSERT_NE(doc->GetElemByCoor(onBox.nRow, onBox.nCol), nullptr);
    EXPECT_EQ(doc->GetElemByCoor(onBox.nRow, onBox.nCol)->GetWholeInstruction(), u"MOV D0 D1"_qs);
}

} // namespace
