// The find and replace sheet in the IDE window: shown by the frame's commands, driven through its pages'
// controls, its requests run in the active unit or across the project's units.
#include "findfixture.h"
#include "widgetdriver.h"

#include "ladrion/editors/ildoc.h"
#include "ladrion/editors/ilview.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/findpages.h"
#include "ladrion/workspace/findreplacedlg.h"

#include "baslet/core/resourcecenter.h"
#include "platform/formatter.h"
#include "platform/widgets/docmanager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

class FindSheetTest : public FindFixture {
protected:
    // Types into a text box of the page as a person does: the old text selected and overwritten.
    static void TypeInto(QWidget* page, int id, const QString& text) {
        auto* box = Child<QLineEdit>(page, id);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    static void Click(QWidget* page, int id) {
        QTest::mouseClick(Child<QPushButton>(page, id), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    static void ChooseScope(QWidget* page, int scope) {
        Child<QComboBox>(page, IDC_SCOPE)->setCurrentIndex(scope);
    }
    static QString Selected(const CILDoc* doc) { return doc->GetILView()->GetCtrl()->selectedText(); }
};

TEST_F(FindSheetTest, FindsAndReplacesAcrossTwoUnitsThroughTheSheet) {
    WriteMain(u"LD\t\t X0\nOUT\t\t Y0"_qs);
    const std::uint32_t pump = AddILUnit(u"Pump"_qs, u"LD\t\t M1\nAND\t\t X0\nOUT\t\t Y1"_qs);
    CILDoc* main = Open(1);
    ASSERT_NE(main, nullptr);

    // Ctrl+F: the find page; all program units.
    CFindReplaceDlg* sheet = ShowSheet(frameid::kFind);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->findChild<QTabWidget*>()->currentIndex(), int(CFindReplaceDlg::PAGE_FIND));
    QWidget* find = sheet->GetFindPage();
    TypeInto(find, IDC_FIND_TEXT, u"X0"_qs);
    ChooseScope(find, 1);
    Click(find, IDC_FIND_NEXT);
    EXPECT_EQ(ActiveIL(), main);
    EXPECT_EQ(Selected(main), u"X0"_qs);
    // No further hit in the main program: the next unit opens at its hit.
    Click(find, IDC_FIND_NEXT);
    CILDoc* second = ActiveIL();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetFileId(), int(pump));
    EXPECT_EQ(Selected(second), u"X0"_qs);
    EXPECT_EQ(second->GetILView()->GetCtrl()->CaretLine(), 1);
    EXPECT_FALSE(sheet->IsContinuedSearch());
    // And round to the first unit again.
    Click(find, IDC_FIND_NEXT);
    EXPECT_EQ(ActiveIL(), main);

    // Ctrl+H: the replace page takes the text over; replace all in every unit, the count told once.
    ShowSheet(frameid::kReplace);
    QWidget* replace = sheet->GetReplacePage();
    EXPECT_EQ(Child<QLineEdit>(replace, IDC_FIND_TEXT)->text(), u"X0"_qs);
    TypeInto(replace, IDC_REPLACE_TEXT, u"X7"_qs);
    ChooseScope(replace, 1);
    // scripts/screenshot asks for a picture of the window with the sheet over it.
    if (const QString picture = qEnvironmentVariable("LADRION_FIND_PICTURE"); !picture.isEmpty()) {
        theApp.GetMainFrame()->show();
        theApp.GetMainFrame()->resize(1280, 800);
        QCoreApplication::processEvents();
        EXPECT_TRUE(sheet->grab().save(picture));
    }
    Dialogs().ExpectBox(platform::IDOK);
    Click(replace, IDC_REPLACE_ALL);
    ASSERT_EQ(Dialogs().Keys(), QStringList{u"210248"_qs});
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u'2')) << Dialogs().Boxes().back().text.toStdString();
    EXPECT_EQ(TextOf(main), u"LD\t\t X7\nOUT\t\t Y0"_qs);
    EXPECT_EQ(TextOf(second), u"LD\t\t M1\nAND\t\t X7\nOUT\t\t Y1"_qs);
    EXPECT_EQ(ActiveIL(), main) << "the window active before is active again";
    QString stored;
    CResourceCenter::GetData(u"ReplaceWith"_qs, stored);
    EXPECT_EQ(stored, u"X7"_qs);

    // Find all over the project: a first line, one line per hit, the last line with the count.
    ShowSheet(frameid::kFind);
    TypeInto(find, IDC_FIND_TEXT, u"X7"_qs);
    Click(find, IDC_FIND_ALL);
    const QStringList lines = FindLines();
    ASSERT_EQ(lines.size(), 4) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.first(), platform::FormatText(Caption("210312"), u"X7"_qs));
    EXPECT_TRUE(lines.last().startsWith(platform::FormatText(Caption("210311"), u"X7"_qs, 2, 2).left(12)));
    EXPECT_TRUE(lines.last().contains(u" 2 "_qs)) << lines.last().toStdString();
}

