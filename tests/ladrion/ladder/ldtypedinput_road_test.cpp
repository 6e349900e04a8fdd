// A rung typed into the ladder view as a person does: "X0" with the contact entry, "OUT Y0", and a CALL
// of a subroutine typed by name whose parameters are filled in the CALL dialog; saved and read back
// through Baslet.
#include "ldviewfixture.h"

#include "baslet/widgets/ldfindelemdlg.h"
#include "ladrion/ladder/ldcalldlg.h"
#include "ladrion/ladder/ldinsinfodlg.h"
#include "ladrion/ladder/ldmanualinputdlg.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/statusbar.h"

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
    AddLadderUnit(FILE_CATEGORY_SUB, u"TPID_SET"_qs, sub);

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

    // After the coil the cursor stands at the start of the next row.
    EXPECT_EQ(view->GetCursor().nCol, 0);
    const int callRow = view->GetCursor().nRow;
    bool opened = false;
    AnswerNextModal([&opened](QWidget* shown) {
        auto* dialog = qobject_cast<CLDCallDlg*>(shown);
        ASSERT_NE(dialog, nullptr);
        opened = true;
        // The unit typed after CALL is the one chosen.
        QComboBox* units = dialog->GetUnitBox();
        EXPECT_EQ(units->currentText(), u"TPID_SET"_qs);
        CVSFlexGrid* grid = dialog->GetGrid();
        ASSERT_EQ(grid->Rows(), 3);
        EXPECT_EQ(grid->TextMatrix(1, CLDCallDlg::ColName), u"Speed"_qs);
        grid->SetTextMatrix(1, CLDCallDlg::ColValue, u"D0"_qs);
        grid->SetTextMatrix(2, CLDCallDlg::ColValue, u"M5"_qs);
        QTest::mouseClick(Control<QPushButton>(dialog, CScrollDialog::IDOK), Qt::LeftButton);
    });
    QTest::keyClick(view, 'C');
    QTest::keyClicks(Field(), u"ALL TPID_SET"_qs);
    ASSERT_NE(Input(), nullptr) << "the blank after CALL opens nothing yet";
    EXPECT_FALSE(opened);
    QTest::keyClick(Field(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened);
    EXPECT_EQ(Input(), nullptr);
    EXPECT_TRUE(Lines().join(u'/').contains(u"CALL TPID_SET D0 M5"_qs)) << Lines().join(u'/').toStdString();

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
    EXPECT_TRUE(all.contains(u"CALL TPID_SET D0 M5"_qs)) << all.toStdString();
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
    type(u"LDI X5"_qs);
    type(u"MOV D0 D1"_qs);
    for (const QString& line : {u"LD X4"_qs, u"OUT Y4"_qs, u"LDI X5"_qs, u"MOV D0 D1"_qs})
        EXPECT_TRUE(Lines().contains(line)) << line.toStdString() << ": " << Lines().join(u'/').toStdString();
}