TEST_F(FindSheetTest, TheButtonsRefuseMissingTextsAndTheFindPageTrims) {
    WriteMain(u"LD\t\t X0\nOUT\t\t Y0\nLD\t\t X1"_qs);
    CILDoc* main = Open(1);
    ASSERT_NE(main, nullptr);
    CFindReplaceDlg* sheet = ShowSheet(frameid::kFind);
    QWidget* find = sheet->GetFindPage();
    ChooseScope(find, 0);

    // A blank text: the message, nothing sent.
    TypeInto(find, IDC_FIND_TEXT, u"   "_qs);
    Dialogs().ExpectBox(platform::IDOK);
    Click(find, IDC_FIND_NEXT);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210243"_qs});
    EXPECT_TRUE(Selected(main).isEmpty());

    TypeInto(find, IDC_FIND_TEXT, u" Y0 "_qs);
    Click(find, IDC_FIND_NEXT);
    EXPECT_EQ(sheet->GetFindWhat(), u"Y0"_qs);
    EXPECT_EQ(Selected(main), u"Y0"_qs);
    EXPECT_EQ(sheet->GetScope(), 0);

    // The replace page takes the text as typed and checks the replacement first.
    ShowSheet(frameid::kReplace);
    QWidget* replace = sheet->GetReplacePage();
    const struct {
        const char* find;
        const char* replacement;
        int button;
        const char* key;
    } refused[] = {{"", "Y1", IDC_REPLACE, "210243"},
                   {"Y0", "", IDC_REPLACE, "210244"},
                   {"Y0", "", IDC_REPLACE_ALL, "210244"},
                   {"Y0", "Y0", IDC_REPLACE_ALL, "210301"}};
    for (const auto& r : refused) {
        TypeInto(replace, IDC_FIND_TEXT, QString::fromLatin1(r.find));
        TypeInto(replace, IDC_REPLACE_TEXT, QString::fromLatin1(r.replacement));
        Dialogs().ExpectBox(platform::IDOK);
        Click(replace, r.button);
        EXPECT_EQ(Dialogs().Keys().last(), QString::fromLatin1(r.key)) << r.find << " -> " << r.replacement;
    }
    EXPECT_EQ(TextOf(main), u"LD\t\t X0\nOUT\t\t Y0\nLD\t\t X1"_qs);
    Child<QCheckBox>(replace, IDC_WHOLE_WORD)->setChecked(false);
    TypeInto(replace, IDC_FIND_TEXT, u" X1"_qs);
    Click(replace, IDC_FIND_NEXT);
    EXPECT_EQ(Selected(main), u" X1"_qs);
    EXPECT_EQ(sheet->GetFindWhat(), u" X1"_qs) << "searched as typed";

    // Go to: an empty number, then line 2.
    ShowSheet(frameid::kGoTo);
    QWidget* go = sheet->GetGotoPage();
    Dialogs().ExpectBox(platform::IDOK);
    Click(go, IDC_FIND_NEXT);
    EXPECT_EQ(Dialogs().Keys().last(), u"210245"_qs);
    QTest::keyClicks(Child<QLineEdit>(go, IDC_FIND_TEXT), u"2x"_qs);
    EXPECT_EQ(Child<QLineEdit>(go, IDC_FIND_TEXT)->text(), u"2"_qs) << "digits only";
    QTest::keyClick(Child<QLineEdit>(go, IDC_FIND_TEXT), Qt::Key_Return);
    EXPECT_EQ(main->GetILView()->GetCtrl()->CaretLine(), 1);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(FindSheetTest, AllUnitsWithNoFurtherHitComesBackToTheUnitItStartedIn) {
    WriteMain(u"LD\t\t X0\nOUT\t\t Y0\nOUT\t\t Y0"_qs);
    const std::uint32_t pump = AddILUnit(u"Pump"_qs, u"LD\t\t M1\nOUT\t\t Y1"_qs);
    ASSERT_NE(Open(pump), nullptr); // Pump is open too
    CILDoc* main = Open(1);
    CFindReplaceDlg* sheet = ShowSheet(frameid::kFind);
    QWidget* find = sheet->GetFindPage();
    ChooseScope(find, 1);
    TypeInto(find, IDC_FIND_TEXT, u"Y0"_qs);
    Click(find, IDC_FIND_NEXT);
    Click(find, IDC_FIND_NEXT);
    EXPECT_EQ(main->GetILView()->GetCtrl()->CaretLine(), 2);
    // Nothing further in Pump (open) nor anywhere else: the main program wraps within itself.
    Click(find, IDC_FIND_NEXT);
    EXPECT_EQ(ActiveIL(), main);
    EXPECT_EQ(Selected(main), u"Y0"_qs);
    EXPECT_EQ(main->GetILView()->GetCtrl()->CaretLine(), 1);
    EXPECT_TRUE(Dialogs().Keys().isEmpty());
    // A text nowhere: the view's own message.
    TypeInto(find, IDC_FIND_TEXT, u"Q7"_qs);
    Dialogs().ExpectBox(platform::IDOK);
    Click(find, IDC_FIND_NEXT);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210247"_qs});
    EXPECT_EQ(ActiveIL(), main);
}

TEST_F(FindSheetTest, FindAllInTheCurrentUnitAndWithoutOne) {
    WriteMain(u"LD\t\t X0\nAND\t\t X0\nOUT\t\t Y0"_qs);
    ASSERT_NE(Open(1), nullptr);
    CFindReplaceDlg* sheet = ShowSheet(frameid::kFind);
    QWidget* find = sheet->GetFindPage();
    ChooseScope(find, 0);
    TypeInto(find, IDC_FIND_TEXT, u"X0"_qs);
    Click(find, IDC_FIND_ALL);
    const QStringList lines = FindLines();
    ASSERT_EQ(lines.size(), 4) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.first(), platform::FormatText(Caption("210312"), u"X0"_qs));
    EXPECT_EQ(lines.last(), platform::FormatText(Caption("210311"), u"X0"_qs, 2, 1));

    // No program unit active: nothing at all, the page keeps what it had.
    GetDocManager().CloseAllDocuments();
    Click(find, IDC_FIND_ALL);
    EXPECT_EQ(FindLines(), lines);
}