// The rung typed line by line keeps every output: after a contact the cursor moves on to the next cell,
// after a coil or a box to the start of the next row, so the next line never replaces what was placed.
TEST_F(TypedInputRoadTest, EveryTypedOutputStaysAndTheNextLineStartsTheNextRow) {
    ClickCell(1, 0);
    const auto place = [this](const QString& line) {
        QTest::keyClick(view, line.at(0).toLatin1());
        ASSERT_NE(Input(), nullptr);
        QTest::keyClicks(Field(), line.mid(1));
        Enter();
        ASSERT_EQ(Input(), nullptr) << line.toStdString();
    };
    place(u"LD X0"_qs);
    EXPECT_EQ(view->GetCursor().nCol, 1) << "the next cell of the row";
    for (const QString& output : {u"OUT Y0"_qs, u"TON T0 K10"_qs, u"MOV D0 D1"_qs}) {
        place(output);
        CLDElementPtr placed;
        for (const auto& [key, elem] : doc->GetLDData()->GetElemMap())
            if (elem->GetWholeInstruction() == output)
                placed = elem;
        ASSERT_NE(placed, nullptr) << output.toStdString() << ": " << Lines().join(u'/').toStdString();
        const int span = placed->m_bHasParam && placed->m_nRowSpan > 1 ? placed->m_nRowSpan : 1;
        EXPECT_EQ(view->GetCursor().nRow, placed->GetRow() + span) << output.toStdString();
        EXPECT_EQ(view->GetCursor().nCol, 0) << output.toStdString();
        EXPECT_EQ(doc->GetCursor().nRow, view->GetCursor().nRow) << "document and view agree";
    }
    for (const QString& line : {u"LD X0"_qs, u"OUT Y0"_qs, u"TON T0 K10"_qs, u"MOV D0 D1"_qs})
        EXPECT_TRUE(Lines().contains(line)) << line.toStdString() << ": " << Lines().join(u'/').toStdString();
    if (const QString picture = qEnvironmentVariable("LADRION_TYPEDRUNG_PICTURE"); !picture.isEmpty()) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(theApp.GetMainFrame()->grab().save(picture));
    }

    // The status bar tells the mode in which a typed line replaces the element under the cursor.
    CMainStatusBar* bar = theApp.GetMainFrame()->GetStatusBar();
    const auto modePane = [bar] {
        for (int i = 0; i < CMainStatusBar::kPaneCount - 1; ++i)
            if (CMainStatusBar::kIndicators[size_t(i)] == CLDView::ID_INDICATOR_OVERWRITE)
                return bar->GetPaneText(i + 1);
        return QString();
    };
    bar->SetPaneText(6, {});
    ClickCell(1, 0);
    EXPECT_EQ(modePane(), g_language.GetString(u"210343"_qs, 1));
    Key(Qt::Key_Insert);
    ClickCell(1, 0);
    EXPECT_EQ(modePane(), g_language.GetString(u"210342"_qs, 1));
    Key(Qt::Key_Insert);
}

// An output typed on the last row of a rung with another rung right below opens a row for the next line:
// the rung below keeps its first element, and one undo takes back the output and the row.
TEST_F(TypedInputRoadTest, AnOutputAboveAnotherRungOpensARowForTheNextLine) {
    const auto type = [this](const QString& line) {
        QTest::keyClick(view, line.at(0).toLatin1());
        ASSERT_NE(Input(), nullptr) << line.toStdString();
        QTest::keyClicks(Field(), line.mid(1));
        Enter();
        ASSERT_EQ(Input(), nullptr) << line.toStdString();
    };
    ClickCell(1, 0);
    for (const QString& line : {u"LD X0"_qs, u"OUT Y0"_qs, u"LD X7"_qs, u"OUT Y7"_qs})
        type(line);
    tagCoordinate coil(-1, -1);
    for (const auto& [key, elem] : doc->GetLDData()->GetElemMap())
        if (elem->GetWholeInstruction() == u"OUT Y0"_qs)
            coil = tagCoordinate(elem->GetRow(), elem->GetCol());
    ASSERT_EQ(coil.nRow, 1);
    ASSERT_NE(doc->GetElemByCoor(2, 0), nullptr);
    ASSERT_EQ(doc->GetElemByCoor(2, 0)->GetWholeInstruction(), u"LD X7"_qs);

    // The coil under the cursor is replaced in overwrite mode; the next line gets a row of its own.
    ClickCell(coil.nRow, coil.nCol);
    type(u"OUT Y1"_qs);
    EXPECT_EQ(view->GetCursor().nRow, 2);
    EXPECT_EQ(view->GetCursor().nCol, 0);
    EXPECT_EQ(doc->GetElemByCoor(2, 0), nullptr) << "a new, empty row";
    ASSERT_NE(doc->GetElemByCoor(3, 0), nullptr);
    EXPECT_EQ(doc->GetElemByCoor(3, 0)->GetWholeInstruction(), u"LD X7"_qs);
    type(u"LD X1"_qs);
    for (const QString& line : {u"LD X0"_qs, u"OUT Y1"_qs, u"LD X7"_qs, u"OUT Y7"_qs, u"LD X1"_qs})
        EXPECT_TRUE(Lines().contains(line)) << line.toStdString() << ": " << Lines().join(u'/').toStdString();

    ASSERT_TRUE(doc->Undo());
    ASSERT_TRUE(doc->Undo());
    EXPECT_TRUE(Lines().contains(u"OUT Y0"_qs)) << Lines().join(u'/').toStdString();
    ASSERT_NE(doc->GetElemByCoor(2, 0), nullptr);
    EXPECT_EQ(doc->GetElemByCoor(2, 0)->GetWholeInstruction(), u"LD X7"_qs);
}

} // namespace