TEST_F(FindSheetTest, TheScopeListLocksToTheCurrentUnitForOtherDocuments) {
    WriteMain(u"LD\t\t X0\nOUT\t\t Y0"_qs);
    AddILUnit(u"Pump"_qs, u"LD\t\t X0"_qs);
    CILDoc* main = Open(1);
    CFindReplaceDlg* sheet = ShowSheet(frameid::kFind);
    QWidget* find = sheet->GetFindPage();
    ChooseScope(find, 1);
    sheet->SetTargetKind(0); // as the frame tells it for a table
    auto* scope = Child<QComboBox>(find, IDC_SCOPE);
    EXPECT_FALSE(scope->isEnabled());
    EXPECT_EQ(scope->currentIndex(), 0);
    for (QWidget* page :
         {static_cast<QWidget*>(sheet->GetReplacePage()), static_cast<QWidget*>(sheet->GetBatchPage())})
        EXPECT_FALSE(Child<QComboBox>(page, IDC_SCOPE)->isEnabled());
    TypeInto(find, IDC_FIND_TEXT, u"X0"_qs);
    Click(find, IDC_FIND_NEXT);
    Dialogs().ExpectBox(platform::IDOK);
    Click(find, IDC_FIND_NEXT); // stays in its unit instead of moving on
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210247"_qs});
    EXPECT_EQ(ActiveIL(), main);
    EXPECT_EQ(sheet->GetScope(), 0);
    sheet->SetTargetKind(1);
    EXPECT_TRUE(scope->isEnabled());

    // A locked document offers no replacing.
    sheet->AllowReplace(false);
    EXPECT_FALSE(Child<QPushButton>(sheet->GetReplacePage(), IDC_REPLACE_ALL)->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(sheet->GetBatchPage(), IDC_BATCH_REPLACE)->isEnabled());
    sheet->AllowReplace(true);
    EXPECT_TRUE(Child<QPushButton>(sheet->GetReplacePage(), IDC_REPLACE)->isEnabled());
}

TEST_F(FindSheetTest, ClosingAndReopeningKeepsPlaceTextsOptionsAndBatchRows) {
    ASSERT_NE(Open(1), nullptr);
    CFindReplaceDlg* sheet = ShowSheet(frameid::kFind);
    sheet->move(40, 50);
    const QPoint place = sheet->frameGeometry().topLeft();
    QWidget* find = sheet->GetFindPage();
    TypeInto(find, IDC_FIND_TEXT, u"M5"_qs);
    Child<QCheckBox>(find, IDC_MATCH_CASE)->setChecked(true);
    Child<QCheckBox>(find, IDC_WHOLE_WORD)->setChecked(false);
    Child<QRadioButton>(find, IDC_UP)->setChecked(true);
    CReplaceBatchPage* batch = sheet->GetBatchPage();
    batch->SetRow(3, {u"D10"_qs, u"D20"_qs, u"2"_qs, Caption("211101")});
    Click(find, IDC_CLOSE);
    EXPECT_FALSE(sheet->isVisible());
    long x = 0;
    long y = 0;
    CResourceCenter::GetData(u"FindDlgPos_X"_qs, x);
    CResourceCenter::GetData(u"FindDlgPos_Y"_qs, y);
    EXPECT_EQ(QPoint(int(x), int(y)), place);

    ShowSheet(frameid::kFind);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->frameGeometry().topLeft(), place);
    EXPECT_EQ(Child<QLineEdit>(find, IDC_FIND_TEXT)->text(), u"M5"_qs);
    EXPECT_TRUE(Child<QCheckBox>(find, IDC_MATCH_CASE)->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(find, IDC_WHOLE_WORD)->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(find, IDC_UP)->isChecked());
    EXPECT_EQ(batch->Row(3), (BatchRow{u"D10"_qs, u"D20"_qs, u"2"_qs, Caption("211101")}));
    // Escape closes it as well.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
}

} // namespace
